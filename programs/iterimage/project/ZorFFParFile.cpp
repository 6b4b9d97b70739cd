/*
 * Lays out and accesses the sectioned parameter file and makes a new one from a project. A new
 * file needs Open with create, then WriteLayout, then the records, because the places of the
 * records depend on the header's length and the project's counts. Later users open without create,
 * which loads the directory into dir_, and SeekRecord turns a section and an index into a position
 * from it. CreateNewParFile runs the whole sequence on a scratch file, where writeRecords has to
 * walk the project in step with the counts WriteLayout took.
 */
#include "project/ZorFFParFile.h"

#include <cstring>
#include <memory>

#include <foundation/FilePath.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/ZIDTransform.h>

#include "project/ZorFFCleanPar.h"
#include "project/ZorFFInitModelPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFProject.h"
#include "project/ZorFFSelfCalPar.h"
#include "project/ZorFFUVXTimes.h"

namespace {

// -1 stands for a section without a fixed record size, which ReadDirectory then does not compare:
// the header (0), the times (6) and section 7.
const int kSlotSizes[sfp::kSections] = {-1, sfp::kMakeSlot, sfp::kCleanSlot, sfp::kInitModelSlot,
                                        sfp::kIntervalSlot, sfp::kSelfCalSlot, -1, -1};

}  // namespace

ZorFFParFile::ZorFFParFile() {
  for (ZorFFDirEntry& e : dir_) e = {sfp::kSectionsOffset, 0, 0};
}

int ZorFFParFile::Open(const char* path, int create) {
  if (!create) return AFile::Open(path, 0x8001) && ReadDirectory() ? 1 : 0;
  if (!AFile::Open(path, 0x8101)) return 0;
  const int32_t magic = sfp::kMagic;
  const ZorFFIterCounter counter;
  for (ZorFFDirEntry& e : dir_) e = {sfp::kSectionsOffset, 0, 0};
  if (!Seek(0) || !Write(&magic, 4) || !Write(&counter, sizeof(counter)) || !WriteDirectory()) {
    Close();
    return 0;
  }
  return 1;
}

int ZorFFParFile::ReadDirectory() {
  int32_t magic = 0;
  // Read into a local array, so that a refused directory leaves dir_ as it was.
  ZorFFDirEntry d[sfp::kSections];
  if (!Seek(0) || !ReadL(&magic, 4) || magic != sfp::kMagic) return 0;
  if (!Seek(sfp::kDirectoryOffset) || !ReadL(d, sizeof(d))) return 0;
  for (int s = 0; s < sfp::kSections; ++s) {
    const ZorFFDirEntry& e = d[s];
    if (e.offset < sfp::kSectionsOffset || e.count < 0 || e.size < 0) return 0;
    if (kSlotSizes[s] > 0 && e.count > 0 && e.size != kSlotSizes[s]) return 0;
    // Computed in 64 bits, since the product of two large 32-bit values from the file could
    // overflow and pass the test.
    if ((int64_t)e.offset + (int64_t)e.count * e.size > INT32_MAX) return 0;
  }
  std::memcpy(dir_, d, sizeof(d));
  return 1;
}

int ZorFFParFile::WriteDirectory() { return Seek(sfp::kDirectoryOffset) && Write(dir_, sizeof(dir_)) ? 1 : 0; }

