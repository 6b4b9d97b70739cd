/*
 * Handles the controls of the window that shows a running clean in a component pane and a residual
 * pane. The handlers store the user's choice in the owning dialog and leave redraw bits there with
 * AskRedraw. While the run is paused they also invalidate the pane, as the worker does not draw
 * then. Changing the parameters needs a stopped worker, so that path pauses, waits, edits copies
 * and resumes.
 */
#include "clean/ACleanChildDlg.h"

#include <interaction/dialogs/DlgItems.h>
#include <memory>

#include <axes/A2_3DAxis.h>
#include <colour/HLS.h>
#include <interaction/dialogs/ACLNParamDlg.h>
#include <interaction/dialogs/ACLNSelectParameters.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <platgui/CButton.h>
#include <platgui/CComboBox.h>

#include "clean/AClean.h"
#include "clean/ACleanDlg.h"
#include "clean/AMemColor.h"

BEGIN_MESSAGE_MAP(ACleanChildDlg, CDialog)
  ON_BN_CLICKED(IDC_PAUSE, OnPause)
  ON_BN_CLICKED(IDC_STOP, OnStop)
  ON_BN_CLICKED(IDC_CHANGE, OnChangeParameters)
  ON_BN_CLICKED(IDC_AS_COMPONENTS, OnShowAsComponents)
  ON_CBN_SELCHANGE(IDC_COMPONENT_MODE, OnComponentMode)
  ON_CBN_SELCHANGE(IDC_RESIDUAL_MODE, OnResidualMode)
  ON_MESSAGE(WM_HSCROLL, OnSliderScroll)
END_MESSAGE_MAP()

ACleanChildDlg::ACleanChildDlg(ACleanDlg* owner) : CDialog(IDD, nullptr), dialog(owner) {
  const COLORREF face = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0);
  for (AStatic* s : {&subtractedText, &convergenceText, &fluxText}) s->SetBkColor(face);
  componentPane.dialog = residualPane.dialog = owner;
}

void ACleanChildDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SUBTRACTED, subtractedText);
  DDX_Control(pDX, IDC_CONVERGENCE, convergenceText);
  DDX_Control(pDX, IDC_FLUX, fluxText);
  DDX_Control(pDX, IDC_SLIDER, slider);
}

void ACleanChildDlg::sliderText(int pos) {
  CString t;
  // The slider's range of 1 to 15 reads as 10% to 150%; position 7 shows 70%.
  t.Format("%d%% of Maximum", pos * 10);
  SetDlgItemText(IDC_SLIDER_TEXT, t);
}

BOOL ACleanChildDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  componentPane.isComponentView = 1;
  residualPane.isComponentView = 0;
  componentPane.UpDateControl("", this, IDC_COMPONENT_PANE, WS_BORDER);
  residualPane.UpDateControl("", this, IDC_RESIDUAL_PANE, WS_BORDER);
  if (dialog->IsPause()) SetDlgItemText(IDC_PAUSE, "Continue");
  // The index of an item is stored as the view mode and compared with kDraw, so the order of these
  // items cannot change alone.
  dlgitem::FillItems(this, IDC_COMPONENT_MODE, {"Freeze", "Draw"});
  dlgitem::FillItems(this, IDC_RESIDUAL_MODE, {"Freeze", "Draw", "Partial draw"});
  dlgitem::SetSel(this, IDC_COMPONENT_MODE, dialog->componentViewMode);
  dlgitem::SetSel(this, IDC_RESIDUAL_MODE, dialog->residualViewMode);
  slider.SetRange(1, 15);
  slider.SetPos(dialog->sliderPos);
  dlgitem::SetCheck(this, IDC_AS_COMPONENTS, !dialog->hasRestored);
  // The box can be changed only when the engine holds a restored map to switch to.
  const int keeps = dialog->engine && dialog->engine->restored;
  GetDlgItem(IDC_AS_COMPONENTS)->EnableWindow(keeps);
  // Reads the check box, so it must come after SetCheck.
  applyAsComponents();
  sliderText(dialog->sliderPos);
  return TRUE;
}

// Closing the show window is unchecking "Show".
void ACleanChildDlg::OnCancel() {
  // Setting a check box from code sends no click, so OnShow is called by hand.
  dlgitem::SetCheck(dialog, ACleanDlg::IDC_SHOW, 0);
  dialog->OnShow();
}

// A toggle, also called by OnStop and OnChangeParameters so that the button's text changes with
// the state.
void ACleanChildDlg::OnPause() {
  if (!dialog->IsPause()) {
    dialog->RequestPause();
    SetDlgItemText(IDC_PAUSE, "Continue");
  } else {
    SetDlgItemText(IDC_PAUSE, "Pause");
    dialog->ResumeWorker();
  }
}

void ACleanChildDlg::OnStop() {
  // Made before the resume below, so that the worker finds the request when it wakes.
  dialog->RequestStop();
  // A stop asked for while the pause is still pending is taken after it.
  if (dialog->IsPause()) OnPause();
}

void ACleanChildDlg::OnComponentMode() {
  int k = dlgitem::Sel(this, IDC_COMPONENT_MODE);
  if (k < 0 || k == dialog->componentViewMode) return;
  dialog->componentViewMode = (int16_t)k;
  // Freeze only stores the mode; what is on the pane stays.
  if (k != ACleanDlg::kDraw) return;
  dialog->AskRedraw(ACleanDlg::kRedrawFull, 0);
  if (dialog->IsPause()) componentPane.Invalidate();
}

