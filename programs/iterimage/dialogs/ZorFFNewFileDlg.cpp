/*
 * Edits a private copy of a project, m_project, in which a caller finds the result after OK.
 * LoadZID, reached from the ZID browser or after a FITS conversion, replaces the sources, paths
 * and prefix together and then calls BuildWindows, which ends in SelectSource. The group and
 * baseline windows work directly on the current source's item, so they must be handed new pointers
 * whenever the source list or the current row changes. The products window holds its own marks,
 * which OnOK collects before deriving the Stokes mixes. Much of the code tests for a window handle
 * first, so loading and checking also run on a dialog that was never shown.
 */
#include "dialogs/ZorFFNewFileDlg.h"

#include <memory>
#include <vector>

#include <colour/HLS.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <import/ToolEntries.h>
#include <platcore/uihooks.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDTransform.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(ZorFFNewFileDlg, CDialog)
  ON_BN_CLICKED(IDC_NF_BROWSE_ZID, OnBrowseZID)
  ON_BN_CLICKED(IDC_NF_FROM_FITS, OnFromFITS)
  ON_BN_CLICKED(IDC_NF_BROWSE_FOLDER, OnBrowseFolder)
  ON_BN_CLICKED(IDC_NF_AS_SOURCE, OnAsSource)
  ON_BN_CLICKED(IDC_NF_APPLY_ALL, OnApplyAll)
  ON_BN_CLICKED(IDC_NF_DEFAULT, OnDefault)
END_MESSAGE_MAP()

namespace {

const char* const kZIDFilter = "Qel files (*.ZID)|*.zid|All files (*.*)|*.*||";

}  // namespace

ZorFFNewFileDlg::ZorFFNewFileDlg(const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD_NEW_PARAMETERS, parent), m_project(project), m_defFolder(getExePath()) {}

// With the extension dropped by getfName, an input named 3C84.zid proposes "3C84_SC".
CString ZorFFNewFileDlg::ProposedPrefix(const CString& zidPath) { return getfName(zidPath) + "_SC"; }

void ZorFFNewFileDlg::Enable(int id, bool on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

BOOL ZorFFNewFileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The full size must be taken before Shrink changes the window, because Grow restores exactly
  // this rectangle's width and height.
  GetWindowRect(&m_fullRect);
  const COLORREF back = HLS_TRANSFORM(::GetSysColor(COLOR_BTNFACE), 50, 0);
  m_zidText.SubclassDlgItem(IDC_NF_ZID, this);
  m_folderText.SubclassDlgItem(IDC_NF_FOLDER, this);
  m_zidText.SetBkColor(back);
  m_folderText.SetBkColor(back);
  // A project that already has sources opens at full size with its controls enabled. An empty one
  // opens shrunk, and LoadZID later grows it and enables the same three controls.
  if (m_project.params.count() > 0) {
    m_current = 0;
    BuildWindows();
    ShowSourceWindows();
    Enable(IDC_NF_BROWSE_FOLDER, true);
    Enable(IDOK, true);
    Enable(IDC_NF_PREFIX, true);
  } else {
    Shrink();
  }
  ShowPaths();
  SetDlgItemText(IDC_NF_PREFIX, m_project.prefix);
  return TRUE;
}

void ZorFFNewFileDlg::ShowPaths() {
  if (!GetSafeHwnd()) return;
  m_zidText.SetWindowText(" " + m_project.zidPath);
  m_folderText.SetWindowText(" " + m_project.workFolder);
}

// Cuts the dialog off 8 pixels below the folder button. Both values are screen coordinates, so
// with a dialog top of 100 and a button bottom of 260 the new height is 260 + 8 - 100 = 168. If
// the button is absent the size and m_shrunk stay as they are.
void ZorFFNewFileDlg::Shrink() {
  CRect line;
  if (CWnd* w = GetDlgItem(IDC_NF_BROWSE_FOLDER)) w->GetWindowRect(&line);
  else return;
  SetWindowPos(nullptr, 0, 0, m_fullRect.Width(), line.bottom + 8 - m_fullRect.top, SWP_NOMOVE | SWP_NOZORDER);
  m_shrunk = 1;
}