int ZorFFParFile::WriteLayout(ZorFFProject& project) {
  // The header goes first because its length is known only once it is written; Tell then gives the
  // start of section 1. dir_[0] must still hold the offset Open set when creating the file, as the
  // size below is counted from there.
  if (!Seek(dir_[0].offset) || !project.Store(*this)) return 0;
  const int64_t end = Tell();
  if (end <= dir_[0].offset || end > INT32_MAX / 2) return 0;
  const int works = project.CountWorkItems();
  ZorFFDirEntry d[sfp::kSections];
  d[0] = {sfp::kSectionsOffset, 1, (int32_t)(end - sfp::kSectionsOffset)};
  d[1] = {(int32_t)end, project.CountSelectedSources(), sfp::kMakeSlot};
  d[2] = {0, works, sfp::kCleanSlot};
  d[3] = {0, works, sfp::kInitModelSlot};
  d[4] = {0, project.CountSourceFqPairs(), sfp::kIntervalSlot};
  d[5] = {0, 1, sfp::kSelfCalSlot};
  // Each section starts where the one before it ends. With a header ending at 5000, 2 selected
  // sources and 3 work items, section 2 starts at 5000 + 2 * 2480 = 9960 and section 3 at 9960 + 3
  // * 2048 = 16104.
  for (int s = 2; s <= 5; ++s) {
    int64_t at = (int64_t)d[s - 1].offset + (int64_t)d[s - 1].count * d[s - 1].size;
    if (at > INT32_MAX / 2) return 0;
    d[s].offset = (int32_t)at;
  }
  // Size 0 means that no times are written yet; ReadTimes answers it with an empty list and
  // success.
  d[6] = {d[5].offset + sfp::kTimesGap, 1, 0};
  d[7] = {sfp::kSectionsOffset, 0, 0};
  std::memcpy(dir_, d, sizeof(d));
  return WriteDirectory();
}

int ZorFFParFile::ReadHeader(ZorFFProject& project) { return Seek(dir_[0].offset) && project.Load(*this); }

int ZorFFParFile::ReadCounter(ZorFFIterCounter& counter) {
  ZorFFIterCounter c;
  if (!Seek(sfp::kCounterOffset) || !ReadL(&c, sizeof(c))) return 0;
  counter = c;
  return 1;
}

int ZorFFParFile::WriteCounter(const ZorFFIterCounter& counter) {
  return Seek(sfp::kCounterOffset) && Write(&counter, sizeof(counter)) ? 1 : 0;
}

int ZorFFParFile::SeekSection(int s) {
  if (s < 0 || s >= sfp::kSections) return 0;
  return Seek(dir_[s].offset);
}

int ZorFFParFile::SeekRecord(int s, int k) {
  if (s < 0 || s >= sfp::kSections || k < 0 || k >= dir_[s].count) return 0;
  return Seek((int64_t)dir_[s].offset + (int64_t)k * dir_[s].size);
}

int ZorFFParFile::ReadTimes(ZorFFUVXTimes& times) {
  times.Free();
  const ZorFFDirEntry& e = dir_[sfp::kTimes];
  if (e.size == 0) return 1;
  int32_t n = 0;
  if (e.size < 4 || !Seek(e.offset) || !ReadL(&n, 4)) return 0;
  // The count is checked against the section's size before memory is taken for it, so a damaged
  // count cannot ask for a huge list.
  if (n < 0 || (int64_t)n * (int64_t)sizeof(ZorFFUVXTimesItem) > (int64_t)e.size - 4) return 0;
  if (n == 0) return 1;
  times.GrowBy(n);
  if (times.count() != n || !ReadL(times.lpArray(), (int64_t)n * (int64_t)sizeof(ZorFFUVXTimesItem))) {
    times.Free();
    return 0;
  }
  return 1;
}

int ZorFFParFile::WriteTimes(const ZorFFUVXTimes& times) {
  ZorFFDirEntry& e = dir_[sfp::kTimes];
  const int64_t bytes = 4 + (int64_t)times.count() * (int64_t)sizeof(ZorFFUVXTimesItem);
  // No section with records lies behind the times, so the list may have another length at each
  // call without moving anything. The directory follows the data, so the file gets the new size
  // only after the items are written.
  if ((int64_t)e.offset + bytes > INT32_MAX) return 0;
  if (!Seek(e.offset) || !times.Store(*this)) return 0;
  e.size = (int32_t)bytes;
  return WriteDirectory();
}

