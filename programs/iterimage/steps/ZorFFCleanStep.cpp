/*
 * Runs CLEAN on one work item's dirty map and turns the result into the set of maps the step
 * leaves behind. CleanItem reads the dirty and beam maps, lends its own matrices to a dialog
 * through RunCleanWindow, and works on those same matrices once the dialog is gone. The components
 * are split by sign if asked, spread with the restoring kernel, added to earlier totals and
 * finally joined with the residual. The maps go to scratch files held by a ZorFFMapSet, and the
 * targets are replaced after the last write, provided nothing failed and no stop was requested.
 */
#include "steps/ZorFFCleanStep.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <clean/ACleanDlg.h>
#include <clean/ACleanTransferRec.h>
#include <foundation/FilePath.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <maps/AMapFile.h>
#include <numerics/A3DBFunc.h>
#include <platcore/files.h>
#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>

#include "project/ZorFFCleanPar.h"
#include "project/ZorFFSelfCalPar.h"
#include "res/resource.h"
#include "run/ZorFFRun.h"

int CleanRestoringKernel(const ABeamPar& beam, const TMinMax& range, unsigned rows, unsigned columns,
                         AMatrix<float>& kernel) {
  if (rows < 2 || columns < 2) return 0;
  // n pixels span n - 1 steps: x from -10 to 10 over 5 columns gives dx = 5. The size check above
  // keeps the divisors from being zero.
  const double dx = (range.x.max - range.x.min) / (columns - 1), dy = (range.y.max - range.y.min) / (rows - 1);
  // The form !(dx > 0) refuses a NaN step along with zero and negative ones.
  if (!(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy)) return 0;
  constexpr double kPi = 3.14159265358979323846;
  A3DGaussFunc g(beam.bmaj, beam.bmin, (90 - beam.bpa) * kPi / 180);
  std::unique_ptr<AMatrix<float>> k(g.SampleMatrix2W(dx, dy));
  if (!k || k->size() == 0) return 0;
  kernel = *k;
  return kernel.size() != 0;
}

int SplitNegativeComponents(AMatrix<float>& components, AMatrix<float>& negatives) {
  negatives = components;
  if (negatives.size() != components.size()) return -1;
  int moved = 0;
  float* c = components.lpMatrix();
  float* n = negatives.lpMatrix();
  for (uint64_t i = 0, size = components.size(); i < size; ++i) {
    // For example {2, -1, NaN, 0} becomes {2, 0, 0, 0}, with {0, -1, NaN, 0} in negatives and 2
    // returned.
    if (c[i] >= 0) {
      n[i] = 0;
    } else {
      c[i] = 0;
      ++moved;
    }
  }
  return moved;
}

void SpreadComponents(const AMatrix<float>& components, const AMatrix<float>& kernel, AMatrix<float>& model) {
  const int rows = (int)model.rows(), cols = (int)model.columns();
  const int kr = (int)kernel.rows(), kc = (int)kernel.columns();
  if ((int)components.rows() != rows || (int)components.columns() != cols) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const float v = components((unsigned)r, (unsigned)c);
      if (v == 0) continue;
      // Limits the kernel rows to those that land on the map. With 10 map rows and 5 kernel rows,
      // r = 0 uses j = 2 to 4 on map rows 0 to 2, and r = 9 uses j = 0 to 2 on map rows 7 to 9.
      const int j0 = std::max(0, kr / 2 - r), j1 = std::min(kr, rows - r + kr / 2);
      const int i0 = std::max(0, kc / 2 - c), i1 = std::min(kc, cols - c + kc / 2);
      for (int j = j0; j < j1; ++j) {
        float* out = model.row((unsigned)(r - kr / 2 + j)) + (c - kc / 2);
        const float* k = kernel.row((unsigned)j);
        for (int i = i0; i < i1; ++i) out[i] += k[i] * v;
      }
    }
}

bool SameMapFrame(const TMinMax& a, const AMatrix<float>& ma, const TMinMax& b, const AMatrix<float>& mb) {
  // The ranges must match exactly, because the totals are added index by index without any
  // resampling.
  return a.x.min == b.x.min && a.x.max == b.x.max && a.y.min == b.y.min && a.y.max == b.y.max &&
         ma.rows() == mb.rows() && ma.columns() == mb.columns();
}

int ZorFFMapSet::Write(const CString& target, const AMapHeader& header, const TMinMax& range,
                       AMatrix<float>& pixels) {
  AMapFile f;
  CString scratch;
  if (!OpenScratchFile(target, f, scratch)) return 0;
  // Recorded before anything is written, so that Discard also removes a scratch file whose writing
  // failed halfway.
  pending_.push_back({scratch, target});
  AMapHeader h = header;
  const int ok = h.Store(f) && f.PutMinMax(range) && f.PutMatrix(pixels);
  // Close comes first in the expression so that it runs even after a failed write, and its own
  // failure counts too.
  return f.Close() && ok;
}

