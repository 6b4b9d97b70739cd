/*
 * Runs the import of a UV-FITS file, from browsing it on four pages to writing the output. SetFile
 * must come before the sheet is shown, because the pages reach the file, the sources and the marks
 * through their sheet. Page 1 holds the conversion settings, page 3 edits the convert marks, and
 * pages 2 and 4 only display. The time table is built once, on first need, and shared by all
 * sources. OnConvert stores the active page, collects the settings, runs the writer and closes the
 * sheet.
 */
#include "import/AFITSsheet.h"

#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/gdi.h>

#include "fits/AFITS.h"
#include "foundation/Convert.h"
#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "import/AFSrcSelect.h"
#include "import/AFTimeDialogs.h"
#include "import/AFWorkerDlgs.h"
#include "import/ImportDlgItems.h"
#include "import/ImportTexts.h"
#include "zid/AStokesMix.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXTable.h"

namespace {

// A child of the page created in place of a placeholder control (which goes).
CRect placeOf(CWnd* dlg, int id) {
  // Without a placeholder this small rectangle is the result. Otherwise the place is read before
  // the control is destroyed, and its id becomes free for the new child.
  CRect r(0, 0, 10, 10);
  if (CWnd* w = dlg->GetDlgItem(id)) {
    w->GetWindowRect(&r);
    dlg->ScreenToClient(&r);
    w->DestroyWindow();
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------- page 1

BEGIN_MESSAGE_MAP(AFITSPage1, CPropertyPage)
ON_BN_CLICKED(AFITSPage1::IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(AFITSPage1::IDC_AS_SOURCE, OnAsSource)
ON_BN_CLICKED(AFITSPage1::IDC_SAMPLE, OnSample)
ON_BN_CLICKED(AFITSPage1::IDC_FREQUENCIES, OnFrequencies)
ON_BN_CLICKED(AFITSPage1::IDC_AVERAGING, OnAveraging)
ON_BN_CLICKED(AFITSPage1::IDC_TIME_SAMPLING, OnTimeSampling)
ON_BN_CLICKED(AFITSPage1::IDC_SET, OnSet)
ON_BN_CLICKED(AFITSPage1::IDC_LEVELING, OnLeveling)
ON_BN_CLICKED(AFITSPage1::IDC_SPLIT, OnSplit)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

AFITSsheet* AFITSPage1::Sheet() const { return static_cast<AFITSsheet*>(GetSheet()); }

// The time sampling box is left out because its state belongs to the single source; ShowSource and
// OnTimeSampling move it.
void AFITSPage1::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_OUTPUT, outPath);
  DDV_MaxChars(pDX, outPath, 256);
  DDX_CBIndex(pDX, IDC_WEIGHTS, weightMode);
  DDX_CBIndex(pDX, IDC_UVW, uvwMode);
  DDX_Check(pDX, IDC_SKIP_FLAGGED, skipFlagged);
  DDX_Check(pDX, IDC_AVERAGING, averaging);
  DDX_Text(pDX, IDC_GROUP, chPerGroup);
  // Each DDV check directly follows the DDX call of its control, as MFC needs in order to put the
  // focus back on a bad entry.
  DDV_MinMaxInt(pDX, chPerGroup, 1, 1000000);
  DDX_Check(pDX, IDC_LEVELING, leveling);
  DDX_Check(pDX, IDC_SPLIT, split);
}

BOOL AFITSPage1::OnInitDialog() {
  AFITSsheet* s = Sheet();
  AFITS& fits = *s->fits;
  const AFITSmain& m = *fits.GetMain();
  // The lists are filled before the base call below, whose data exchange selects an entry by
  // index.
  for (const char* t : {"Sigma", "1/Sigma", "Skip"}) SendDlgItemMessage(IDC_WEIGHTS, CB_ADDSTRING, 0, (LPARAM)t);
  for (const char* t : {"Don`t (as is)", "Calculate if ZERO", "Calculate always"})
    SendDlgItemMessage(IDC_UVW, CB_ADDSTRING, 0, (LPARAM)t);
  // Set before the base call, which copies the members into the controls. The starting group is
  // all channels, or 1 if the file has none, to stay in the allowed range.
  chPerGroup = fits.Channels() > 0 ? fits.Channels() : 1;
  CPropertyPage::OnInitDialog();

  values.Create();
  table.SetParameters(s->sources);
  table.onRow = [this](int row) { ShowSource(row); };
  table.UpDateControl("", this, IDC_SOURCES, WS_BORDER | WS_TABSTOP);
  EnableItem(this, IDC_UVW, fits.HasExtTable("AN") != nullptr);
  SetDlgItemText(IDC_IFS, toStr(fits.IFs(), "%d"));
  SetDlgItemText(IDC_CHANNELS, toStr(fits.Channels(), "%d"));
  EnableItem(this, IDC_AVERAGING, fits.Channels() >= 2);
  EnableItem(this, IDC_GROUP, averaging);
  SetDlgItemText(IDC_DATA_TYPE, m.GetBUNIT());
  SetDlgItemText(IDC_DATE, m.GetDATE_OBS());
  SetDlgItemText(IDC_INSTRUMENT, m.GetINSTRUME());
  SetDlgItemText(IDC_OBSERVER, m.GetOBSERVER());
  SetDlgItemText(IDC_EPOCH, valToStr(m.GetEPOCH()));
  EnableItem(this, IDC_SPLIT, s->sources->count() >= 2);
  // Stays visible only if the source list is empty, since ShowSource then returns without writing
  // anything.
  SetDlgItemText(IDC_ENTRIES, "Unknown");
  ShowSource(0);
  return TRUE;
}

HBRUSH AFITSPage1::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (HBRUSH b = values.For(dc, wnd, ctlColor)) return b;
  return CPropertyPage::OnCtlColor(dc, wnd, ctlColor);
}

// Fills the source fields and makes the source current. It ends in OnTimeSampling, which sets the
// buttons and may in turn call back here once the time table has been built.
void AFITSPage1::ShowSource(int i) {
  AFSrcSelect& list = *Sheet()->sources;
  if (i < 0 || i >= list.count()) return;
  const AFSourceItem& s = list(i);
  SetDlgItemText(IDC_DEC, angleToStr(s.DEC, 2));
  SetDlgItemText(IDC_RA, timeToStr(s.RA, 3));
  SetDlgItemText(IDC_RECORDS, toStr(s.records, "%d"));
  // A negative count means that the time entries have not been counted yet.
  SetDlgItemText(IDC_ENTRIES, s.timeEntries < 0 ? CString("Unknowm") : toStr(s.timeEntries, "%d"));
  CheckDlgButton(IDC_TIME_SAMPLING, s.timeSampling ? BST_CHECKED : BST_UNCHECKED);
  EnableItem(this, IDC_SAMPLE, s.records > 0);
  EnableItem(this, IDC_FREQUENCIES, s.records > 0);
  // Must be set before OnTimeSampling, which stores the state of the box in the current source;
  // otherwise the previous source would get this one's setting.
  current = i;
  // CheckDlgButton sends no click message, so the handler is called by hand.
  OnTimeSampling();
}

void AFITSPage1::OnBrowse() {
  // Takes in what was typed so far, because UpdateData(FALSE) below rewrites all the exchanged
  // controls from the members.
  UpdateData(TRUE);
  CString path = outPath;
  // A new file may be named: the save dialog does not ask for an existing one.
  if (fnFileDialog1(path, "ZID file (*.ZID)|*.zid", "Output ZID file", false, "zid", OFN_HIDEREADONLY)) {
    outPath = path;
    UpdateData(FALSE);
  }
}

void AFITSPage1::OnAsSource() {
  UpdateData(TRUE);
  AFSrcSelect& list = *Sheet()->sources;
  if (current < 0 || current >= list.count()) return;
  // Only the name changes; the folder part of the present output path is kept.
  outPath = getfPath(outPath) + AFSafeFileName(list(current).name) + ".zid";
  UpdateData(FALSE);
}

void AFITSPage1::OnSample() {
  AFSrcSelect& list = *Sheet()->sources;
  if (current < 0 || current >= list.count()) return;
  AFSample dlg(&list(current), this);
  dlg.DoModal();
}

void AFITSPage1::OnFrequencies() {
  AFITSsheet* s = Sheet();
  AFSrcSelect& list = *s->sources;
  if (current < 0 || current >= list.count()) return;
  std::vector<int> setups = s->SetupsOf(list(current).number);
  // Stays at the first setup if the source's chosen one is not in the list.
  int at = 0;
  for (size_t k = 0; k < setups.size(); ++k)
    if (setups[k] == list(current).freqSel) at = (int)k;
  AFFreqDlg dlg(this);
  dlg.SetFITS(s->fits, setups, at);
  dlg.DoModal();
}

// Reads the button itself, because the averaging member is not updated until the next data
// exchange.
void AFITSPage1::OnAveraging() { EnableItem(this, IDC_GROUP, IsDlgButtonChecked(IDC_AVERAGING)); }

// Time sampling and the single sample exclude each other: one enables IDC_SET, the other
// IDC_SAMPLE, and the latter only for a source with records.
void AFITSPage1::enableSource() {
  AFSrcSelect& list = *Sheet()->sources;
  int records = current >= 0 && current < list.count() ? list(current).records : 0;
  EnableItem(this, IDC_SET, timeSampling);
  EnableItem(this, IDC_SAMPLE, !timeSampling && records > 0);
}

// Stores the box in the current source and, the first time any source has it ticked, builds the
// time table for the whole file.
void AFITSPage1::OnTimeSampling() {
  AFITSsheet* s = Sheet();
  AFSrcSelect& list = *s->sources;
  timeSampling = IsDlgButtonChecked(IDC_TIME_SAMPLING) ? 1 : 0;
  if (current >= 0 && current < list.count()) list(current).timeSampling = timeSampling;
  enableSource();
  if (!timeSampling || s->timeTableBuilt) return;
  AFTimesWorkDlg dlg(s->fits, &s->timeTable, this);
  // On cancel the partial table is dropped and the box cleared. The nested call then stores 0 in
  // the source, resets the buttons and returns before any new work starts.
  if (dlg.DoModal() != IDOK) {
    s->timeTable.Clear();
    CheckDlgButton(IDC_TIME_SAMPLING, BST_UNCHECKED);
    OnTimeSampling();
    return;
  }
  // Must be set before ShowSource below, which calls this method again; the flag ends that second
  // call before it opens the work dialog once more.
  s->timeTableBuilt = 1;
  // The table covers all sources, so every count is filled now and not only the current one.
  for (int k = 0; k < list.count(); ++k) list(k).timeEntries = s->timeTable.CountForSource(list(k).number);
  ShowSource(current);
}

void AFITSPage1::OnSet() {
  AFITSsheet* s = Sheet();
  AFSrcSelect& list = *s->sources;
  if (current < 0 || current >= list.count()) return;
  // Holds pointers to the sheet's own entries and not copies, so the time table must not grow or
  // shrink while the dialog is open.
  std::vector<AFTBLItem*> entries;
  for (int k = 0; k < s->timeTable.count(); ++k)
    if (s->timeTable(k).source == list(current).number) entries.push_back(&s->timeTable(k));
  AFTimeSelDlg dlg(&entries, this);
  dlg.DoModal();
}

void AFITSPage1::OnLeveling() { leveling = IsDlgButtonChecked(IDC_LEVELING) ? 1 : 0; }

void AFITSPage1::OnSplit() { split = IsDlgButtonChecked(IDC_SPLIT) ? 1 : 0; }

BOOL AFITSPage1::OnKillActive() {
  // The base call moves the controls into the members and fails if a value is out of range; only
  // then is the page held. OnConvert relies on this to have fresh settings.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  // The page may be left all the same.
  if (Sheet()->sources->SelectedCount() == 0) AfxMessageBox(importtext::kNoSource);
  return TRUE;
}

// ---------------------------------------------------------------- page 2

AFITSsheet* AFITSPage2::Sheet() const { return static_cast<AFITSsheet*>(GetSheet()); }

BOOL AFITSPage2::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  AFITS& fits = *Sheet()->fits;
  // Without an antenna table the instrument name from the main header stands in as the only
  // telescope.
  if (AFITSxtbl* x = fits.HasExtTable("AN")) {
    AUVXTable t(*x);
    AUVXAntenns an(t);
    for (int k = 0; k < an.count(); ++k) {
      CString line = an(k).Name() + " (#" + toStr((int)an(k).number, "%d") + ")";
      SendDlgItemMessage(IDC_TELESCOPES, LB_ADDSTRING, 0, (LPARAM)line.GetString());
    }
  } else {
    SendDlgItemMessage(IDC_TELESCOPES, LB_ADDSTRING, 0, (LPARAM)fits.GetMain()->GetINSTRUME().GetString());
  }
  AUVXStokes st(fits);
  for (int k = 0; k < st.count(); ++k) {
    CString label = AStokesItem(k, st(k)).asString();
    SendDlgItemMessage(IDC_STOKES, LB_ADDSTRING, 0, (LPARAM)label.GetString());
  }
  return TRUE;
}

