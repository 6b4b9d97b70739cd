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
  ON_WM_HSCROLL()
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
  dlgitem::FillItems(this, IDC_COMPONENT_MODE, {"Freeze", "Draw"});
  dlgitem::FillItems(this, IDC_RESIDUAL_MODE, {"Freeze", "Draw", "Partial draw"});
  dlgitem::SetSel(this, IDC_COMPONENT_MODE, dialog->componentViewMode);
  dlgitem::SetSel(this, IDC_RESIDUAL_MODE, dialog->residualViewMode);
  slider.SetRange(1, 15);
  slider.SetPos(dialog->sliderPos);
  dlgitem::SetCheck(this, IDC_AS_COMPONENTS, !dialog->hasRestored);
  const int keeps = dialog->engine && dialog->engine->restored;
  GetDlgItem(IDC_AS_COMPONENTS)->EnableWindow(keeps);
  applyAsComponents();
  sliderText(dialog->sliderPos);
  return TRUE;
}

// Closing the show window is unchecking "Show".
void ACleanChildDlg::OnCancel() {
  dlgitem::SetCheck(dialog, ACleanDlg::IDC_SHOW, 0);
  dialog->OnShow();
}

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
  dialog->RequestStop();
  // A stop asked for while the pause is still pending is taken after it.
  if (dialog->IsPause()) OnPause();
}

void ACleanChildDlg::OnComponentMode() {
  int k = dlgitem::Sel(this, IDC_COMPONENT_MODE);
  if (k < 0 || k == dialog->componentViewMode) return;
  dialog->componentViewMode = (int16_t)k;
  if (k == ACleanDlg::kDraw) dialog->redrawComponents |= 1;
  if (dialog->IsPause() && (dialog->redrawComponents & 1)) componentPane.Invalidate();
}

void ACleanChildDlg::OnResidualMode() {
  int k = dlgitem::Sel(this, IDC_RESIDUAL_MODE);
  if (k < 0 || k == dialog->residualViewMode) return;
  if (k == ACleanDlg::kDraw) dialog->redrawResidual |= 1;
  dialog->residualViewMode = (int16_t)k;
  if (dialog->IsPause() && (dialog->redrawResidual & 1)) residualPane.Invalidate();
}

void ACleanChildDlg::applyAsComponents() {
  if (!dialog->componentGraph) return;
  AMatrix<float>* m = dlgitem::Checked(this, IDC_AS_COMPONENTS) || !dialog->engine->restored
                          ? dialog->rec.components
                          : dialog->engine->restored;
  dialog->componentGraph->SetParameters(m, dialog->rec.range);
}

void ACleanChildDlg::OnShowAsComponents() {
  applyAsComponents();
  if (dialog->IsPause())
    componentPane.Invalidate();
  else
    dialog->redrawComponents |= 1;
}

void ACleanChildDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (code == TB_THUMBTRACK) {
    sliderText((int)pos);
  } else {
    int p = slider.GetPos();
    if (p != dialog->sliderPos) {
      dialog->sliderPos = p;
      sliderText(p);
      for (A2_3DAxis* a : {dialog->componentAxis, dialog->residualAxis}) {
        if (!a) continue;
        TMinMax r = dialog->rec.range;
        r.z.max *= p * 0.1;
        a->getMinMax() = r;
        a->setUpParameters();
      }
      if (dialog->IsPause()) {
        componentPane.Invalidate();
        residualPane.Invalidate();
      } else {
        dialog->redrawComponents |= 1;
        dialog->redrawResidual |= 1;
      }
    }
  }
  CDialog::OnHScroll(code, pos, bar);
}

void ACleanChildDlg::OnChangeParameters() {
  const int wasPaused = dialog->IsPause();
  if (!wasPaused) OnPause();
  // Nothing of the engine is touched before the worker has really stopped.
  if (!dialog->WaitPaused(10000)) return;
  std::unique_ptr<A2_3DAxis> axis(dialog->NewAxis());
  auto* graph = new AMemColor(axis.get(), 0);  // owned by the axis
  graph->SetParameters(dialog->rec.residual, dialog->rec.range);
  axis->getMinMax() = dialog->residualAxis ? dialog->residualAxis->getMinMax() : dialog->rec.range;
  axis->setUpParameters();
  ChangeParameters(axis.release());  // the parameter dialog deletes it
  if (!wasPaused && dialog->IsPause()) OnPause();
}

void ACleanChildDlg::ChangeParameters(ABAxis* axis) {
  AClean* e = dialog->engine;
  ATrackerArrayInAxis boxes;
  if (dialog->rec.boxes) boxes = *dialog->rec.boxes;
  boxes.SetAxis(axis);
  ACLNSelectParameters p;
  p.axis = dynamic_cast<A2_3DAxis*>(axis);
  p.trackers = &boxes;
  p.gain = e->gain;
  p.threshold = e->threshold;
  p.iterations = e->maxIterations;
  p.flags = ACLNSelectParameters::kHideCondition;
  ACLNParamDlg dlg(this, ACLNParamDlg::IDD);
  dlg.SetParameters(p);
  if (dlg.DoModal() != IDOK) return;
  boxes.EndWorking();
  if (!dialog->rec.boxes) dialog->rec.boxes = dialog->OwnBoxes();
  ABAxis* keep = dialog->rec.boxes->GetAxis();  // the axis here goes with the parameter dialog
  *dialog->rec.boxes = boxes;
  dialog->rec.boxes->SetAxis(keep);
  if (dialog->beforeEngineChange) dialog->beforeEngineChange(*dialog);
  e->gain = dialog->rec.gain = p.gain;
  e->threshold = dialog->rec.threshold = p.threshold;
  e->maxIterations = dialog->rec.maxIterations = p.iterations;
  dialog->FillWindow();
}
