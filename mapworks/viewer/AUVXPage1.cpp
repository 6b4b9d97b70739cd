/*
 * Shows the general data of the viewed file, lets three header texts be edited and opens the
 * dialogs for baselines, frequencies and the u, v, w calculation. SetFile loads the source list
 * and has to come before the window is created, because OnInitDialog fills the controls from it. A
 * new row in the source grid reaches ShowSource, which sets the current source that the baseline
 * and frequency dialogs use. An edit is committed to the file when it loses the focus.
 */
#include "viewer/AUVXPage1.h"

#include <cmath>
#include <cstring>

#include <platcore/uihooks.h>
#include <platgui/CEdit.h>

#include "colour/HLS.h"
#include "foundation/Convert.h"
#include "foundation/TimeFunc.h"
#include "import/AFTimeDialogs.h"
#include "viewer/AUBLDlg.h"
#include "viewer/AUVXCalcUVWDlg.h"
#include "viewer/AUVXSheet.h"
#include "zid/ABaseLine.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace {

// The header field an edit shows.
char* fieldOf(AUVXHeader& h, int id) {
  switch (id) {
    case AUVXPage1::IDC_UNIT: return h.info.bunit;
    case AUVXPage1::IDC_INSTRUMENT: return h.info.telescop;
    case AUVXPage1::IDC_OBSERVER: return h.info.observer;
    default: return nullptr;
  }
}

// Stops at the first zero or at the field's size, so a field without a terminating zero is not
// read past its end.
CString fieldText(const char* field, int size) { return CString(field, (int)strnlen(field, (size_t)size)); }

}  // namespace

BEGIN_MESSAGE_MAP(AUVXPage1, CPropertyPage)
ON_BN_CLICKED(AUVXPage1::IDC_BASELINES, OnBaselines)
ON_BN_CLICKED(AUVXPage1::IDC_FREQUENCIES, OnFrequencies)
ON_BN_CLICKED(AUVXPage1::IDC_CALC_UVW, OnCalcUVW)
ON_EN_KILLFOCUS(AUVXPage1::IDC_UNIT, OnUnitKillFocus)
ON_EN_KILLFOCUS(AUVXPage1::IDC_INSTRUMENT, OnInstrumentKillFocus)
ON_EN_KILLFOCUS(AUVXPage1::IDC_OBSERVER, OnObserverKillFocus)
END_MESSAGE_MAP()

AUVXPage1::AUVXPage1() : CPropertyPage((UINT)IDD) {
  const COLORREF face = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 70, 0);
  for (AStatic* s : {&date, &epoch, &records, &channels, &interval}) s->SetBkColor(face);
}

// The cast is unchecked: the page may be put only into an AUVXSheet. A null sheet stays null,
// which OnCalcUVW tests.
AUVXSheet* AUVXPage1::Sheet() const { return static_cast<AUVXSheet*>(GetSheet()); }

int AUVXPage1::FieldSize(int id) {
  switch (id) {
    case IDC_UNIT: return (int)sizeof(AUVXInfoHeader::bunit);
    case IDC_INSTRUMENT: return (int)sizeof(AUVXInfoHeader::telescop);
    case IDC_OBSERVER: return (int)sizeof(AUVXInfoHeader::observer);
    default: return 0;
  }
}

// A missing "SU" table leaves the list empty, a missing "NX" table leaves the record counts at 0.
// The tables can go at the end because Build copies their values. The list is built before the
// grid gets it, since the grid takes its row count then.
void AUVXPage1::SetFile(AUVXFile* f) {
  file = f;
  std::unique_ptr<AUVXTable> su(f ? f->GetTable("SU") : nullptr), nx(f ? f->GetTable("NX") : nullptr);
  AUVXSources sources;
  if (!su) AfxMessageBox("NO SU");
  else sources.Init(*su);
  std::unique_ptr<AUVXPosition> index;
  if (!nx) AfxMessageBox("NO NX");
  else index.reset(new AUVXPosition(*nx));
  list.Build(sources, index.get());
  table.SetParameters(&list);
  current = 0;
}

void AUVXPage1::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DATE, date);
  DDX_Control(pDX, IDC_EPOCH, epoch);
  DDX_Control(pDX, IDC_RECORDS, records);
  DDX_Control(pDX, IDC_CHANNELS, channels);
  DDX_Control(pDX, IDC_INTERVAL, interval);
}