void ACleanChildDlg::OnResidualMode() {
  int k = dlgitem::Sel(this, IDC_RESIDUAL_MODE);
  if (k < 0 || k == dialog->residualViewMode) return;
  // Partial draw and Freeze ask for no full redraw.
  if (k == ACleanDlg::kDraw) dialog->AskRedraw(0, ACleanDlg::kRedrawFull);
  dialog->residualViewMode = (int16_t)k;
  if (dialog->IsPause() && k == ACleanDlg::kDraw) residualPane.Invalidate();
}

// Only while the worker cannot draw (the show window being made, with the worker suspended).
void ACleanChildDlg::applyAsComponents() {
  dialog->asComponents = dlgitem::Checked(this, IDC_AS_COMPONENTS) ? 1 : 0;
  dialog->AskRedraw(ACleanDlg::kRedrawSource, 0);
  dialog->TakeComponentRedraw();
}

// The graph changes its map where the pane is drawn: here while paused, else on the worker.
void ACleanChildDlg::OnShowAsComponents() {
  dialog->asComponents = dlgitem::Checked(this, IDC_AS_COMPONENTS) ? 1 : 0;
  dialog->AskRedraw(ACleanDlg::kRedrawSource | ACleanDlg::kRedrawFull, 0);
  if (dialog->IsPause()) componentPane.Invalidate();
}

// The slider's notification; it comes from a slider, so it is taken as it is rather than through the scroll-bar
// handler, whose argument is a scroll bar.
LRESULT ACleanChildDlg::OnSliderScroll(WPARAM wParam, LPARAM) {
  const UINT code = LOWORD(wParam), pos = HIWORD(wParam);
  // While the thumb is dragged only the text follows; the high word holds a position just for the
  // thumb codes, so the other branch asks the slider itself.
  if (code == TB_THUMBTRACK) {
    sliderText((int)pos);
  } else {
    int p = slider.GetPos();
    // One move can send several codes, such as the thumb's release and the end of tracking; only
    // the first that finds a new position redraws.
    if (p != dialog->sliderPos) {
      dialog->sliderPos = p;
      sliderText(p);
      // The axes change where the panes are drawn.
      const int bits = ACleanDlg::kRedrawScale | ACleanDlg::kRedrawFull;
      dialog->AskRedraw(bits, bits);
      if (dialog->IsPause()) {
        componentPane.Invalidate();
        residualPane.Invalidate();
      }
    }
  }
  return 0;
}

void ACleanChildDlg::OnChangeParameters() {
  // Remembered so that a pause the user made outlasts the parameter dialog.
  const int wasPaused = dialog->IsPause();
  if (!wasPaused) OnPause();
  // Nothing of the engine is touched before the worker has really stopped.
  if (!dialog->WaitPaused(10000)) return;
  std::unique_ptr<A2_3DAxis> axis(dialog->NewAxis());
  auto* graph = new AMemColor(axis.get(), 0);  // owned by the axis
  graph->SetParameters(dialog->rec.residual, dialog->rec.range);
  // The map in the parameter dialog takes the residual pane's range when that axis exists, else
  // the range of the record.
  axis->getMinMax() = dialog->residualAxis ? dialog->residualAxis->getMinMax() : dialog->rec.range;
  axis->setUpParameters();
  ChangeParameters(axis.release());  // the parameter dialog deletes it
  // Ends only a pause made here. OnPause is a toggle, so without the second test it would start a
  // new pause if this one had already ended.
  if (!wasPaused && dialog->IsPause()) OnPause();
}

// The boxes are copied, so cancelling leaves the record's own untouched. p keeps a pointer to the
// copy, which must outlive the parameter dialog.
void ACleanChildDlg::GiveParameters(ABAxis* axis, ATrackerArrayInAxis& boxes, ACLNSelectParameters& p) {
  if (dialog->rec.boxes) boxes = *dialog->rec.boxes;
  boxes.SetAxis(axis);
  AClean* e = dialog->engine;
  p.axis = dynamic_cast<A2_3DAxis*>(axis);
  p.trackers = &boxes;
  p.gain = e->gain;
  // The engine's value may differ from the record's, as Start scales a relative threshold: 0.05
  // with a first peak of 2 becomes 0.1.
  p.threshold = e->threshold;
  p.iterations = e->maxIterations;
}

void ACleanChildDlg::TakeBoxes(ATrackerArrayInAxis& boxes) {
  boxes.EndWorking();
  if (!dialog->rec.boxes) dialog->rec.boxes = dialog->OwnBoxes();
  ABAxis* keep = dialog->rec.boxes->GetAxis();  // the axis of the edit goes with the parameter dialog
  *dialog->rec.boxes = boxes;
  dialog->rec.boxes->SetAxis(keep);
  // The hook runs with the new boxes in place but before ChangeParameters writes the new gain,
  // threshold and iteration limit.
  if (dialog->beforeEngineChange) dialog->beforeEngineChange(*dialog);
}

void ACleanChildDlg::ChangeParameters(ABAxis* axis) {
  AClean* e = dialog->engine;
  ATrackerArrayInAxis boxes;
  ACLNSelectParameters p;
  GiveParameters(axis, boxes, p);
  p.flags = ACLNSelectParameters::kHideCondition;
  ACLNParamDlg dlg(this, ACLNParamDlg::IDD);
  dlg.SetParameters(p);
  if (dlg.DoModal() != IDOK) return;
  TakeBoxes(boxes);
  // Set in the engine as well as the record, so the next iteration uses them without another
  // Start.
  e->gain = dialog->rec.gain = p.gain;
  e->threshold = dialog->rec.threshold = p.threshold;
  // The limit counts from the start of the run: after 300 iterations, a new limit of 200 stops it
  // at the next test.
  e->maxIterations = dialog->rec.maxIterations = p.iterations;
  dialog->FillWindow();
}