// ---------------------------------------------------------------- page 3

BEGIN_MESSAGE_MAP(AFITSPage3, CPropertyPage)
ON_BN_CLICKED(AFITSPage3::IDC_AS_DATA, OnAsData)
END_MESSAGE_MAP()

AFITSsheet* AFITSPage3::Sheet() const { return static_cast<AFITSsheet*>(GetSheet()); }

// HDU 0 is the main header and HDU n is extension n - 1. Cards have no line ends in the file, so
// fixed blocks of 80 bytes are read, stripped of trailing blanks and joined with line breaks.
CString AFITSPage3::HeaderText(AFITS& fits, int hdu) {
  AFITSbase* unit = hdu == 0 ? (AFITSbase*)fits.GetMain() : (AFITSbase*)fits.GetExt(hdu - 1);
  AFile* f = fits.GetFile();
  // A missing unit or file, or a failed seek, gives an empty text.
  if (!unit || !f || !f->Seek(unit->GetHeaderStart())) return "";
  CString text;
  char card[81];
  card[80] = 0;
  while (f->ReadL(card, 80)) {
    int n = 80;
    while (n > 0 && card[n - 1] == ' ') --n;
    CString line(card, n);
    text += line + "\r\n";
    // The closing card is part of the text. A failed read ends the loop as well.
    if (line.Find("END") == 0) break;
  }
  return text;
}

