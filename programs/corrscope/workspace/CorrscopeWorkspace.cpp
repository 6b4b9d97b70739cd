/*
 * Keeps the list of opened files, the current one, and the tables read for the selected source.
 * Each call that needs table data opens the file itself and copies the tables into members, so no
 * file stays open between calls. OpenZidFile and Load both end in SelectSource, which rebuilds
 * these members together. Save and Load use the same profile keys, and the watch compares the file
 * on disk with the stamp kept at opening.
 */
#include "workspace/CorrscopeWorkspace.h"

#include <sys/stat.h>

#include <platcore/paths.h>
#include <platcore/profile.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

namespace corrscope {

// Seconds and nanoseconds are joined into one number: 5 s and 20 ns give 5000000020. On failure
// the stamp is left as it was, so a fresh one keeps -1 in both fields.
bool ReadFileStamp(const CString& path, FileStamp& stamp) {
  struct stat st;
  if (::stat(path, &st) != 0) return false;
  stamp.mtime = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
  stamp.size = (int64_t)st.st_size;
  return true;
}

// When the user's name cannot be had, the buffer is cleared and the prefix alone is the result.
CString CorrscopeWorkspace::SectionPrefix() {
  char name[257] = {};
  DWORD size = sizeof(name);
  if (!GetUserName(name, &size)) name[0] = 0;
  return CString("CORRSCOPE_") + name;
}

int CorrscopeWorkspace::OpenZidFile(const CString& path) {
  // The stamp is taken before the file is read: a write that lands in between then shows up as a
  // change later instead of being missed.
  FileStamp stamp;
  ReadFileStamp(path, stamp);
  {
    AUVXFile f;
    if (path.IsEmpty() || !f.Open(path, 0)) {
      error = "Can`t open file: " + path;
      return 0;
    }
  }
  bool listed = false;
  // The text is compared exactly, so two spellings of one file make two entries. Opening a listed
  // file again keeps its place in the list.
  for (const CString& p : files_) listed = listed || p == path;
  if (!listed) files_.push_back(path);
  current_ = path;
  stamp_ = stamp;
  SelectSource(-1);
  return 1;
}

namespace {

// The table of the code, or null; the caller deletes it.
AUVXTable* table(AUVXFile& f, const char* code) { return f.GetTable(code); }

}  // namespace

// An index of 0 or more refers to the source list already held; only a negative one reads it
// again. With 3 sources, index 5 returns 0, and the source is then -1 with the tables emptied.
int CorrscopeWorkspace::SelectSource(int index) {
  AUVXFile f;
  if (current_.IsEmpty() || !f.Open(current_, 0)) return 0;
  if (index < 0) {
    // Emptied first, so that a file without an "SU" table does not keep the sources of the
    // previous file.
    sources_ = AUVXSources();
    if (AUVXTable* su = table(f, "SU")) {
      sources_.Init(*su);
      delete su;
    }
    index = 0;
  }
  if (index >= sources_.count()) {
    // A file without sources becomes current with empty tables.
    source_ = -1;
    stokes_ = AUVXStokes(f);
    fq_ = AUVXFqTbl();
    baselines_ = ABaseLine(0, 64);
    antennas_ = AUVXAntenns();
    return sources_.count() == 0 ? 1 : 0;
  }
  source_ = index;
  stokes_ = AUVXStokes(f);
  // Setups and baselines are picked by the source's ID, not by its position in the list.
  const int id = sources_(index).ID;
  fq_.Init(f, id);
  baselines_ = ABaseLine(0, 64);
  if (AUVXTable* bl = table(f, "BL")) {
    AUVXBaseLines all(*bl);
    baselines_.Init(all, id);
    baselines_.deleteUnMarkItem();
    delete bl;
  }
  antennas_ = AUVXAntenns();
  if (AUVXTable* an = table(f, "AN")) {
    antennas_.Init(*an);
    delete an;
  }
  return 1;
}

// The combo runs in reverse order: with 3 files and the first one current, the result is 3 - 1 - 0
// = 2.
int CorrscopeWorkspace::ComboIndex() const {
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i] == current_) return (int)(files_.size() - 1 - i);
  return -1;
}

CString CorrscopeWorkspace::Title() const {
  if (current_.IsEmpty()) return CString();
  CString name = source_ >= 0 ? CString(sources_(source_).name) : CString();
  name.TrimRight();
  return name + " - QelCorrscope (" + current_ + ")";
}