BOOL AUVXPage1::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (!file) return TRUE;
  AUVXHeader h(*file);
  AUVXGroup first;
  if (file->count() > 0 && file->SeekUVGroup(0)) first.load(*file);

  SetDlgItemText(IDC_EPOCH, valToStr(h.info.epoch));
  SetDlgItemText(IDC_CHANNELS, toStr(h.channels, "%d"));
  SetDlgItemText(IDC_INTERVAL, valToStr(h.minTimeStep));
  double jd = h.info.obsDate;
  // A Julian date changes at noon, so half a day is taken off to count from midnight. A fraction
  // of 0.5 gives 0, midnight; a fraction of 0 gives -0.5, raised to 0.5, which is 12:00. The time
  // of the first record is added to this.
  double f = jd - std::floor(jd) - 0.5;
  if (f < 0) f += 1;
  SetDlgItemText(IDC_DATE, jdToDateStrFull(jd, nullptr, nullptr, nullptr) + " (" +
                               timeToStr(f * 86400 + first.uvTime(), 0) + ")");

  table.onRow = [this](int row) { ShowSource(row); };
  table.UpDateControl("", this, IDC_SOURCES, WS_BORDER | WS_GROUP | WS_TABSTOP);
  // Row 1 was selected in SetParameters, before onRow was set, so the first source is shown by
  // hand.
  ShowSource(0);

  std::unique_ptr<AUVXTable> an(file->GetTable("AN"));
  if (an) {
    AUVXAntenns antennas(*an);
    for (int k = 0; k < antennas.count(); ++k) {
      CString line = antennas(k).Name() + " (#" + toStr((int)antennas(k).number, "%d") + ")";
      SendDlgItemMessage(IDC_TELESCOPES, LB_ADDSTRING, 0, (LPARAM)line.GetString());
    }
    SendDlgItemMessage(IDC_TELESCOPES, LB_SETCURSEL, 0, 0);
  }
  for (int k = 0; k < h.stokes.count(); ++k) {
    CString label = AStokesItem(k, h.stokes(k)).asString();
    SendDlgItemMessage(IDC_STOKES, LB_ADDSTRING, 0, (LPARAM)label.GetString());
  }
  SendDlgItemMessage(IDC_STOKES, LB_SETCURSEL, 0, 0);

  for (int id : {IDC_UNIT, IDC_INSTRUMENT, IDC_OBSERVER}) {
    // Leaves room for the terminating zero. The limit holds for typing, not for text set by the
    // program, so CommitHeaderText checks the length again.
    SendDlgItemMessage(id, EM_LIMITTEXT, (WPARAM)(FieldSize(id) - 1), 0);
    SetDlgItemText(id, fieldText(fieldOf(h, id), FieldSize(id)));
  }
  // Both dialogs need a source number, so without sources their buttons are disabled.
  BOOL sources = list.count() > 0;
  for (int id : {IDC_BASELINES, IDC_FREQUENCIES})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(sources);
  return TRUE;
}

void AUVXPage1::ShowSource(int i) {
  // An index outside the list clears the texts but leaves current as it was.
  if (i < 0 || i >= list.count()) {
    for (int id : {IDC_RA, IDC_DEC, IDC_RECORDS}) SetDlgItemText(id, "");
    return;
  }
  const AUSourceItem& s = list(i);
  SetDlgItemText(IDC_RA, timeToStr(s.RA, -1));
  SetDlgItemText(IDC_DEC, angleToStr(s.DEC, -1));
  SetDlgItemText(IDC_RECORDS, toStr(s.records, "%d"));
  current = i;
}

int AUVXPage1::CommitHeaderText(int id) {
  if (!file || !m_hWnd) return 0;
  // A fresh copy of the header is loaded for each commit, so that writing it back keeps what
  // others have changed in the file since, such as the ranges set by the u, v, w calculation.
  AUVXHeader h;
  if (!h.load(*file)) return 0;
  char* field = fieldOf(h, id);
  int size = FieldSize(id);
  if (!field) return 0;
  CString typed;
  GetDlgItemText(id, typed);
  // The field holds size - 1 characters and its terminating zero.
  if (typed.GetLength() > size - 1) {
    typed = typed.Left(size - 1);
    SetDlgItemText(id, typed);
  }
  // Unchanged text counts as success without a write, so merely passing through an edit does not
  // touch the file.
  if (typed == fieldText(field, size)) return 1;
  // Clears the whole field first: "VLA" typed over "GMRT" would otherwise leave the old "T"
  // behind.
  std::memset(field, 0, (size_t)size);
  std::memcpy(field, typed.GetString(), (size_t)typed.GetLength());
  if (!file->Write(h)) {
    AfxMessageBox("Error write header");
    return 0;
  }
  return 1;
}

void AUVXPage1::CommitHeaderEdits() {
  for (int id : {IDC_UNIT, IDC_INSTRUMENT, IDC_OBSERVER}) CommitHeaderText(id);
}

void AUVXPage1::OnBaselines() {
  // current is 0 even when the list is empty, so the count has to be tested too.
  if (!file || current < 0 || current >= list.count()) return;
  std::unique_ptr<AUVXTable> bl(file->GetTable("BL"));
  if (!bl) {
    AfxMessageBox("NO BL");
    return;
  }
  AUVXBaseLines all(*bl);
  // Takes the source number from the table, not the row in the list; the two can differ.
  ABaseLine set(all, list(current).number);
  AUBLDlg dlg(&set, this);
  dlg.DoModal();
}

void AUVXPage1::OnFrequencies() {
  if (!file || current < 0 || current >= list.count()) return;
  int freqSel = 0;
  AFFreqDlg dlg(this);
  dlg.SetZID(file, list(current).number, &freqSel);
  dlg.DoModal();
}

void AUVXPage1::OnCalcUVW() {
  if (!file) return;
  AUVXSheet* sheet = Sheet();
  // The record page's pending changes go first; it shows the new coordinates afterwards.
  if (sheet) sheet->page3.WriteBack();
  AUVXCalcUVWDlg dlg(this);
  dlg.file = file;
  dlg.DoModal();
  // Needed after a cancelled run as well, since the records before the stop have new values in the
  // file.
  if (sheet) sheet->page3.Reload();
}