BOOL AFITSPage3::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  AFITSsheet* s = Sheet();
  units.SetParameters(s->fits, &s->convertMarks);
  units.onRow = [this](int hdu) { ShowHDU(hdu); };
  units.UpDateControl("", this, IDC_HDUS, WS_BORDER | WS_TABSTOP);
  // The edit control takes over the placeholder's rectangle and its id.
  CRect r = placeOf(this, IDC_TEXT);
  text.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "",
                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL,
                r, this, IDC_TEXT);
  // The system's fixed font at the size of the dialog's text, so that a card of 80 columns fits.
  fixedFont.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
  text.SendMessage(WM_SETFONT, (WPARAM)(HFONT)fixedFont.m_hObject, FALSE);
  // With no extensions the rows window is never created, which is why ShowHDU tests its handle
  // before using it.
  if (s->fits->GetExtCount() == 0) {
    EnableItem(this, IDC_AS_DATA, FALSE);
  } else {
    rows.SetParameters(s->fits->GetExt(0));
    rows.UpDateControl("", this, IDC_ROWS, WS_BORDER | WS_TABSTOP);
  }
  ShowHDU(0);
  return TRUE;
}

// Shows either the header text or the rows, hiding the other. The main header has no rows here, so
// choosing it also clears the "as data" box, and the next extension opens as text.
void AFITSPage3::ShowHDU(int hdu) {
  AFITSsheet* s = Sheet();
  currentHDU = hdu;
  int asData = IsDlgButtonChecked(IDC_AS_DATA);
  if (hdu == 0 || !asData) {
    if (hdu == 0) CheckDlgButton(IDC_AS_DATA, BST_UNCHECKED);
    if (rows.m_hWnd) rows.ShowWindow(SW_HIDE);
    // The header is read anew from the file on each call, under a wait cursor.
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    text.SetWindowText(HeaderText(*s->fits, hdu));
    SetCursor(old);
    text.ShowWindow(SW_SHOW);
    return;
  }
  text.ShowWindow(SW_HIDE);
  if (rows.m_hWnd) {
    rows.SetParameters(s->fits->GetExt(hdu - 1));
    rows.Invalidate(FALSE);
    rows.ShowWindow(SW_SHOW);
  }
}

