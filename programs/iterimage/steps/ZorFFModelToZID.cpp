/*
 * Adds model visibilities to the records of one source and FQ ID, or subtracts them, working in
 * blocks that fit in memory. ModelToZID checks the items first, then repeats three steps: read a
 * block of records, apply every item to the buffered copies, write the copies back to their
 * places. Only the model sums run in parallel; reading, writing and loading maps stay on the
 * calling thread. The stop flag is polled in each step.
 */
#include "steps/ZorFFModelToZID.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <interaction/dialogs/AComponents.h>
#include <maps/AMapFile.h>
#include <model/AMapComps.h>
#include <model/AMapCompsGrid.h>
#include <platcore/uihooks.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDTransform.h>

#include "project/ZIDOperations.h"
#include "project/ZorFFFuncToVis.h"

struct ZorFFUVPVisItem {
  int32_t record = 0;
  float u = 0, v = 0;
  AUVXVisibility vis;
};

namespace {

std::atomic<int> forcedBlock{0};

void show(const ZorFFModelUI& ui, int line, const CString& text) {
  if (ui.line) ui.line(line, text);
}

bool stopped(int* stop) { return zid::FlagSet(stop) != 0; }

// Falls back to 256 MiB when the system does not tell its free pages. The cast comes before the
// product so that it is computed in 64 bits.
int64_t freeMemory() {
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  const int64_t m = pages > 0 && size > 0 ? (int64_t)pages * size : (int64_t)256 << 20;
  return std::min<int64_t>(m, (int64_t)1 << 30);
}

int threads() { return std::max(1, tbb::this_task_arena::max_concurrency()); }

}  // namespace

// With 10240 bytes and records of 96 bytes, 7168 / 100 gives 71 records, so the block is 64. It is
// never below 1, and the cap of 30 keeps the shift within an int.
int ModelBlockRecords(int64_t memory, int recordSize) {
  const double fit = std::floor((double)memory * 0.7 / (double)(recordSize + 4));
  if (fit < 2) return 1;
  const int k = (int)(std::log(fit) / std::log(2.0) + 0.01);
  return 1 << std::min(k, 30);
}

void SetModelBlockForTests(int records) { forcedBlock.store(records > 0 ? records : 0); }

