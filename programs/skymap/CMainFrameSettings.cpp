// The settings profile: the working context written when the frame closes and read while it is created, in
// "qelimage.ini" and the side file "qelimage.bin" beside it.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <colour/APalette.h>
#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/CWinApp.h>
#include <platcore/files.h>
#include <platcore/profile.h>
#include <zid/AUVXFile.h>

#include "CMainFrame.h"
#include "res/resource.h"

namespace {

// Stands in the first four bytes of the side file; ReadSideFile refuses a file that begins with
// another value.
constexpr int32_t kSideFileMark = 1000;
constexpr const char* kSideFileName = "qelimage.bin";

CString section(const char* part) { return CString(CMainFrame::kSection) + "-" + part; }

int readInt(const char* sect, const char* key, int def) { return (int)AfxGetApp()->GetProfileInt(sect, key, def); }
void writeInt(const char* sect, const char* key, int v) { AfxGetApp()->WriteProfileInt(sect, key, v); }
CString readString(const char* sect, const char* key, const char* def = "") {
  return AfxGetApp()->GetProfileString(sect, key, def);
}
void writeString(const char* sect, const char* key, const CString& v) { AfxGetApp()->WriteProfileString(sect, key, v); }

// A whole number in the text (blanks around it allowed), else `fallback`.
int textInt(const CString& text, int fallback) {
  const char* s = text.GetString();
  char* end = nullptr;
  long v = strtol(s, &end, 10);
  // strtol did not move, so there was no number. After a number only blanks and tabs may follow:
  // "8 " gives 8, "8x" gives the fallback.
  if (end == s) return fallback;
  while (*end == ' ' || *end == '\t') ++end;
  return *end ? fallback : (int)v;
}

CString windowText(CWnd& w) {
  CString s;
  if (w.m_hWnd) w.GetWindowText(s);
  return s;
}

// A transfer function's points "prefix%d" = "%G,%G".
void writePoints(const char* sect, const char* countKey, const char* prefix, const APoint<double>* pts, int n) {
  writeInt(sect, countKey, n);
  for (int i = 0; i < n; ++i) {
    char key[32], value[64];
    snprintf(key, sizeof key, "%s%d", prefix, i);
    // %G keeps six significant digits, so a point with more digits comes back rounded.
    snprintf(value, sizeof value, "%G,%G", pts[i].x, pts[i].y);
    writeString(sect, key, value);
  }
}

// The stored points when every one of them reads, and their count (2 to 64); 0 leaves the function as it is.
int readPoints(const char* sect, const char* countKey, const char* prefix, APoint<double>* pts) {
  const int n = readInt(sect, countKey, -1);
  // A function needs at least two points, and the upper bound keeps the loop inside the caller's
  // array of kMaxPoints. An absent count reads as -1 and ends here too.
  if (n <= 1 || n > AAxisLevelOP::kMaxPoints) return 0;
  for (int i = 0; i < n; ++i) {
    char key[32];
    snprintf(key, sizeof key, "%s%d", prefix, i);
    CString v = readString(sect, key);
    double x = 0, y = 0;
    // One bad point rejects the whole set. Points before it are already in the caller's array, so
    // the array may be used only when the result is not 0.
    if (v.IsEmpty() || sscanf(v.GetString(), "%lG,%lG", &x, &y) != 2) return 0;
    pts[i] = APoint<double>(x, y);
  }
  return n;
}

}  // namespace

// Places the side file in the folder of the profile, or in the program's folder when the profile
// name has none. Writing and reading are mapped by different functions, so the caller must say
// which it needs.
CString CMainFrame::SettingsSideFile(bool forWriting) {
  CWinApp* app = AfxGetApp();
  CString profile = app && app->m_pszProfileName ? CString(app->m_pszProfileName) : getExePath() + "qelimage.ini";
  CString folder = getfPath(profile);
  if (folder.IsEmpty()) folder = getExePath();
  CString side = folder + kSideFileName;
  return forWriting ? plat::ProfileWritePath(side) : plat::ProfileReadPath(side);
}

int CMainFrame::StoredAngle() const {
  // The angle is stored in hundredths as an integer: 12.34 becomes 1234, and LoadSettings
  // multiplies by 0.01. The limit of 2e7 keeps the product at 2e9 or less, below the int maximum
  // of 2147483647. Text that is no finite number in that range is stored as 0.
  double angle = 0;
  if (!IsSimpleFloatParse(windowText(const_cast<CEdit&>(m_edAngle)), angle) || !std::isfinite(angle) ||
      std::fabs(angle) > 2e7)
    return 0;
  return (int)std::lround(angle * 100);
}

int CMainFrame::StoredLevelCount() const {
  // Unlike GetContourCount this never asks the user: while saving, unreadable text or a value
  // outside 1 to 32 simply becomes 8.
  const int n = textInt(windowText(const_cast<CEdit&>(m_edLevels)), 8);
  return n >= 1 && n <= 32 ? n : 8;
}