namespace {

// A missing key reads as an empty string; a value longer than the buffer is cut.
CString readString(const CString& ini, const CString& section, const char* key) {
  char buf[4096] = {};
  GetPrivateProfileString(section, key, "", buf, sizeof(buf), ini);
  return CString(buf);
}

void writeInt(const CString& ini, const CString& section, const char* key, int v) {
  CString s;
  s.Format("%d", v);
  WritePrivateProfileString(section, key, s, ini);
}

}  // namespace

int CorrscopeWorkspace::Load(const CString& ini, const CString& p, const CString& startFile) {
  const CString fr = p + "-FRDATA";
  kinds.xType = (int)GetPrivateProfileInt(fr, "VIEW_TYPE_X", 0, ini);
  kinds.yType = (int)GetPrivateProfileInt(fr, "VIEW_TYPE_Y", 0, ini);
  kinds.visAs = (int)GetPrivateProfileInt(fr, "VIS_TYPE", 0, ini);
  kinds.gridAs = (int)GetPrivateProfileInt(fr, "GRID_TYPE", 0, ini);
  kinds.mapType = (int)GetPrivateProfileInt(fr, "MAP_TYPE", 0, ini);
  visKind = (int)GetPrivateProfileInt(p + "-VIS", "Type", 0, ini);
  const CString zid = p + "-ZID";
  const int n = (int)GetPrivateProfileInt(zid, "nZID", 0, ini);
  files_.clear();
  // The upper bound limits the work for a damaged count, and a negative count runs no pass. Files
  // that no longer open are dropped here.
  for (int i = 0; i < n && i < 100000; ++i) {
    CString key;
    key.Format("zid%d", i);
    CString path = readString(ini, zid, key);
    AUVXFile f;  // read mode never creates or rewrites the file
    if (!path.IsEmpty() && f.Open(path, 0)) files_.push_back(path);
  }
  firstActivation_ = true;
  if (!startFile.IsEmpty() && OpenZidFile(startFile)) return 1;
  // Reaching this line with a start file means it did not open, so 0 is returned even if the
  // profile's file opens below.
  const int started = startFile.IsEmpty() ? 1 : 0;
  CString cur = readString(ini, zid, "currentZID");
  bool listed = false;
  for (const CString& f : files_) listed = listed || f == cur;
  // When the stored current file is no longer in the list, the newest remaining one takes its
  // place.
  if (!listed) cur = files_.empty() ? CString() : files_.back();
  if (!cur.IsEmpty()) OpenZidFile(cur);
  // The stored source index belongs to the stored current file, so it is not applied to a
  // replacement. OpenZidFile has already filled the sources the range check needs; a stored 4 with
  // 3 sources leaves the first one selected.
  if (listed) {
    const int src = (int)GetPrivateProfileInt(p + "-SOURCE", "currentSrc", -1, ini);
    if (src >= 0 && src < sources_.count()) SelectSource(src);
  }
  return started;
}

// Old path keys are not deleted: after 5 files and then 3, "zid3" and "zid4" may remain, but Load
// stops at the count.
void CorrscopeWorkspace::Save(const CString& ini, const CString& p) const {
  const CString zid = p + "-ZID";
  writeInt(ini, zid, "nZID", (int)files_.size());
  for (size_t i = 0; i < files_.size(); ++i) {
    CString key;
    key.Format("zid%d", (int)i);
    WritePrivateProfileString(zid, key, files_[i], ini);
  }
  WritePrivateProfileString(zid, "currentZID", current_, ini);
  writeInt(ini, p + "-SOURCE", "currentSrc", source_);
  const CString fr = p + "-FRDATA";
  writeInt(ini, fr, "VIEW_TYPE_X", kinds.xType);
  writeInt(ini, fr, "VIEW_TYPE_Y", kinds.yType);
  writeInt(ini, fr, "VIS_TYPE", kinds.visAs);
  writeInt(ini, fr, "GRID_TYPE", kinds.gridAs);
  writeInt(ini, fr, "MAP_TYPE", kinds.mapType);
  writeInt(ini, p + "-VIS", "Type", visKind);
}

int CorrscopeWorkspace::CheckCurrentFileChanged() {
  if (firstActivation_) {
    firstActivation_ = false;
    return 0;
  }
  FileStamp now;
  // A file that cannot be looked at counts as unchanged and the old stamp stays, so a new version
  // is still noticed once the file is back.
  if (current_.IsEmpty() || !ReadFileStamp(current_, now)) return 0;
  if (now == stamp_) return 0;
  stamp_ = now;
  return 1;
}

}  // namespace corrscope