int ZorFFMapSet::Commit() {
  int ok = 1;
  for (Pending& p : pending_) {
    // After the first failed move the remaining scratch files are removed instead of moved;
    // targets already replaced keep their new maps.
    if (ok && plat::renameFile(p.scratch, p.target) != 0) ok = 0;
    if (!ok) plat::removeFile(p.scratch);
  }
  pending_.clear();
  return ok;
}

void ZorFFMapSet::Discard() {
  for (Pending& p : pending_) plat::removeFile(p.scratch);
  pending_.clear();
}

namespace {

struct MapRead {
  AMapHeader header;
  TMinMax range;
  std::unique_ptr<AMatrix<float>> pixels;
};

int readMap(const CString& path, MapRead& out) {
  AMapFile f;
  if (!f.AFile::Open(path, 0x8000) || !out.header.Load(f)) return 0;
  out.range = f.GetMinMax();
  out.pixels.reset(f.GetMatrix());
  return out.pixels && out.pixels->size() != 0;
}

}  // namespace

int ZorFFRun::RunCleanWindow(ACleanTransferRec& rec) {
  ACleanDlg* dlg = nullptr;
  HWND window = nullptr;
  int made = 0;
  OnGui([&] {
    int level = 3;
    CWnd* owner = dynamic_cast<CWnd*>(this);
    if (owner && owner->GetSafeHwnd())
      if (CWnd* box = owner->GetDlgItem(IDC_PRIORITY)) level = (int)box->SendMessage(CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected, which falls back to the default level.
    if (level < 0) level = 3;
    dlg = new ACleanDlg(nullptr);
    dlg->priority = GetPriorityConst(level);
    dlg->SetParameters(rec);
    made = dlg->Create(owner && owner->GetSafeHwnd() ? owner : nullptr);
    if (made) {
      window = dlg->m_hWnd;
      dlg->ShowWindow(SW_SHOWNOACTIVATE);
      dlg->UpdateWindow();
      dlg->BeginProcess();
    }
  });
  if (!made) {
    OnGui([&] { delete dlg; });
    return 0;
  }
  SetLine(kStatus, "CLEANing...");
  // The window sets the event as it ends; a window that went with its owner ends the wait too.
  int ended = 0;
  // The event is tested before the window, so a window that signals and then closes still counts
  // as ended. The 1 ms timeout lets each pass forward a stop request and dispatch one waiting
  // message of this thread.
  while (!(ended = WaitForSingleObject(dlg->doneEvent, 1) == WAIT_OBJECT_0) && ::IsWindow(window)) {
    if (stop.load()) dlg->ExtEndDlg();
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  dlg->ExtEndDlg();
  OnGui([&] {
    // The result text has to be taken before the dialog that supplies it is deleted.
    cleanSummary_ = dlg->ResultText();
    delete dlg;
  });
  return ended && !stop.load() ? 1 : 0;
}

int ZorFFRun::CleanItem(const ZorFFWorkItem& w, ZorFFCleanPar& par, const ZorFFSelfCalPar& sc, int n, int classic) {
  auto name = [&](int kind) { return project.MapName(w.source, w.stokes, w.fq, w.group, kind); };
  int busy = 0;  // the bounded wait on the map files ran out (its own status text)
  // Holds the maps lock for the length of one call only, so it is free while CLEAN runs. A lock
  // that is not obtained returns 0 like a failed call, but sets busy, which silences the message
  // box.
  auto locked = [&](auto&& fn) {
    ZorFFMapsLock lock(this);
    if (!lock.Locked()) {
      busy = 1;
      return 0;
    }
    return (int)fn();
  };
  auto message = [&](const char* form, int code) {
    if (busy) return;
    CString t;
    t.Format(form, code);
    AfxMessageBox(t, MB_OK);
  };

  MapRead dirty;
  if (!locked([&] { return readMap(name(ZorFFProject::kDirtyMap), dirty); })) {
    message("Cleanning dmName", 0);
    return 0;
  }
  AMatrix<float>& residual = *dirty.pixels;
  const unsigned rows = residual.rows(), cols = residual.columns();
  const int flags = par.flags & 0xFFF;
  AMatrix<float> kernel;
  if (!CleanRestoringKernel(dirty.header.beam, dirty.range, rows, cols, kernel)) {
    message("Cleanning dmName", 0);
    return 0;
  }
  MapRead beam;
  if (!locked([&] { return readMap(name(ZorFFProject::kBeamMap), beam); })) {
    message("Cleanning bmName", 0);
    return 0;
  }
  AMatrix<float> components(rows, cols);
  components.Zero();

  ACleanTransferRec rec;
  // The record points at locals of this function. They stay valid because RunCleanWindow deletes
  // its dialog before it returns.
  rec.residual = &residual;
  rec.dirtyBeam = beam.pixels.get();
  rec.components = &components;
  rec.restoringKernel = &kernel;
  rec.range = dirty.range;
  rec.gain = par.gain;
  rec.threshold = par.stopLevel;
  rec.maxIterations = par.iterations;
  // Bits 0x001 and 0x100 are forced on for the dialog, so 0x020 becomes 0x121; the flags == 0 test
  // further down still sees the par value without them.
  rec.flags = flags | 0x101;
  rec.zUnit = dirty.header.Unit();
  rec.label2 = dirty.header.Source();
  rec.boxes = &par.boxes;

  // The status line ends empty, or with what CLEAN reached when its maps were written.
  auto clearMarks = [&](const CString& status = CString()) {
    MarkBlocks({{kClean, 0}, {6, 0}, {7, 0}, {10, 0}, {11, 0}, {15, 0}, {16, 0}});
    SetLine(kStatus, status);
  };
  cleanSummary_.Empty();
  MarkBlocks({{kClean, 1}});
  if (!RunCleanWindow(rec) || stop.load()) {
    clearMarks();
    return 0;
  }

  ZorFFMapSet maps;
  int failedAt = 0;
  auto write = [&](int kind, int code, const AMapHeader& h, AMatrix<float>& m) {
    // The first failure keeps its code and turns the later writes into no-ops, so the number
    // reported names the earliest problem.
    if (!failedAt && !locked([&] { return maps.Write(name(kind), h, dirty.range, m); })) failedAt = code;
  };
  AMapHeader componentHeader = dirty.header;
  if (dirty.header.Unit().Find("/Beam") >= 0) componentHeader.SetUnit("Jy");
  // A previous total of the same frame goes on from iteration 2 when not classic; otherwise it starts again.
  const bool accumulate = n >= 2 && !classic;
  auto addPrevious = [&](int kind, int code, AMatrix<float>& total) {
    MapRead old;
    if (!locked([&] { return readMap(name(kind), old); })) {
      // An old total that cannot be read is reported but does not fail the step: total then holds
      // this iteration alone, as it does when the frames differ.
      message("Cleanning mf ->%d", code);
      return;
    }
    if (!SameMapFrame(old.range, *old.pixels, dirty.range, total)) return;
    float* t = total.lpMatrix();
    const float* o = old.pixels->lpMatrix();
    for (uint64_t i = 0, size = total.size(); i < size; ++i) t[i] += o[i];
  };

  if (flags == 0 && sc.positiveOnly && n > 0) {
    AMatrix<float> negatives;
    // Must come before the writes below, so that the component map, the totals and the model are
    // built without the negative components.
    SplitNegativeComponents(components, negatives);
    write(ZorFFProject::kNegativeComponentMap, 1, dirty.header, negatives);
  }
  MarkBlocks({{11, 1}});
  SetLine(kStatus, "Save CLEAN compoment map...");
  write(ZorFFProject::kCleanComponentMap, 2, componentHeader, components);

  MarkBlocks({{15, 1}});
  SetLine(kStatus, "Save total CLEAN component map...");
  if (!failedAt) {
    // Summed in a copy, because SpreadComponents below needs the components of this iteration
    // alone.
    AMatrix<float> total = components;
    if (accumulate) addPrevious(ZorFFProject::kTotalComponentMap, 3, total);
    write(ZorFFProject::kTotalComponentMap, 4, componentHeader, total);
  }

  MarkBlocks({{10, 1}});
  SetLine(kStatus, "Save residual CLEAN map...");
  write(ZorFFProject::kCleanResidualMap, 5, dirty.header, residual);

  MarkBlocks({{6, 1}});
  SetLine(kStatus, "Save CLEAN model map");
  AMatrix<float> model(rows, cols);
  model.Zero();
  SpreadComponents(components, kernel, model);
  write(ZorFFProject::kCleanModelMap, 6, dirty.header, model);

  MarkBlocks({{7, 1}});
  SetLine(kStatus, "Save total CLEAN model map...");
  // From here model holds the running total; this iteration's own model has already been written.
  // Without accumulation both maps get the same pixels.
  if (!failedAt && accumulate) addPrevious(ZorFFProject::kTotalCleanModelMap, 7, model);
  write(ZorFFProject::kTotalCleanModelMap, 8, dirty.header, model);

  MarkBlocks({{16, 1}});
  SetLine(kStatus, "Save CLEAN map...");
  {
    float* m = model.lpMatrix();
    const float* r = residual.lpMatrix();
    // The CLEAN map is the total model plus the current residual: a model pixel of 3 and a
    // residual of 0.5 give 3.5.
    for (uint64_t i = 0, size = model.size(); i < size; ++i) m[i] += r[i];
  }
  write(ZorFFProject::kResultCleanMap, 9, dirty.header, model);

  // A stop while the maps were written leaves the old maps, as a stop during CLEAN does. A move that fails is
  // reported as the component map's, the map the model step reads.
  const int stopped = stop.load();
  if (!failedAt && !stopped && !locked([&] { return maps.Commit(); })) failedAt = 2;
  // Commit empties the set even when a move fails, so this removes files only when Commit did not
  // run: an earlier failure, a stop, or a lock not obtained.
  if (failedAt || stopped) maps.Discard();
  if (failedAt) message("Cleanning mf ->%d", failedAt);
  clearMarks(failedAt || stopped ? CString() : cleanSummary_);
  return failedAt || stopped ? 0 : 1;
}