void CMainFrame::SetColorTypeImage() {
  if (!m_wndMapBar.m_hWnd) return;
  UINT id = 0, style = 0;
  int image = 0;
  const int color = m_wndMapBar.CommandToIndex(ID_COLOR_MAP), contour = m_wndMapBar.CommandToIndex(ID_CONTOUR_MAP);
  if (color >= 0) {
    // The id and style are read first and handed back unchanged, so that only the image differs. A
    // button not on the bar has index -1 and is skipped.
    m_wndMapBar.GetButtonInfo(color, id, style, image);
    m_wndMapBar.SetButtonInfo(color, id, style, m_nColorType == 0 ? kGreyMapImage : m_nColorMapImage);
  }
  if (contour >= 0) {
    m_wndMapBar.GetButtonInfo(contour, id, style, image);
    m_wndMapBar.SetButtonInfo(contour, id, style, m_nLevelType != 0 ? kColourLevelsImage : m_nContourMapImage);
  }
}

void CMainFrame::SaveSettings() {
  writeInt(section("ANGLE"), "Angle", StoredAngle());
  writeInt(section("COLORTYPE"), "Color type", m_nColorType);
  writeInt(section("LEVELTYPE"), "Level type", m_nLevelType);

  const CString nc = section("NCONTOUR");
  const int levels = StoredLevelCount();
  writeInt(nc, "NContour", levels);
  m_LevelOP.SetPlusLevels(levels);
  writePoints(nc, "NContourFN", "pt", m_LevelOP.GetFunc(), m_LevelOP.GetFuncPts());
  writeString(nc, "Pal name", GetGlobalPaletteName());
  writePoints(nc, "NColorFN", "pal pt", m_ColorOP.GetFunc(), m_ColorOP.GetFuncPts());

  writeString(section("PATHS"), "FITS path", m_strFitsFolder);

  const CString dir = section("DIR");
  writeInt(dir, "nDirs", (int)m_arrDirs.size());
  // The entries are written as dir0, dir1 and so on in list order, oldest first. LoadSettings
  // relies on that order when it falls back to the last entry as the newest.
  for (size_t i = 0; i < m_arrDirs.size(); ++i) writeString(dir, "dir" + toStr((int)i, "%d"), m_arrDirs[i]);
  writeString(dir, "currentDir", m_strWorkFolder);

  const CString zid = section("ZID");
  writeInt(zid, "nZID", (int)m_arrZIDs.size());
  for (size_t i = 0; i < m_arrZIDs.size(); ++i) writeString(zid, "zid" + toStr((int)i, "%d"), m_arrZIDs[i]);
  writeString(zid, "currentZID", m_strZIDFile);

  // Source and selector are stored as rows, which mean something only together with the stored
  // current file; LoadSettings therefore restores them for that file alone.
  writeInt(section("SOURCE"), "currentSrc", m_nSource);
  writeInt(section("SOURCE"), "Frequemcy selector", m_nFreqSel);
  writeInt(section("SELECTMAP"), "currentMap", m_wndTree.m_hWnd ? m_wndTree.GetSelection() : -1);
  writeInt("VIS", "Type", m_cbVisPart.m_hWnd ? m_cbVisPart.GetCurSel() : 0);
  writeInt("VIS", "vs.", m_cbGraphType.m_hWnd ? m_cbGraphType.GetCurSel() : 0);

  WriteSideFile();
}

int CMainFrame::WriteSideFile() {
  // a scratch file replaces the old one only when it was written and closed whole
  const CString target = SettingsSideFile(true);
  AFile out;
  CString scratch;
  // Until the rename the old side file is untouched, so a failure at any earlier step keeps the
  // previous settings.
  if (!OpenScratchFile(target, out, scratch)) return 0;
  int ok = out.Write(&kSideFileMark, 4) && StoreSideRecords(out);
  // Close is checked because buffered data may fail to reach the disk only then. It also has to
  // come before the rename.
  if (!out.Close()) ok = 0;
  if (ok && plat::renameFile(scratch, target) != 0) ok = 0;
  // Covers a failed write, close or rename, so no scratch file is left behind.
  if (!ok) plat::removeFile(scratch);
  return ok;
}

// The records follow one another in a fixed order, which LoadSideRecords must repeat exactly. A
// failure in the first stops the second.
int CMainFrame::StoreSideRecords(ABFile& f) const { return m_VisParam.Store(f) && m_MMPar.Store(f) ? 1 : 0; }

int CMainFrame::LoadSideRecords(ABFile& f) { return m_VisParam.Load(f) && m_MMPar.Load(f) ? 1 : 0; }

int CMainFrame::ReadSideFile() {
  AFile in;
  if (!in.Open(SettingsSideFile(false), 0)) return 0;
  int32_t mark = 0;
  // A short or foreign file is refused here, before either parameter object is touched.
  if (!in.ReadL(&mark, 4) || mark != kSideFileMark) return 0;
  return LoadSideRecords(in);
}