// Blocks are written as they finish, so a return of 0 may follow blocks that have already changed
// the file. Several items add up, as each is applied to the same buffered values.
int ModelToZID(const CString& path, int source, int freqId, const AObjArray<ZorFFMapNameItem>* items, double constant,
               int zeroFirst, const ABaseLine* baselines, int add, const ZorFFModelUI& ui) {
  AUVXFile file;
  if (!file.Open(path, 0)) {
    AfxMessageBox(CString("AddMapToZID"));
    return 0;
  }
  AUVXHeader header;
  if (!header.load(file)) return 0;
  AUVXFqTbl fq(file, source);
  const int sel = fq.GetFreqSelNum(freqId);
  if (sel < 0) return 0;
  AUVXStokes stokesBlock(file);
  const int forced = forcedBlock.load();
  const int block = forced > 0 ? forced : ModelBlockRecords(freeMemory(), file.recSize());
  const float sign = add ? 1.0f : -1.0f;
  const int nItems = items ? items->count() : 0;

  // The Stokes slot and the maps are checked before any record changes.
  std::vector<int> slots((size_t)nItems);
  for (int i = 0; i < nItems; ++i) {
    const ZorFFMapNameItem& it = (*items)(i);
    slots[(size_t)i] = StokesPosition(it.mix, stokesBlock);
    if (slots[(size_t)i] < 0) {
      AfxMessageBox(CString("AddMapToZID: Stokes ") + it.mix.asShortString() + " is not in " + path);
      return 0;
    }
    CString upper = it.mapName;
    upper.MakeUpper();
    // A constant (empty name) and a component text have no map dimensions to check.
    if (it.mapName.IsEmpty() || upper.Right(4) == ".MDL") continue;
    AMapFile map;
    int rows = 0, cols = 0;
    if (map.AFile::Open(it.mapName, 0x8000) && map.GetDims(rows, cols) && (rows < 2 || cols < 2)) {
      AfxMessageBox(CString("AddMapToZID: map too small: ") + it.mapName);
      return 0;
    }
  }

  AUVXRead_FqS reader(&file, source, freqId, ui.progress);
  std::vector<ZorFFUVPVisItem> buffer;
  // Room for the whole block at once: a growing vector would copy every record's values each time.
  buffer.reserve((size_t)std::max(0, std::min(block, file.count())));
  AUVXGroup g;
  AUVXVisibility vis(file);
  int record = 0;
  bool more = true;
  bool undefinedReported = false;
  while (more) {
    show(ui, ZorFFModelUI::kStatus, "Reading visibility...");
    buffer.clear();
    while ((int)buffer.size() < block) {
      // The end of the data leaves a partly filled block that is still processed; reader.Failed()
      // below tells a read error from a normal end.
      if (!reader.GetUVGVis(g, vis, record)) {
        more = false;
        break;
      }
      if (stopped(ui.stop)) return 0;
      if (baselines) {
        // A record whose baseline is unlisted or flagged never enters the buffer, so it is neither
        // zeroed nor written back.
        int at = -1;
        if (!baselines->hasBase(ABaseLineItem(g), at) || (*baselines)(at).flag != 0) continue;
      }
      // Only the real and imaginary parts are cleared and the weights stay, so with add set the
      // record ends up holding the model alone.
      if (zeroFirst)
        for (int k = 0, n = vis.count(); k < n; ++k) vis.lpArray()[k].re = vis.lpArray()[k].im = 0;
      buffer.push_back({record, (float)g.u(), (float)g.v(), vis});
    }
    if (reader.Failed()) return 0;
    // Happens when the previous block took the last records exactly, as with 128 records in blocks
    // of 64.
    if (buffer.empty()) break;
    show(ui, ZorFFModelUI::kStatus, "Deconvolution...");
    const int n = (int)buffer.size();
    for (int i = 0; i < nItems; ++i) {
      const ZorFFMapNameItem& it = (*items)(i);
      show(ui, ZorFFModelUI::kStokes, it.mix.asShortString());
      CString gs;
      gs.Format("%d", it.group);
      show(ui, ZorFFModelUI::kGroup, gs);
      const int s = slots[(size_t)i];
      // Seconds times the channel's frequency give wavelengths: u = 0.001 s at 5 GHz is 5,000,000.
      // The item's channel range includes both ends and is clipped to the file's channels. A call
      // changes only its own record, which lets the parallel loops below work without a lock.
      auto apply = [&](ZorFFUVPVisItem& r, auto&& model) {
        for (int k = it.firstFreq; k <= it.lastFreq; ++k) {
          if (k < 0 || k >= r.vis.freqs()) continue;
          const double f = fq.GetFreq(k, sel);
          const std::complex<float> m = model((double)r.u * f, (double)r.v * f);
          AUVXComplex& c = r.vis(k, s);
          c.re += sign * m.real();
          c.im += sign * m.imag();
        }
      };
      std::atomic<bool> halted{false};
      CString name = it.mapName;
      CString upper = name;
      upper.MakeUpper();
      if (name.IsEmpty()) {
        ZorFFConstToVis c(std::complex<float>((float)constant, 0.f));
        for (int j = 0; j < n; ++j) {
          if (stopped(ui.stop)) return 0;
          apply(buffer[(size_t)j], [&](double u, double v) { return c.GetVis(u, v); });
        }
      } else if (upper.Right(4) == ".MDL") {
        std::ifstream in(name.GetString());
        if (!in) return 0;
        AComponents comps;
        comps.Load(in);
        // The records are shared out evenly, rounded up: 1001 records on 8 threads give a grain of
        // 126.
        const size_t grain = (size_t)std::max(1, (n + threads() - 1) / threads());
        tbb::parallel_for(tbb::blocked_range<int>(0, n, grain), [&](const tbb::blocked_range<int>& r) {
          for (int j = r.begin(); j < r.end(); ++j) {
            // The return ends this range only; halted carries the stop past the loop, where the
            // whole call gives up.
            if (stopped(ui.stop)) {
              halted = true;
              return;
            }
            apply(buffer[(size_t)j], [&](double u, double v) { return std::complex<float>(comps.VfromUV(u, v)); });
          }
        });
      } else {
        AMapComps comps;
        AMapCompsGrid grid;  // made for maps of many components
        int undefined = 0;
        const int found = grid.LoadMap(name, comps, &undefined);
        if (found < 0) {
          AfxMessageBox(CString("AddMapToZID__can`t open map file: ") + name);
          return 0;
        }
        // The map is loaded again for each block, so without this flag the message would come once
        // per block.
        if (undefined > 0 && !undefinedReported) {
          undefinedReported = true;
          CString t;
          t.Format("%d undefined pixels of the map were left out of the model", undefined);
          AfxMessageBox(t);
        }
        if (found == 0) {
          AfxMessageBox(CString("(AddMapToZID)\nNo positive CLEAN components. Self-calibration is over"));
          return 0;
        }
        const AMapCompsItem* list = comps.lpArray();
        // At least 50 records per range, so that small blocks are not cut too finely: 100 records
        // on 8 threads would otherwise give 13.
        const size_t grain = (size_t)std::max(50, (n + threads() - 1) / threads());
        tbb::parallel_for(tbb::blocked_range<int>(0, n, grain), [&](const tbb::blocked_range<int>& r) {
          for (int j = r.begin(); j < r.end(); ++j) {
            if (stopped(ui.stop)) {
              halted = true;
              return;
            }
            // Parallel over the records already: each record's sum runs serially.
            if (grid.Ready())
              apply(buffer[(size_t)j], [&](double u, double v) { return grid.GetVis(u, v); });
            else
              apply(buffer[(size_t)j],
                    [&](double u, double v) { return SumMapComps(list, 0, (size_t)comps.count(), u, v); });
          }
        });
      }
      // Tested before the save, so a block with the model applied to only some of its records is
      // not written.
      if (halted || stopped(ui.stop)) return 0;
    }
    show(ui, ZorFFModelUI::kStatus, "Save visibility model data...");
    // Writing back moves the file position, and the reader has to go on after the last record it
    // read, so the position is kept here and restored after the loop.
    const int64_t resume = file.GetPos();
    for (ZorFFUVPVisItem& r : buffer) {
      if (stopped(ui.stop)) return 0;
      if (!file.SeekUVVis(r.record) || !r.vis.store(file)) return 0;
      zid::CheckValues(r.vis, header.mnmx);
    }
    if (!file.Seek(resume)) return 0;
  }
  // The header goes out after the last block because header.mnmx is passed to the value check of
  // every record written.
  if (!file.Write(header) || !file.Close()) return 0;
  show(ui, ZorFFModelUI::kStatus, CString());
  return 1;
}
