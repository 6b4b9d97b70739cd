/*
 * Lets the user choose what goes into a make: baselines, channels, Stokes combination and target
 * slot. SetParameters must run before the sheet opens, because the page builds its lists from the
 * open file there and OnInitDialog then binds the controls to them. The controls are given the
 * caller's parameters directly, so a caller that wants Cancel to undo the edits has to pass a
 * copy. The chosen slot is read from the sheet's slot member.
 */
#include "make/AIMakeMapDlg.h"

#include <imaging/AEstimateBeam.h>
#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "make/AIMMPar.h"

// ---------------------------------------------------------------- the page

IMPLEMENT_DYNCREATE(AIMMPage3, CPropertyPage)

BEGIN_MESSAGE_MAP(AIMMPage3, CPropertyPage)
  ON_CBN_SELCHANGE(AIMMPage3::IDC_STOKES, OnSelChangeStokes)
END_MESSAGE_MAP()

AIMMPage3::AIMMPage3() : CPropertyPage((UINT)IDD) {}

AIMMPage3::~AIMMPage3() = default;

void AIMMPage3::SetParameters(AIMMPar& p, int freqSel) {
  params = &p;
  // An empty antenna list stands in when there is no file or no AN table, so blWnd gets a real
  // object either way.
  antennas = std::make_unique<AUVXAntenns>();
  freqs.reset();
  mixes.reset();
  if (AUVXFile* file = p.zidFile) {
    if (std::unique_ptr<AUVXTable> an(file->GetTable("AN")); an) antennas = std::make_unique<AUVXAntenns>(*an);
    freqs = std::make_unique<AUVXFreqs>(*file, freqSel);
    AUVXStokes stokes(*file);
    mixes.reset(toListMix(stokes));
  }
}

namespace {

// The placeholder's rectangle in the page; the placeholder goes.
CRect takePlace(CWnd& page, int id) {
  CRect r(0, 0, 0, 0);
  if (HWND h = ::GetDlgItem(page.m_hWnd, id)) {
    ::GetWindowRect(h, &r);
    // Child windows are placed in client coordinates; GetWindowRect gave screen ones.
    page.ScreenToClient(&r);
    ::DestroyWindow(h);
  }
  return r;
}

}  // namespace

BOOL AIMMPage3::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The placeholders go before their successors are created, which frees their ids for reuse.
  const CRect bl = takePlace(*this, IDC_BASELINES), fq = takePlace(*this, IDC_FREQS);
  if (params) {
    blWnd.SetParameters(&params->baselines, antennas.get());
    if (freqs) freqTable.SetParameters(freqs.get(), &params->freqMask);
  }
  blWnd.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, bl, this, IDC_BASELINES);
  freqTable.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, fq, this, IDC_FREQS);
  cbStokes.SubclassDlgItem(IDC_STOKES, this);
  if (params && mixes) {
    for (int i = 0; i < mixes->count(); ++i) cbStokes.AddString((*mixes)(i).asString());
    // A combination the file lacks is replaced by the first one here, even if the user never
    // touches the list.
    cbStokes.SetCurSel(params->ChooseMix(*mixes));
  }
  return TRUE;
}

void AIMMPage3::OnSelChangeStokes() {
  const int i = cbStokes.GetCurSel();
  if (params && mixes && i >= 0 && i < mixes->count()) params->mix = (*mixes)(i);
}

BOOL AIMMPage3::OnKillActive() {
  if (!blWnd.IsValidClose(1)) return FALSE;
  // Returning FALSE keeps the page active, so neither a page change nor OK gets past an empty
  // channel mask.
  if (!params || params->freqMask.GetMarks() < 1) {
    CString text;
    text.LoadString(IDS_NO_MARK_FREQUENCIES);
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
  return CPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------- the sheet

IMPLEMENT_DYNAMIC(AIMakeMapDlg, AMakeParDlg)

BEGIN_MESSAGE_MAP(AIMakeMapDlg, AMakeParDlg)
  ON_CBN_SELCHANGE(AIMakeMapDlg::IDC_SLOT, OnSelChangeSlot)
END_MESSAGE_MAP()

AIMakeMapDlg::AIMakeMapDlg(CWnd* parent) : AMakeParDlg(parent) {
  page3.estimateBeamButton = 1;
  AddPage(&page3mm);
}

void AIMakeMapDlg::SetParameters(AIMMPar& p, int selector, int s) {
  AMakeParDlg::SetParameters(p);
  page3mm.SetParameters(p, selector);
  mmPar = &p;
  freqSel = selector;
  slot = s;
}

void AIMakeMapDlg::ShowEstimateBeam() {
  if (!mmPar) return;
  ::ShowEstimateBeam(this, mmPar, freqSel, mmPar->mix, &mmPar->baselines, &mmPar->freqMask, &page3.progress);
}

int AIMakeMapDlg::CreateAddControl() {
  CString label;
  label.LoadString(IDS_GENERATE_MAPS_IN);
  if (!slotLabel.Create(label, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, CRect(0, 0, 10, 10), this, IDC_SLOT_LABEL)) return 0;
  if (!slotList.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(0, 0, 120, 200), this,
                       IDC_SLOT))
    return 0;
  if (HFONT font = (HFONT)SendMessage(WM_GETFONT)) {
    slotLabel.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
    slotList.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  }
  // The texts stand in the order of kDefaultSlot, kNewSlot and kCurrentSlot, so the list index is
  // the slot value.
  for (const char* s : {"Default slot", "New slot", "Current slot"}) slotList.AddString(s);
  slotList.SetCurSel(slot);
  return 1;
}

BOOL AIMakeMapDlg::OnInitDialog() {
  CRect list;
  slotList.GetWindowRect(&list);
  // List height plus 10 leaves 5 pixels above the row and 5 below it; CreateAddControl must have
  // made the list by now.
  addMargins.bottom = list.Height() + 10;
  const BOOL result = AMakeParDlg::OnInitDialog();
  const CRect tab = GetTabRect();
  CString text;
  slotLabel.GetWindowText(text);
  CSize extent(0, 0);
  {
    CClientDC dc(&slotLabel);
    CFont* old = dc.SelectObject(slotLabel.GetFont());
    extent = dc.GetTextExtent(text);
    dc.SelectObject(old);
  }
  const int y = tab.bottom + 5;
  slotLabel.MoveWindow(tab.left, y, extent.cx + 2, list.Height());
  // For a combo box the height of 200 covers the dropped list as well.
  slotList.MoveWindow(tab.left + extent.cx + 2, y, 120, 200);
  return result;
}

void AIMakeMapDlg::OnSelChangeSlot() {
  const int i = slotList.GetCurSel();
  if (i >= 0) slot = i;
}