// Does nothing unless Shrink took effect, so loading a second file neither resizes nor recentres
// the dialog.
void ZorFFNewFileDlg::Grow() {
  if (!m_shrunk) return;
  SetWindowPos(nullptr, 0, 0, m_fullRect.Width(), m_fullRect.Height(), SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  m_shrunk = 0;
}

// Safe to repeat: each window is made on the first pass and only reconstructed on later ones,
// after its data source has been set again. The group and baseline windows are left to
// SelectSource, which needs a valid m_current.
void ZorFFNewFileDlg::BuildWindows() {
  if (!GetSafeHwnd()) return;
  m_sources.SetProject(&m_project);
  m_sources.onCheck = [this](int row) {
    m_current = row;
    ShowSourceWindows();
  };
  m_sources.onRow = [this](int row) { SelectSource(row); };
  if (!m_sources.GetSafeHwnd()) m_sources.UpDateControl("", this, IDC_NF_SOURCES, WS_CHILD | WS_VISIBLE | WS_BORDER);
  else m_sources.ReConstruct(m_sources.getSelectRect());
  m_products.SetParameters(m_project.params.products, m_project.params.stokes);
  if (!m_products.GetSafeHwnd()) m_products.UpDateControl("", this, IDC_NF_PRODUCTS, WS_CHILD | WS_VISIBLE);
  else m_products.ReConstruct(ASelectRect{1, 1, 1, 1});
  SelectSource(m_current);
}

void ZorFFNewFileDlg::SelectSource(int row) {
  if (row < 0 || row >= m_project.params.count()) return;
  m_current = row;
  ZorFFParItem& item = m_project.params(row);
  // Both windows get pointers into the item, and OnOK reads the item without copying anything back
  // from them. Replacing m_project.params or this item therefore has to be followed by another
  // SelectSource.
  m_groups.SetParameters(&item.groups);
  m_baselines.SetParameters(&item.baselines, &m_project.params.antennas);
  if (GetSafeHwnd()) {
    if (!m_groups.GetSafeHwnd()) m_groups.UpDateControl("", this, IDC_NF_GROUPS, WS_CHILD | WS_VISIBLE);
    else m_groups.ReConstruct();
    if (!m_baselines.GetSafeHwnd()) m_baselines.UpDateControl("", this, IDC_NF_BASELINES, WS_CHILD | WS_VISIBLE);
    else m_baselines.ReConstruct(ASelectRect{1, 1, 1, 1});
  }
  ShowSourceWindows();
}

// A source that does not take part has its group and baseline windows hidden and its buttons
// disabled. Copying to the others also needs at least two sources.
void ZorFFNewFileDlg::ShowSourceWindows() {
  if (m_current < 0 || m_current >= m_project.params.count()) return;
  const bool on = m_project.params(m_current).selected != 0;
  if (m_groups.GetSafeHwnd()) m_groups.ShowWindow(on ? SW_SHOW : SW_HIDE);
  if (m_baselines.GetSafeHwnd()) m_baselines.ShowWindow(on ? SW_SHOW : SW_HIDE);
  Enable(IDC_NF_APPLY_ALL, on && m_project.params.count() > 1);
  Enable(IDC_NF_DEFAULT, on);
}

int ZorFFNewFileDlg::LoadZID(const CString& path) {
  AUVXFile f;
  if (!zid::OpenForReading(f, path)) return 0;
  // The sources are built in a local array, so a file that fails to open, fails to rebuild or has
  // no source leaves the current project untouched.
  ZorFFParArray params;
  if (!params.Rebuild(f) || params.count() < 1) return 0;
  Grow();
  m_project.params = params;
  m_project.zidPath = path;
  m_project.workFolder = getfPath(path);
  m_project.prefix = ProposedPrefix(path);
  // The old row may not exist in the new file. It is reset before BuildWindows, which passes it to
  // SelectSource.
  m_current = 0;
  BuildWindows();
  if (GetSafeHwnd()) {
    SetDlgItemText(IDC_NF_PREFIX, m_project.prefix);
    Enable(IDC_NF_PREFIX, true);
    Enable(IDC_NF_BROWSE_FOLDER, true);
    Enable(IDOK, true);
    m_zidText.SetWindowText("  " + m_project.zidPath);
    m_folderText.SetWindowText("  " + m_project.workFolder);
  }
  return 1;
}

void ZorFFNewFileDlg::OnBrowseZID() {
  CString path = m_project.zidPath.IsEmpty() ? m_defFolder + ".zid" : getfPath(m_project.zidPath) + "*.zid";
  if (fnFileDialog1(path, kZIDFilter, "", true, "zid", 0)) LoadZID(path);
}

void ZorFFNewFileDlg::OnFromFITS() {
  CString path = ".fts";
  if (!fnFileDialog1(path, "FITS files (*.FTS,*.FITS,*.UVF,*.UVFITS)|*.fts;*.fits;*.uvf;*.uvfits", "Open FITS file",
                     true, "fts", 4100))
    return;
  // The converter writes the path of the ZID file it made into this buffer, and only a result of 1
  // goes on to LoadZID.
  std::vector<char> out(kConvertPathRoom, 0);
  if (Convert_FITS_ZID(path, out.data(), nullptr) == 1) {
    // Forces a terminator into the last byte, so that building the string cannot run past the
    // buffer.
    out.back() = 0;
    LoadZID(CString(out.data()));
  }
}

void ZorFFNewFileDlg::OnBrowseFolder() {
  // The browser works on a copy, so cancelling keeps the project's folder.
  CString folder = m_project.workFolder;
  if (!BrowseForFolder(this, folder, m_project.workFolder, "Select working directory:")) return;
  m_project.workFolder = folder;
  m_folderText.SetWindowText("  " + folder);
}

void ZorFFNewFileDlg::OnAsSource() {
  if (m_current < 0 || m_current >= m_project.params.count()) return;
  m_project.prefix = m_project.params(m_current).Name() + "_SC";
  if (GetSafeHwnd()) SetDlgItemText(IDC_NF_PREFIX, m_project.prefix);
}

// Frequency groups are replaced whole, but of the baselines only the flag is carried over, and
// only where the target has the same baseline. If the current source has 1-2 and the target has
// 1-2 and 1-3, the flag of 1-2 is copied and 1-3 keeps its own. Whether a target takes part is not
// changed.
void ZorFFNewFileDlg::OnApplyAll() {
  if (m_current < 0 || m_current >= m_project.params.count()) return;
  const ZorFFParItem& from = m_project.params(m_current);
  for (int s = 0; s < m_project.params.count(); ++s) {
    if (s == m_current) continue;
    ZorFFParItem& to = m_project.params(s);
    to.groups = from.groups;
    for (int k = 0; k < from.baselines.count(); ++k) {
      int at = 0;
      if (to.baselines.hasBase(from.baselines(k), at)) to.baselines(at).flag = from.baselines(k).flag;
    }
  }
}

void ZorFFNewFileDlg::OnDefault() {
  if (m_current < 0 || m_current >= m_project.params.count()) return;
  AUVXFile f;
  if (!zid::OpenForReading(f, m_project.zidPath)) {
    AfxMessageBox("OnDefault zid");
    return;
  }
  // The file is read again into a separate array, so only the current source loses its edits.
  ZorFFParArray fresh;
  if (!fresh.Build(f)) return;
  const int n = m_project.params(m_current).Number();
  // The source is looked up by its number and not by its row, so the result does not depend on
  // both arrays having the same order.
  const int k = fresh.FindSource(n);
  if (k < 0) return;
  m_project.params(m_current) = fresh(k);
  // The fresh item brings its own selected value. It is set to 1 so that the source still takes
  // part and its windows stay visible.
  m_project.params(m_current).selected = 1;
  // Hands the replaced item's groups and baselines to the windows and redraws them.
  SelectSource(m_current);
}

void ZorFFNewFileDlg::OnOK() {
  CString prefix;
  // Without a window the prefix already in the project is checked instead of the edit field.
  if (GetSafeHwnd()) GetDlgItemText(IDC_NF_PREFIX, prefix);
  else prefix = m_project.prefix;
  prefix.Trim();
  if (prefix.IsEmpty()) {
    AfxMessageBox("Prefix empty");
    return;
  }
  m_project.prefix = prefix;
  if (m_products.GetSafeHwnd() && !m_products.IsValidClose(1)) return;
  if (m_products.GetSafeHwnd()) {
    // The returned array belongs to this function and is freed at the end of the block. When none
    // is returned the project keeps its previous products.
    std::unique_ptr<AArray<AStokesMix>> marked(m_products.GetMarkStokes());
    if (marked) m_project.params.products = *marked;
  }
  AUVXStokes codes;
  // The mixes are derived anew from the products on each OK. The count starts at 0 and the loop
  // stops at 8 codes, so further products do not enter the list.
  codes.nStokes = 0;
  for (int i = 0; i < m_project.params.products.count() && i < 8; ++i)
    codes.codes[codes.nStokes++] = (int16_t)m_project.params.products(i).GetStokesID();
  toListMixRL(codes, m_project.params.mixes);
  if (m_project.params.mixes.count() < 1) {
    AfxMessageBox("Stokes Err. < 1");
    return;
  }
  if (m_project.params.count() < 1) {
    AfxMessageBox("source");
    return;
  }
  int selected = 0;
  for (int s = 0; s < m_project.params.count(); ++s) {
    ZorFFParItem& item = m_project.params(s);
    // Sources that do not take part are skipped, so missing groups there do not hold up OK.
    if (!item.selected) continue;
    ++selected;
    if (item.Groups() < 1) {
      // Table rows count from 1 below the header, so source 0 is at row 1.
      if (m_sources.GetSafeHwnd()) m_sources.SetSelectOneCell(s + 1, 1);
      m_current = s;
      AfxMessageBox("freq");
      return;
    }
    bool used = false;
    for (int k = 0; k < item.baselines.count(); ++k) used = used || item.baselines(k).flag == 0;
    if (!used) {
      if (m_sources.GetSafeHwnd()) m_sources.SetSelectOneCell(s + 1, 1);
      AfxMessageBox("baseline");
    }
  }
  if (!selected) {
    AfxMessageBox("source");
    return;
  }
  if (GetSafeHwnd()) EndDialog(IDOK);
}
