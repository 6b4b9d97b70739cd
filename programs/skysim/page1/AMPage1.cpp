/*
 * Keeps the page's controls and the observation behind obs in step, and loads, saves and runs that
 * observation. Edits go from a control's handler into obs, while Refresh and its helpers carry obs
 * back to the controls. Unsaved changes are found through the modified flag and through saved, a
 * copy of the schedule taken at each new, load or save. SetObs has to come before the dialog is
 * initialised, since the tables are bound to obs there. Create checks the observation step by step
 * before it opens the dialog that makes the output.
 */
#include "page1/AMPage1.h"

#include <cmath>
#include <ctime>

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <platgui/CComboBox.h>
#include <platgui/CFileDialog.h>

#include "model/Catalogues.h"
#include "page1/AMCreateUVPaneDlg.h"
#include "page1/AMFreqDlg.h"
#include "page1/AMObsDateDlg.h"
#include "page1/AMOrbitalParDlg.h"
#include "page1/AMSrcInfoSelDlg.h"
#include "page1/AMTimeStepDlg.h"
#include "page1/AMTlscSelectDlg.h"
#include "app/SkysimText.h"
#include "res/resource.h"

namespace {
// The order matters: entry i is attached to statics[i].
const int kStaticIds[9] = {IDC_EPOCH, IDC_REF_FREQ, IDC_IFS, IDC_CHANNELS, IDC_FREQ_IDS, IDC_STEP, IDC_ORBFILE,
                           IDC_ZID_PATH, IDC_DATE};
const char kObsFilter[] = "Qel observation parameters file (*.OBS)|*.obs|All files (*.*)|*.*||";
const char kZidFilter[] = "Qel ZID-file (*.ZID)|*.zid|All files (*.*)|*.*||";

CString Number(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}
}  // namespace

CString AMPage1::catalogueFolder;

CString AMPage1::CatalogueFile(const char* name) {
  // The name is appended directly, so a folder set here must end with its separator.
  return catalogueFolder.IsEmpty() ? skysim::CataloguePath(name) : catalogueFolder + name;
}

CString AMPage1::OutputFor(const CString& current, const CString& sourceName) {
  return getfPath(current) + skysim::FileSafe(sourceName) + "_mdl.zid";
}

BEGIN_MESSAGE_MAP(AMPage1, CDialog)
  ON_EN_CHANGE(IDC_SRC_NAME, OnNameChange)
  ON_EN_CHANGE(IDC_RA, OnRAChange)
  ON_EN_CHANGE(IDC_DEC, OnDecChange)
  ON_BN_CLICKED(IDC_SRC_LIST, OnSourceList)
  ON_BN_CLICKED(IDC_FREQ_SET, OnFreqSet)
  ON_BN_CLICKED(IDC_STEP_SET, OnStepSet)
  ON_BN_CLICKED(IDC_DATE_SET, OnDateSet)
  ON_BN_CLICKED(IDC_TLSC_ADD, OnTlscAdd)
  ON_BN_CLICKED(IDC_TLSC_DELETE, OnTlscDelete)
  ON_BN_CLICKED(IDC_USE_ORBFILE, OnUseOrbFile)
  ON_BN_CLICKED(IDC_ORBFILE_BROWSE, OnOrbFile)
  ON_BN_CLICKED(IDC_ORB_PAR, OnOrbPar)
  ON_CBN_SELCHANGE(IDC_PRODUCT_KIND, OnProductKind)
  ON_BN_CLICKED(IDC_ZID_BROWSE, OnZidBrowse)
  ON_BN_CLICKED(IDC_CREATE, OnCreate)
END_MESSAGE_MAP()

AMPage1::AMPage1() : CDialog(IDD, nullptr) {
  AFile f;
  // If the catalogue cannot be opened, the page still comes up, with no telescopes to add.
  if (f.Open(CatalogueFile("Telescopes.dat"), 0x8000)) {
    skysim::ReadTelescopes(f, catalogue);
    f.Close();
  }
}

void AMPage1::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 9; ++i) DDX_Control(pDX, kStaticIds[i], statics[i]);
}