namespace {

// The records of a new project into a file whose layout is written.
int writeRecords(ZorFFParFile& f, ZorFFProject& project, AUVXFile& zid) {
  // k counts selected sources only, as the directory entry does. If the selection changed after
  // WriteLayout, SeekRecord would refuse the surplus records or some slots would stay unwritten.
  int k = 0;
  for (int i = 0; i < project.params.count(); ++i) {
    ZorFFParItem& item = project.params(i);
    if (!item.selected) continue;
    ZorFFMakeParameters m;
    m.Setup(zid, item.Number());
    m.baselines = item.baselines;
    m.baselines.deleteUnMarkItem();
    m.SetZIDFile(&zid);
    m.mapNX = m.mapNY = 256;
    m.snrWeight = 0;
    m.SetSourceName(item.Name());
    // Store would refuse such a record too; testing here lets the user be told the cause.
    if (m.baselines.count() > sfp::kMaxMakeBaselines) {
      AfxMessageBox("Too many baselines for one source");
      return 0;
    }
    if (!f.SeekRecord(sfp::kMake, k++) || !m.Store(f)) return 0;
  }
  const int works = project.CountWorkItems();
  for (k = 0; k < works; ++k) {
    ZorFFCleanPar c;
    if (!f.SeekRecord(sfp::kClean, k) || !c.Store(f)) return 0;
  }
  for (k = 0; k < works; ++k) {
    ZorFFInitModelPar m;
    if (!f.SeekRecord(sfp::kInitModel, k) || !m.Store(f)) return 0;
  }
  k = 0;
  for (int i = 0; i < project.params.count(); ++i) {
    ZorFFParItem& item = project.params(i);
    if (!item.selected) continue;
    AUVXFqTbl& fq = item.groups.FqTbl();
    ABitArray& marks = item.groups.GetFqIDMark();
    // Unmarked IDs take no slot: marks 1, 0, 1 of the first selected source fill records 0 and 2
    // of the marks into slots 0 and 1, and the next source goes on at slot 2.
    for (int s = 0; s < marks.count(); ++s) {
      if (!marks(s)) continue;
      AUVXTIntervalPM t(zid, item.Number(), fq.GetFreqSelID(s));
      // The interval is the source's whole span, cut to 300: a span of 7200 gives 300, one of 120
      // stays 120.
      double span = t.TE - t.TS;
      t.TD = span < 300 ? span : 300;
      t.AT = 0;
      if (!f.SeekRecord(sfp::kInterval, k++) || !t.Store(f)) return 0;
    }
  }
  ZorFFSelfCalPar sc;
  return f.SeekSection(sfp::kSelfCal) && sc.Store(f);
}

}  // namespace

int CreateNewParFile(const CString& path, ZorFFProject& project, ZorFFIterCounter& counter) {
  AUVXFile zid;
  if (!zid::OpenForReading(zid, project.zidPath)) {
    AfxMessageBox("CreateNewParFile zid");
    return 0;
  }
  CString scratch;
  {
    // The probe only settles the scratch name; its block ends before the same file is opened again
    // as a parameter file.
    AFile probe;
    if (!OpenScratchFile(path, probe, scratch)) {
      AfxMessageBox("CreateNewParFile sfp");
      return 0;
    }
  }
  int ok;
  {
    ZorFFParFile f;
    ok = f.Open(scratch, 1) && f.WriteLayout(project) && writeRecords(f, project, zid) && f.ReadCounter(counter);
    // A failed close counts as a failed write, so the scratch file is then not renamed. Closing
    // comes before the rename because some platforms refuse to rename an open file.
    if (!f.Close()) ok = 0;
  }
  if (ok && plat::renameFile(scratch, path) != 0) ok = 0;
  if (!ok) {
    plat::removeFile(scratch);
    AfxMessageBox("CreateNewParFile sfp");
  }
  return ok;
}