// Shows the same HDU again in the form the box now asks for.
void AFITSPage3::OnAsData() { ShowHDU(currentHDU); }

// ---------------------------------------------------------------- page 4

AFITSsheet* AFITSPage4::Sheet() const { return static_cast<AFITSsheet*>(GetSheet()); }

BOOL AFITSPage4::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  AFITS* fits = Sheet()->fits;
  // Group 0 is loaded first, so that the value and parameter tables have something to show when
  // they appear.
  current.Load(*fits, 0);
  groups.SetParameters(fits);
  groups.onRow = [this](int g) { ShowGroup(g); };
  groups.UpDateControl("", this, IDC_GROUPS, WS_BORDER | WS_TABSTOP);
  values.SetParameters(fits, &current);
  values.UpDateControl("", this, IDC_VALUES, WS_BORDER | WS_TABSTOP);
  params.SetParameters(fits, &current);
  params.UpDateControl("", this, IDC_PARAMS, WS_BORDER | WS_TABSTOP);
  return TRUE;
}

// Both tables keep a pointer to current, so loading into the same object and repainting is enough.
// If the load fails, they show "ERROR".
void AFITSPage4::ShowGroup(int g) {
  current.Load(*Sheet()->fits, g);
  params.Refresh();
  values.Refresh();
}