BOOL AMPage1::OnInitDialog() {
  CDialog::OnInitDialog();
  for (AStatic& s : statics) s.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  SendDlgItemMessage(IDC_SRC_NAME, EM_LIMITTEXT, skysim::kSourceNameChars, 0);
  // The order of the two entries counts: OnProductKind takes index 1 as Stokes.
  SendDlgItemMessage(IDC_PRODUCT_KIND, CB_ADDSTRING, 0, (LPARAM) "Polarization");
  SendDlgItemMessage(IDC_PRODUCT_KIND, CB_ADDSTRING, 0, (LPARAM) "Stokes");
  // Without an observation the tables are not created at all.
  if (!obs) return TRUE;
  // The products table gets the page's own flag, so its edits can count as unsaved changes.
  stokesTbl.modified = &modified;
  stokesTbl.Bind(obs->products);
  stokesTbl.UpDateControl("", this, IDC_STOKES, WS_CHILD | WS_BORDER | WS_TABSTOP);
  timeTbl.SetParameters(&obs->times, &obs->freq);
  timeTbl.UpDateControl("", this, IDC_TIMES, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL);
  tlscTbl.SetParameters(&obs->tlscs);
  tlscTbl.onSelect = [this](int row) { ShowTelescope(row); };
  tlscTbl.UpDateControl("", this, IDC_TLSCS, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL);
  // Comes last because it fills the tables created above. It also resets *obs, so a file has to be
  // loaded after the dialog is initialised.
  NewObs();
  return TRUE;
}

void AMPage1::TakeSaved() {
  // The baseline for QuerySaveObs, which compares both the intervals and the step with it.
  saved = obs->times;
  saved.step = obs->times.step;
}

void AMPage1::NewObs() {
  if (!obs) return;
  *obs = AMObsPar();
  TakeSaved();
  filePath.Empty();
  Refresh();
  SetTitle();
  // Cleared after Refresh: filling the edit fields sends change notifications, and a coordinate
  // that was rounded for display can differ from the stored one and set the flag.
  modified = 0;
  stokesTbl.Bind(obs->products);
  // Only the contents of *obs were replaced, so these pointers are unchanged; the call makes the
  // table take the new schedule.
  timeTbl.SetParameters(&obs->times, &obs->freq);
  ShowTelescope(-1);
}

int AMPage1::OpenObs() {
  // The dialog starts in the folder of the present file, if there is one.
  CString initial = filePath.IsEmpty() ? CString("*.obs") : getfPath(filePath) + "*.obs";
  CFileDialog dlg(TRUE, "*.obs", initial, OFN_HIDEREADONLY, kObsFilter, this);
  if (dlg.DoModal() != IDOK) return 0;
  return LoadObs(dlg.GetPathName());
}

int AMPage1::LoadObs(const CString& path) {
  if (!obs) return 0;
  AFile f;
  // A file that cannot be opened leaves the present observation and its path untouched.
  if (!f.Open(path, 0x8000)) return 0;
  AMObsPar fresh;
  // A file that ends early keeps what it gave; the rest stays as a new observation has it.
  fresh.Load(f);
  f.Close();
  *obs = fresh;
  TakeSaved();
  Refresh();
  filePath = path;
  SetTitle();
  stokesTbl.Bind(obs->products);
  timeTbl.SetParameters(&obs->times, &obs->freq);
  // Selects the first telescope, or none when the list is empty.
  ShowTelescope(obs->tlscs.count() ? 1 : -1);
  // As in NewObs, this must follow Refresh, whose field updates can set the flag.
  modified = 0;
  return 1;
}

int AMPage1::SaveObs() {
  // An observation without a file yet goes through the file dialog.
  if (filePath.IsEmpty()) return SaveObsAs(CString());
  AFile f;
  if (!obs || !f.Open(filePath, 0x8101)) return 0;
  const int ok = obs->Store(f);
  f.Close();
  // After a failed store, modified and saved stay as they were, so QuerySaveObs still sees the
  // changes.
  if (!ok) return 0;
  SetTitle();
  TakeSaved();
  modified = 0;
  return 1;
}

