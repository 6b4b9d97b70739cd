/*
 * Runs the dialog that edits an AIVisParam owned by the caller. SetParameters must come before the
 * dialog is shown: it stores the borrowed pointers and reads antennas and Stokes combinations from
 * the file, and OnInitDialog fills the controls from them. The baseline and channel windows work
 * directly on the lists inside param, while the other fields are written back in OnOK.
 */
#include "uv/AIBLFQDlg.h"

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/CButton.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "uv/AIUVGraphs.h"
#include "workspace/AIVisParam.h"

BEGIN_MESSAGE_MAP(AIBLFQDlg, CDialog)
ON_BN_CLICKED(IDC_AI_BLFQ_DEFAULT, OnDefault)
END_MESSAGE_MAP()

AIBLFQDlg::~AIBLFQDlg() {
  // The handle is null when the window was never created or is already destroyed.
  if (blWnd.m_hWnd) blWnd.DestroyWindow();
  if (freqTable.m_hWnd) freqTable.DestroyWindow();
}

// If the file does not open, the antenna list stays empty and mixes null. The Stokes box then has
// no entries, and OnOK leaves param->mix alone.
void AIBLFQDlg::SetParameters(const CString& path, AUVXFreqs* f, AIVisParam* p) {
  param = p;
  freqs = f;
  antennas = std::make_unique<AUVXAntenns>();
  mixes.reset();
  AUVXFile file;
  if (!file.Open(path, 0)) return;
  if (std::unique_ptr<AUVXTable> an(file.GetTable("AN")); an) antennas = std::make_unique<AUVXAntenns>(*an);
  AUVXStokes stokes(file);
  mixes.reset(toListMix(stokes));
}

namespace {

// The placeholder's rectangle in the dialog; the placeholder goes.
CRect takePlace(CWnd& dlg, int id) {
  // Stays empty when the dialog has no such control. The rectangle has to be read before the
  // placeholder is destroyed.
  CRect r(0, 0, 0, 0);
  if (HWND h = ::GetDlgItem(dlg.m_hWnd, id)) {
    ::GetWindowRect(h, &r);
    dlg.ScreenToClient(&r);
    ::DestroyWindow(h);
  }
  return r;
}

// The index is the value stored in showStep, so the order must not change, and the 9 in
// OnInitDialog must match the number of texts.
const char* const kShowTexts[] = {"100%", " 50%", " 33%", " 20%", " 10%", "   2%", "   1%", " 0.5%", " 0.1%"};

}  // namespace

BOOL AIBLFQDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CRect bl = takePlace(*this, IDC_AI_BLFQ_BASELINES), fq = takePlace(*this, IDC_AI_BLFQ_FREQS);
  if (param) {
    blWnd.SetParameters(&param->baselines, antennas.get());
    if (freqs) freqTable.SetParameters(freqs, &param->freqMask);
  }
  // The new window takes over the placeholder's id, which is free because takePlace has destroyed
  // that control.
  blWnd.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, bl, this, IDC_AI_BLFQ_BASELINES);
  freqTable.SetScrollMode(1);
  freqTable.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, fq, this, IDC_AI_BLFQ_FREQS);
  cbStokes.SubclassDlgItem(IDC_AI_BLFQ_STOKES, this);
  cbShow.SubclassDlgItem(IDC_AI_BLFQ_SHOW, this);
  cbUnit.SubclassDlgItem(IDC_AI_BLFQ_UNIT, this);
  if (!param) return TRUE;
  if (mixes && mixes->count() > 0) {
    int chosen = -1;
    for (int i = 0; i < mixes->count(); ++i) {
      cbStokes.AddString((*mixes)(i).asString());
      if (chosen < 0 && (*mixes)(i) == param->mix) chosen = i;
    }
    // A combination that this file does not have is replaced by the file's first one, in param
    // itself and before OK is pressed.
    if (chosen < 0) {
      chosen = 0;
      param->mix = (*mixes)(0);
    }
    cbStokes.SetCurSel(chosen);
  }
  CheckDlgButton(IDC_AI_BLFQ_SNR, param->snrWeight ? BST_CHECKED : BST_UNCHECKED);
  for (const char* s : kShowTexts) cbShow.AddString(s);
  cbShow.SetCurSel(param->showStep >= 0 && param->showStep < 9 ? param->showStep : 0);
  SetDlgItemText(IDC_AI_BLFQ_START, timeToStr(param->timeStart, 0));
  SetDlgItemText(IDC_AI_BLFQ_STOP, timeToStr(param->timeStop, 0));
  cbUnit.AddString("[ED]");
  cbUnit.AddString("[WL]");
  cbUnit.SetCurSel(param->uvUnit ? 1 : 0);
  return TRUE;
}

// Changes only the two texts; param gets the times when OK reads them back.
void AIBLFQDlg::OnDefault() {
  if (!param) return;
  SetDlgItemText(IDC_AI_BLFQ_START, timeToStr(param->fileStart, 0));
  SetDlgItemText(IDC_AI_BLFQ_STOP, timeToStr(param->fileEnd, 0));
}

void AIBLFQDlg::OnOK() {
  if (!param) return;
  // Each failed check returns without EndDialog, so the dialog stays open for a correction.
  if (!blWnd.IsValidClose(1)) return;
  if (param->freqMask.GetMarks() < 1) {
    AfxMessageBox(AIVisText(IDS_AI_NO_MARK_FREQUENCIES), MB_OK);
    return;
  }
  const int mix = cbStokes.GetCurSel();
  if (mixes && mix >= 0 && mix < mixes->count()) param->mix = (*mixes)(mix);
  param->snrWeight = IsDlgButtonChecked(IDC_AI_BLFQ_SNR) == BST_CHECKED ? 1 : 0;
  // GetCurSel gives -1 without a selection, and the old step is then kept.
  if (cbShow.GetCurSel() >= 0) param->showStep = cbShow.GetCurSel();
  CString text;
  double t = 0;
  GetDlgItemText(IDC_AI_BLFQ_START, text);
  if (!strToTime(text, t)) {
    AfxMessageBox("Invalid start time.", MB_OK);
    return;
  }
  param->timeStart = t;
  GetDlgItemText(IDC_AI_BLFQ_STOP, text);
  if (!strToTime(text, t)) {
    AfxMessageBox("Invalid stop time.", MB_OK);
    return;
  }
  param->timeStop = t;
  param->uvUnit = cbUnit.GetCurSel() == 0 ? 0 : 1;
  EndDialog(IDOK);
}
