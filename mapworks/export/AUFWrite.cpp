// UV-FITS export of a ZID file.
#include "export/AUFWrite.h"
#include "export/ExportScratch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <platcore/files.h>

#include "fits/AIPSTables.h"
#include "fits/FITSCard.h"
#include "foundation/ABufferedFile.h"
#include "foundation/AFile.h"
#include "foundation/ByteOrder.h"
#include "foundation/FilePath.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"

double AUFGroupTime(double obsDate, double seconds) {
  double r = seconds * 100.0 + 0.5;
  r = r >= 0 ? std::floor(r) : std::ceil(r);
  return (obsDate - std::trunc(obsDate)) + r / 100.0 / 24.0 / 3600.0;
}

namespace {

int suiteCode(const AUVXTable& t, const char* code) {
  return (t.id() & 0xFFFF) == (AUVXTable::toHash(code, 0) & 0xFFFF);
}

}  // namespace

int AUFWriteUVFits(AUVXFile& zid, const CString& outPath, const CString* history, int lines, int saveSUNX,
                   const AFWorkLink& link, AUFWriteResult* result) {
  AUFWriteResult local;
  AUFWriteResult& res = result ? *result : local;
  res = AUFWriteResult();
  auto fail = [&](const CString& why) {
    res.error = why;
    return -1;
  };
  link.Text("Converting...");

  // Without an SU table the file has one source: single-source form.
  int multi = saveSUNX != 0;
  if (std::unique_ptr<AUVXTable> su{zid.GetTable("SU")}) multi = multi || su->rows() > 1;
  AUVXHeader header;
  if (!header.load(zid)) return fail("Error read ZID header");
  if (AUVXFqTbl(zid).GetFreqSels() < 1) return fail(kNoFrequencyTable);
  double obsDate = header.info.obsDate;

  AExportScratch out;
  if (!OpenScratchFile(outPath, out.file, out.path)) return fail(CString("Can`t create file: ") + outPath);
  // Records are written a few bytes at a time: gathered into blocks that a thread writes while the next
  // one fills, every write checked at Close.
  ABufferedFile file(out.file, 4 << 20, true);
  int64_t gcountAt = zid.ToFITSHeader(file, const_cast<CString*>(history), lines, multi);
  if (gcountAt <= 0) return fail("Error write FITS header");

  AUVXBaseLines baselines(0, 128);
  AUVXBaseLineCheck pairs;
  AUVXPosition index;
  {
    // Nothing else reads the ZID file until the last record: the next block is read meanwhile.
    AUVXFastRead reader(&zid, link.progress);
    reader.ReadAhead();
    AUVXRecordView rec;
    AUVXGroup& g = rec.group;
    // The values are swapped straight from the reader's block into the output's.
    const size_t valueBytes = (size_t)std::max(zid.visSize(), 0);
    int n = 0;
    while (reader.GetView(rec, n)) {
      if (link.Stopped()) return 0;
      if (g.flags != 0) continue;
      pairs.Check(baselines, g);
      index.CheckUVGroup(g, res.written);
      g.time = AUFGroupTime(obsDate, g.time);
      const size_t bytes = std::min(rec.valueBytes(), valueBytes);
      if (!g.ToFITS(file, multi)) return fail("Error write FITS data");
      if (bytes) {
        char* to = file.Room(bytes);
        if (!to) return fail("Error write FITS data");
        byteorder::Swap32(rec.values, to, bytes / 4);
      }
      ++res.written;
    }
    if (reader.Failed()) return fail("Error read ZID records");
  }
  if (link.Stopped()) return 0;
  if (!fitscard::Pad(file, '\0')) return fail("Error write FITS data");

  const bool all = res.written == zid.count();
  AUVXTableHeader dir;
  AIPSTableInfo info;
  if (!dir.Load(zid) || !AIPSTableInfoOf(zid, info)) return fail("Error read ZID tables");
  std::unique_ptr<AArray<short>> sources(baselines.getSourceMap());
  for (int k = 0; k < dir.count(); ++k) {
    std::unique_ptr<AUVXTable> t(new AUVXTable);
    if (!zid.Seek(dir(k).offset()) || !t->Load(*zid.GetFile(), dir(k).size())) return fail("Error read ZID tables");
    // The source, antenna and frequency tables go out in their AIPS layouts, built from the file's lists
    // whatever layout the file keeps them in; the other tables as they are.
    std::unique_ptr<AUVXTable> standard = AIPSStandardTable(zid, *t, info);
    const bool modelled = standard != nullptr;
    if (modelled) t = std::move(standard);
    auto unmark = [&] { t->SetID(t->id() & ~zid::kSuiteTable); };
    if (all) {
      if (!modelled) t->CorrectIDI_FTS();
      if (suiteCode(*t, "FQ") || suiteCode(*t, "AN")) unmark();
      if (saveSUNX && (suiteCode(*t, "NX") || suiteCode(*t, "SU"))) unmark();
    } else if (suiteCode(*t, "NX")) {
      index.AddStartTime(obsDate);
      t.reset(index.ToZIDTable());
      if (!t) return fail("Error write FITS tables");
      t->SetID(saveSUNX ? t->id() & ~zid::kSuiteTable : t->id() | zid::kSuiteTable);
    } else if (suiteCode(*t, "AN")) {
      unmark();
      AUVXAntenns antennas(*t);
      std::unique_ptr<AArray<int>> gone(antennas.GetDeleteRows(baselines));
      if (gone) t->DeleteRows(*gone);
    } else {
      if (suiteCode(*t, "FQ")) unmark();
      t->CheckSources(sources.get());
      if (saveSUNX && suiteCode(*t, "SU")) unmark();
    }
    if (!t->ToFITS(file)) return fail("Error write FITS tables");
  }
  if (!all) {
    // GCOUNT with the groups written; the rest of the card as the header wrote it.
    int64_t end = file.Tell();
    if (end < 0 || !file.Seek(gcountAt) || !fitscard::Write(file, fitscard::Value("GCOUNT", res.written)) ||
        !file.Seek(end))
      return fail("Error write FITS header");
  }
  if (link.Stopped()) return 0;
  if (!file.Close()) return fail("Error write FITS file");
  if (plat::renameFile(out.path, outPath) != 0) return fail(CString("Can`t create file: ") + outPath);
  out.path.Empty();
  return 1;
}