// Restores the settings in an order that the selecting methods impose. The folder comes before the
// stored map, since choosing a folder rebuilds the tree; the ZID file comes before the source,
// since choosing a file resets it to the first; the side file comes last. Values that are absent
// fall back to the defaults given here.
void CMainFrame::LoadSettings() {
  // 1-2: the UV-plane bar
  const int type = readInt("VIS", "Type", 0), vs = readInt("VIS", "vs.", 0);
  if (m_cbVisPart.m_hWnd) m_cbVisPart.SetCurSel(type);
  if (m_cbGraphType.m_hWnd) m_cbGraphType.SetCurSel(vs);
  if (m_edAngle.m_hWnd) {
    // The angle box is enabled only for entry 3 of the graph type combo.
    m_edAngle.EnableWindow(vs == 3);
    m_edAngle.SetWindowText(valToStr(readInt(section("ANGLE"), "Angle", 0) * 0.01));
  }

  // 3-4: the map bar
  m_nColorType = readInt(section("COLORTYPE"), "Color type", 1);
  m_nLevelType = readInt(section("LEVELTYPE"), "Level type", 0);
  SetColorTypeImage();
  const CString nc = section("NCONTOUR");
  int levels = readInt(nc, "NContour", -1);
  if (levels < 0 || levels > 32) levels = 8;
  if (m_edLevels.m_hWnd) m_edLevels.SetWindowText(toStr(levels, "%d"));
  m_LevelOP.SetPlusLevels(levels);

  // 5-7: the transfer functions and the palette
  APoint<double> pts[AAxisLevelOP::kMaxPoints];
  if (int n = readPoints(nc, "NContourFN", "pt", pts)) m_LevelOP.SetFunc(pts, n);
  const CString pal = readString(nc, "Pal name", "defpal.pal");
  // A palette that is already the global one is not loaded again.
  if (!pal.IsEmpty() && pal != getExePath() + "defpal.pal" && pal != GetGlobalPaletteName()) LoadPalette(pal);
  if (int n = readPoints(nc, "NColorFN", "pal pt", pts)) m_ColorOP.SetFunc(pts, n);

  // 8
  m_strFitsFolder = readString(section("PATHS"), "FITS path", getExePath());

  // 9: work folders, stored without a test
  const CString dir = section("DIR");
  m_arrDirs.clear();
  for (int i = 0, n = readInt(dir, "nDirs", 0); i < n; ++i) {
    CString d = readString(dir, "dir" + toStr(i, "%d"));
    if (!d.IsEmpty()) m_arrDirs.push_back(d);
  }
  FillDirCombo();
  CString current = readString(dir, "currentDir");
  // If the stored folder is not in the list, the newest listed one is taken. With an empty list no
  // folder is selected.
  if (indexOf(m_arrDirs, current) < 0) current = m_arrDirs.empty() ? CString() : m_arrDirs.back();
  if (!current.IsEmpty()) SelectWorkFolder(current);

  // 10: the stored map
  const int map = readInt(section("SELECTMAP"), "currentMap", -1);
  // Works only after SelectWorkFolder has filled the tree. Codes of 0 and below are not restored.
  if (map > 0 && m_wndTree.m_hWnd) m_wndTree.SelectCode(map);

  // 11: ZID files that still open
  const CString zid = section("ZID");
  m_arrZIDs.clear();
  for (int i = 0, n = readInt(zid, "nZID", 0); i < n; ++i) {
    CString p = readString(zid, "zid" + toStr(i, "%d"));
    AUVXFile file;
    // Each file is opened as a test. One that fails drops out of the list and so also out of the
    // profile at the next save.
    if (!p.IsEmpty() && file.Open(p, 0)) m_arrZIDs.push_back(p);
  }
  FillZIDCombo();
  const CString storedZID = readString(zid, "currentZID");
  const bool found = indexOf(m_arrZIDs, storedZID) >= 0;
  current = found ? storedZID : (m_arrZIDs.empty() ? CString() : m_arrZIDs.back());
  if (!current.IsEmpty()) SelectZIDFile(current);

  // 12: the source, its selector and the side file, only for the stored file
  if (!found || m_strZIDFile != storedZID) return;
  const int src = readInt(section("SOURCE"), "currentSrc", -1);
  if (src >= 0 && m_pSources && src < m_pSources->count()) {
    // SelectSource moves the combo only when it reloads the list, so the row is set here. The
    // file's first source is already chosen, hence the switch only for another one.
    if (m_cbSource.m_hWnd) m_cbSource.SetCurSel(src);
    if (src != m_nSource) SelectSource(src);
    const int sel = readInt(section("SOURCE"), "Frequemcy selector", 0);
    if (m_pFreqSels && sel >= 0 && sel < m_pFreqSels->count()) {
      // Must follow SelectSource, because refilling the selectors sets m_nFreqSel back to 0.
      m_nFreqSel = sel;
      if (m_cbFreqSel.m_hWnd) m_cbFreqSel.SetCurSel(sel);
    }
  }
  // Stays last: selecting the file and the source clears parts of m_VisParam and m_MMPar, which
  // would wipe what is loaded here.
  ReadSideFile();
}