int AMPage1::SaveObsAs(const CString& initial) {
  CFileDialog dlg(FALSE, "*.obs", initial.IsEmpty() ? CString("*.obs") : initial, OFN_HIDEREADONLY, kObsFilter, this);
  if (dlg.DoModal() != IDOK || !obs) return 0;
  const CString path = dlg.GetPathName();
  AFile f;
  if (!f.Open(path, 0x8101)) return 0;
  const int ok = obs->Store(f);
  f.Close();
  if (!ok) return 0;
  // The page moves to the new path after the store has succeeded; a cancelled or failed save keeps
  // the old one.
  filePath = path;
  SetTitle();
  modified = 0;
  TakeSaved();
  return 1;
}

// Returns 1 when the caller may go on and 0 when it should stay with this observation.
int AMPage1::QuerySaveObs() {
  if (!obs) return 1;
  // The schedule is compared with its saved copy, so an edited interval counts even while modified
  // is 0. Unequal counts settle the matter here, which keeps the index in the loop below valid for
  // both arrays.
  bool changed = modified == 1 || obs->times.step != saved.step || obs->times.count() != saved.count();
  for (int i = 0; !changed && i < saved.count(); ++i) {
    const AMTimeItem &a = obs->times(i), &b = saved(i);
    changed = a.start != b.start || a.stop != b.stop || a.freqSetup != b.freqSetup;
  }
  if (!changed) return 1;
  const int answer =
      AfxMessageBox(skysim::Text(IDS_TASK1) + "\n\nDo you want save changes?", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return 0;
  if (answer == IDNO) return 1;
  // On Yes the result of saving decides, so a cancelled file dialog or a failed write also returns
  // 0.
  return SaveObs();
}

void AMPage1::SetTitle() {
  CWnd* top = m_hWnd ? GetTopLevelParent() : nullptr;
  if (top && top != this) top->SetWindowText(skysim::TaskTitle(filePath, IDS_TASK1));
}

void AMPage1::Refresh() {
  // Lets an observation be loaded before the page has a window; there is nothing to fill then.
  if (!m_hWnd || !obs) return;
  SetDlgItemText(IDC_SRC_NAME, obs->source.name);
  SetDlgItemText(IDC_RA, timeToStr(obs->source.ra, -1));
  SetDlgItemText(IDC_DEC, angleToStr(obs->source.dec, -1));
  RefreshFreq();
  tlscTbl.SetParameters(&obs->tlscs);
  SetDlgItemText(IDC_STEP, valToStr(obs->times.step));
  RefreshDate();
  ShowZidPath();
}

void AMPage1::RefreshFreq() {
  // Stored in Hz and shown in MHz: 1650000000 reads 1650.
  SetDlgItemText(IDC_REF_FREQ, valToStr(obs->freq.refFreq * 1e-6));
  SetDlgItemText(IDC_IFS, Number(obs->freq.IFs));
  SetDlgItemText(IDC_CHANNELS, Number(obs->freq.channels));
  SetDlgItemText(IDC_FREQ_IDS, Number(obs->freq.ids.count()));
}

void AMPage1::RefreshDate() {
  CString s;
  // A damaged file's date shows as nothing.
  if (obs->year >= 1900 && obs->month >= 1 && obs->month <= 12 && obs->day >= 1 && obs->day <= 31)
    s.Format("%02d.%02d.%d", (int)obs->day, (int)obs->month, (int)obs->year);
  SetDlgItemText(IDC_DATE, s);
}

void AMPage1::ShowZidPath() { SetDlgItemText(IDC_ZID_PATH, obs->zidPath); }

void AMPage1::OnNameChange() {
  if (!obs) return;
  CString name;
  GetDlgItemText(IDC_SRC_NAME, name);
  // Cut to the stored length before comparing, so both sides follow the same limit.
  name = skysim::CutText(name, skysim::kSourceNameChars);
  // Also ends the notification caused by Refresh or AddSource, which write a name that obs already
  // holds. Without this test, opening a file would replace its output path and mark it as changed.
  if (name == obs->source.name) return;
  modified = 1;
  obs->source.name = name;
  // A new name replaces the file name even of a path chosen by hand; its folder is kept.
  obs->zidPath = OutputFor(obs->zidPath, name);
  ShowZidPath();
}

bool AMPage1::ReadRA(double& ra) {
  CString text;
  GetDlgItemText(IDC_RA, text);
  double x = 0;
  // Accepts 0 to 86400 seconds of time, that is 24 hours, both ends included. Written as a negated
  // range, the test also refuses NaN. On failure ra is not touched.
  if (!strToTime(text, x) || !(x >= 0 && x <= 86400)) return false;
  ra = x;
  return true;
}

bool AMPage1::ReadDec(double& dec) {
  CString text;
  GetDlgItemText(IDC_DEC, text);
  double x = 0;
  // 324000 arcseconds are 90 degrees, so both poles are accepted.
  if (!strToAngle(text, x) || !(std::fabs(x) <= 324000)) return false;
  dec = x;
  return true;
}

void AMPage1::OnRAChange() {
  double x = 0;
  // Half-typed text that cannot be read is passed over, and obs keeps the last valid value. Create
  // reads the field again and reports it if it is still invalid.
  if (!obs || !ReadRA(x)) return;
  if (x != obs->source.ra) modified = 1;
  obs->source.ra = x;
}

void AMPage1::OnDecChange() {
  double x = 0;
  if (!obs || !ReadDec(x)) return;
  if (x != obs->source.dec) modified = 1;
  obs->source.dec = x;
}

void AMPage1::AddSource(const AMSourceInfoItem& s, int second) {
  const int keep = modified;
  // The name goes into obs before it goes into the field, so OnNameChange finds them equal and
  // returns. The output path is therefore set once, further down.
  obs->source.name = skysim::CutText(second ? s.name2 : s.name, skysim::kSourceNameChars);
  obs->source.ra = s.ra;
  obs->source.dec = s.dec;
  SetDlgItemText(IDC_SRC_NAME, obs->source.name);
  SetDlgItemText(IDC_RA, timeToStr(obs->source.ra, -1));
  SetDlgItemText(IDC_DEC, angleToStr(obs->source.dec, -1));
  obs->zidPath = OutputFor(obs->zidPath, obs->source.name);
  ShowZidPath();
  modified = keep;
}

void AMPage1::OnSourceList() {
  if (!obs) return;
  AFile f;
  if (!f.Open(CatalogueFile("Sources.dat"), 0x8000)) {
    AfxMessageBox("ca`t open", MB_OK);
    return;
  }
  AObjArray<AMSourceInfoItem> list(0, 0, 256);
  skysim::ReadSources(f, list);
  f.Close();
  AMSrcInfoSelDlg dlg(&list, this);
  // OK without a valid row in the list counts as a cancel.
  if (dlg.DoModal() != IDOK || dlg.chosen < 0 || dlg.chosen >= list.count()) return;
  // A choice made in column 2 takes the source's second name.
  AddSource(list(dlg.chosen), dlg.chosenColumn == 2);
}

void AMPage1::OnFreqSet() {
  if (!obs) return;
  AMFreqDlg dlg(this);
  dlg.setup = obs->freq;
  if (dlg.DoModal() != IDOK) return;
  // Must be compared before the assignment below, which makes both sides the same.
  if (dlg.setup.refFreq != obs->freq.refFreq || !(dlg.setup == obs->freq)) modified = 1;
  obs->freq = dlg.setup;
  RefreshFreq();
  // The table was given a pointer to obs->freq, so a repaint is enough to use the new setup.
  timeTbl.Invalidate(FALSE);
}

void AMPage1::OnStepSet() {
  if (!obs) return;
  AMTimeStepDlg dlg(this);
  dlg.step = obs->times.step;
  if (dlg.DoModal() != IDOK) return;
  if (dlg.step != obs->times.step) modified = 1;
  obs->times.step = dlg.step;
  SetDlgItemText(IDC_STEP, valToStr(obs->times.step));
}

void AMPage1::OnDateSet() {
  if (!obs) return;
  AMObsDateDlg dlg(this);
  dlg.day = obs->day;
  dlg.month = obs->month;
  dlg.year = obs->year;
  if (dlg.DoModal() != IDOK) return;
  // OK marks the observation as changed even if the date is the same.
  modified = 1;
  obs->day = dlg.day;
  obs->month = dlg.month;
  obs->year = dlg.year;
  RefreshDate();
}

void AMPage1::OnTlscAdd() {
  if (!obs) return;
  AMTlscSelectDlg dlg(&catalogue, CatalogueFile("Telescopes.dat"), this);
  if (dlg.DoModal() != IDOK) return;
  int row = -1;
  for (int i = 0; i < catalogue.count(); ++i) {
    // The dialog works on the page's own catalogue, and the marked entries there are the ones to
    // add.
    if (!catalogue(i).mark) continue;
    AMTlscItem item(catalogue(i));
    // The copy starts without an orbit file; the user picks one on the page.
    item.useOrbFile = 0;
    item.orbFile.Empty();
    const int before = obs->tlscs.count();
    int k = obs->tlscs.Add(item);
    // A negative result carries the position as -position - 1: -3 becomes 2, so row 3 is shown.
    if (k < 0) k = -k - 1;
    // An unchanged count means that nothing was added, so the observation is not marked as
    // changed.
    if (obs->tlscs.count() != before) modified = 1;
    row = k + 1;
    tlscTbl.Refresh(row);
    ShowTelescope(row);
  }
}

void AMPage1::OnTlscDelete() {
  if (!obs) return;
  int r = tlscTbl.getSelectRect().anchorRow;
  // With no row selected, the first telescope is taken; an empty list returns just below.
  if (r < 1) r = 1;
  if (r - 1 >= obs->tlscs.count()) return;
  obs->tlscs.DeleteItems(r - 1, 1);
  const int left = obs->tlscs.count();
  // The selection stays on the same row, which now holds the next telescope. Deleting row 3 of 3
  // moves it to row 2, and deleting the last remaining one gives row 1.
  tlscTbl.Refresh(left < r ? (left < 1 ? 1 : left) : r);
  modified = 1;
  ShowTelescope(left ? tlscTbl.getSelectRect().anchorRow : -1);
}

void AMPage1::ShowTelescope(int row) {
  if (!obs) return;
  // Turns the table's row from 1 into an index from 0; a row outside the list gives -1, meaning no
  // telescope.
  current = row >= 1 && row <= obs->tlscs.count() ? row - 1 : -1;
  const AMTlscItem* t = current >= 0 ? &obs->tlscs(current) : nullptr;
  auto enable = [this](int id, bool on) {
    // A control missing from the dialog is passed over.
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // The orbit controls have no use for a ground telescope or an empty choice, so they are disabled
  // and cleared.
  if (!t || t->ground) {
    for (int id : {IDC_USE_ORBFILE, IDC_ORBFILE, IDC_ORBFILE_BROWSE, IDC_ORB_PAR}) enable(id, false);
    CheckDlgButton(IDC_USE_ORBFILE, BST_UNCHECKED);
    SetDlgItemText(IDC_ORBFILE, "");
  } else {
    enable(IDC_USE_ORBFILE, true);
    CheckDlgButton(IDC_USE_ORBFILE, t->useOrbFile ? BST_CHECKED : BST_UNCHECKED);
    // An orbit file and orbital elements exclude each other: with useOrbFile set, the path and its
    // browse button are active, otherwise the elements button is.
    enable(IDC_ORBFILE, t->useOrbFile != 0);
    enable(IDC_ORBFILE_BROWSE, t->useOrbFile != 0);
    enable(IDC_ORB_PAR, t->useOrbFile == 0);
    SetDlgItemText(IDC_ORBFILE, t->orbFile);
  }
  enable(IDC_TLSC_DELETE, obs->tlscs.count() > 0);
}

void AMPage1::OnUseOrbFile() {
  if (!obs) return;
  const bool on = IsDlgButtonChecked(IDC_USE_ORBFILE) == BST_CHECKED;
  if (current >= 0 && current < obs->tlscs.count()) obs->tlscs(current).useOrbFile = on ? 1 : 0;
  modified = 1;
  // The same switching as in ShowTelescope. The stored path is kept, so ticking the box again
  // brings it back into use.
  for (int id : {IDC_ORBFILE, IDC_ORBFILE_BROWSE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  if (CWnd* w = GetDlgItem(IDC_ORB_PAR)) w->EnableWindow(!on);
}

bool AMPage1::PathFits(const CString& path) {
  // The observation file keeps paths of at most 127 characters; a cut one would name another file.
  if (path.GetLength() <= skysim::kPathChars) return true;
  CString text;
  text.Format("The path is longer than %d characters:\n%s", skysim::kPathChars, path.GetString());
  AfxMessageBox(text, MB_OK);
  return false;
}

void AMPage1::OnOrbFile() {
  if (!obs || current < 0 || current >= obs->tlscs.count()) return;
  AMTlscItem& t = obs->tlscs(current);
  // A working copy, so a cancelled dialog or a path that is too long leaves the telescope's file
  // as it was.
  CString path = t.orbFile;
  if (!fnFileDialog1(path, "Orbit file (*.org)|*.org", "Input orbit file", false, "org", 4100)) return;
  if (!PathFits(path)) return;
  t.orbFile = path;
  modified = 1;
  SetDlgItemText(IDC_ORBFILE, t.orbFile);
}

void AMPage1::OnOrbPar() {
  if (!obs || current < 0 || current >= obs->tlscs.count()) return;
  AMOrbitalParDlg dlg(obs->tlscs(current).par, this);
  dlg.DoModal();
}

void AMPage1::OnProductKind() {
  // With nothing selected the control returns -1, which counts as mode 0.
  stokesTbl.SetMode(SendDlgItemMessage(IDC_PRODUCT_KIND, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0);
}

void AMPage1::OnZidBrowse() {
  if (!obs) return;
  const CString folder = getfPath(obs->zidPath);
  CFileDialog dlg(FALSE, "*.zid", folder + "*.zid", OFN_HIDEREADONLY, kZidFilter, this);
  if (dlg.DoModal() == IDOK && PathFits(dlg.GetPathName())) {
    const CString path = dlg.GetPathName();
    if (path != obs->zidPath) {
      obs->zidPath = path;
      modified = 1;
    }
  }
  // Shows the stored path again, whether or not it was changed.
  ShowZidPath();
}

// Stops at the first failed check with a message and returns 0. The counts come first, then the
// intervals and then the coordinates, so the later steps have something to work on.
int AMPage1::Create() {
  if (!obs) return 0;
  if (obs->tlscs.count() < 2) return AfxMessageBox(IDS_FEW_TLSC, MB_OK), 0;
  if (obs->times.count() < 1) return AfxMessageBox(IDS_NO_INTERVALS, MB_OK), 0;
  if (obs->products.count() < 1) return AfxMessageBox(IDS_NO_PRODUCTS, MB_OK), 0;
  obs->times.Sort();
  // Sorted together with the schedule because QuerySaveObs compares the two by position; otherwise
  // the new order alone would look like an unsaved change.
  saved.Sort();
  // The rows must match the sorted schedule before the loop selects a bad one by its number.
  timeTbl.Refresh(timeTbl.getSelectRect().anchorRow);
  for (int i = 1; i <= obs->times.count(); ++i) {
    const AMTimeItem& t = obs->times(i - 1);
    int col = 0;
    // Setup numbers in the schedule count from 1: with 2 setups, 1 and 2 pass while 0 and 3 are
    // refused.
    if (t.freqSetup > obs->freq.setups() || t.freqSetup < 1) {
      AfxMessageBox(IDS_BAD_FREQ_ID, MB_OK);
      col = 3;
    } else if (t.stop < t.start) {
      AfxMessageBox(IDS_START_AFTER_STOP, MB_OK);
      col = 2;
    }
    if (col) {
      // Puts the user on the offending cell of the first bad interval. An interval whose start
      // equals its stop passes these checks.
      timeTbl.SetSelectOneCell(i, col);
      timeTbl.SetFocus();
      return 0;
    }
  }
  double ra = 0, dec = 0;
  // Read from the fields once more, since the change handlers skip unreadable text and obs could
  // still hold an older value than the one on screen.
  if (!ReadRA(ra)) return AfxMessageBox("Invalid Right ascension.", MB_OK), 0;
  if (!ReadDec(dec)) return AfxMessageBox("Invalid Declination.", MB_OK), 0;
  obs->source.ra = ra;
  obs->source.dec = dec;
  AMCreateUVPaneDlg dlg(obs, &catalogue, this);
  return dlg.DoModal() == IDOK ? 1 : 0;
}

void AMPage1::OnCreate() { Create(); }