// ---------------------------------------------------------------- the sheet

BEGIN_MESSAGE_MAP(AFITSsheet, CPropertySheet)
ON_COMMAND(IDOK, OnConvert)
ON_COMMAND(IDHELP, OnHelp)
END_MESSAGE_MAP()

AFITSsheet::AFITSsheet(const CString& title, CWnd* parent) : CPropertySheet(title.GetString(), parent) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  AddPage(&page1);
  AddPage(&page2);
  AddPage(&page3);
  AddPage(&page4);
}

AFITSsheet::~AFITSsheet() = default;

void AFITSsheet::SetFile(AFITS* f, AFSrcSelect* list, AUVXPosition* index, const CString& out) {
  fits = f;
  sources = list;
  scanIndex = index;
  page1.outPath = out;
  // The marks hold whether or not page 3 is ever shown.
  convertMarks = f ? AFHeaderTable::InitialMarks(*f) : std::vector<int>();
}

BOOL AFITSsheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // The button exists only after the base call. It keeps the id IDOK, which the message map sends
  // to OnConvert.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->SetWindowText("Convert");
  return TRUE;
}

// When a scan index is given, the "NX" table is not consulted, even if the index has no setup for
// the source. The result is never empty, so callers may use its first entry.
std::vector<int> AFITSsheet::SetupsOf(int source) {
  std::vector<int> out;
  AArray<int> list;
  if (scanIndex) {
    scanIndex->GetFreqSels(source, list);
  } else if (AFITSxtbl* nx = fits->HasExtTable("NX")) {
    AUVXTable t(*nx);
    AUVXPosition(t).GetFreqSels(source, list);
  }
  for (int k = 0; k < list.count(); ++k) out.push_back(list(k));
  if (out.empty()) out.push_back(1);
  return out;
}

// Reads the members and not the controls, so the active page must have been stored first, as
// OnConvert does.
void AFITSsheet::CollectSettings(AFConvertSettings& s) {
  s.outPath = page1.outPath;
  s.fits = fits;
  s.sources = sources;
  s.scanIndex = scanIndex;
  s.weightMode = page1.weightMode;
  // Without an antenna table the mode is forced to 0, whatever the disabled list box shows.
  s.uvwMode = fits->HasExtTable("AN") ? page1.uvwMode : 0;
  s.skipFlagged = page1.skipFlagged;
  s.averaging = page1.averaging;
  s.chPerGroup = page1.chPerGroup;
  // Passed as a pointer, unlike the marks, which are copied; the sheet must outlive the use of
  // these settings.
  s.timeTable = &timeTable;
  s.timeLeveling = page1.leveling;
  s.split = page1.split;
  s.convertMarks = convertMarks;
}

void AFITSsheet::OnConvert() {
  CPropertyPage* active = GetActivePage();
  // Stores the active page's entries, and a value out of range stops the conversion with the sheet
  // still open. The other pages were stored when they were left.
  if (active && !active->OnKillActive()) return;
  CollectSettings(settings);
  AFWriteDlg work(&settings, this);
  int ok = work.DoModal() == IDOK;
  // Copied back so that the page agrees with the settings as they stand after the run.
  page1.averaging = settings.averaging;
  // The question comes up only after a successful run that reported times out of order. One answer
  // covers all the files written, each re-sorted in its own dialog.
  if (ok && settings.timeNotOrdered && AfxMessageBox(importtext::kResort, MB_YESNO) == IDYES)
    for (const CString& out : settings.written) {
      AFResortDlg resort(out, this);
      resort.DoModal();
    }
  // Names the first file actually written, which need not be the path entered; a run that wrote
  // none keeps the old path.
  if (!settings.written.empty()) page1.outPath = settings.written[0];
  if (page1.m_hWnd) page1.SetDlgItemText(AFITSPage1::IDC_OUTPUT, page1.outPath);
  convertResult = ok;
  // The sheet closes after a failed or cancelled run too, then with IDCANCEL; convertResult keeps
  // the outcome for the caller.
  EndDialog(ok ? IDOK : IDCANCEL);
}
