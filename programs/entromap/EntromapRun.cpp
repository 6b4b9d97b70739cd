#include "EntromapRun.h"

#include <numbers>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include <platcore/CWnd.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "EntromapMapWork.h"
#include "clean/ACleanDlg.h"
#include "clean/ACleanTransferRec.h"
#include "imaging/AStopFlag.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"
#include "maps/AMapSet.h"
#include "numerics/A3DBFunc.h"
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include "zid/AStokesMix.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace {

void status(CWnd* w, const char* text) {
  if (w) w->SetWindowText(text);
}

std::unique_ptr<AMatrix<float>> readBack(const CString& path, AMapHeader* header, TMinMax* range) {
  AMapFile f;
  if (path.IsEmpty() || !plat::fileExists(path) || !f.Open(path, 0)) return nullptr;
  if (header && !header->Load(f)) return nullptr;
  if (range) *range = f.GetMinMax();
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  if (!m || m->size() == 0) return nullptr;
  return m;
}

// The components spread by the restoring kernel (odd sizes, centred), as far as the map reaches.
AMatrix<float> restore(const AMatrix<float>& comps, const AMatrix<float>& kernel) {
  const int rows = (int)comps.rows(), cols = (int)comps.columns(), kr = (int)kernel.rows(), kc = (int)kernel.columns();
  AMatrix<float> out((unsigned)rows, (unsigned)cols);
  std::fill(out.lpMatrix(), out.lpMatrix() + out.size(), 0.0f);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const float s = comps((unsigned)y, (unsigned)x);
      if (s == 0) continue;
      for (int i = std::max(0, kr / 2 - y); i < std::min(kr, rows - y + kr / 2); ++i)
        for (int j = std::max(0, kc / 2 - x); j < std::min(kc, cols - x + kc / 2); ++j)
          out((unsigned)(y - kr / 2 + i), (unsigned)(x - kc / 2 + j)) += s * kernel((unsigned)i, (unsigned)j);
    }
  return out;
}

}  // namespace

int EntromapRun::Run(EntromapSettings& s, CWnd* statusWnd, CProgressCtrl* progress, int* stop) {
  auto say = [this](const CString& text) {
    if (message)
      message(text);
    else
      AfxMessageBox(text, MB_OK);
  };
  noise = EntromapNoise();
  cleanFlux = 0;
  outcome = EntromapMemOutcome();
  status(statusWnd, "BEGIN PROCESS");
  AUVXFile file;
  if (!file.Open(s.zidPath, 0)) {
    say("Can`t open file: " + s.zidPath);
    return 0;
  }
  int source = 1;
  {
    std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
    if (su) {
      AUVXSources list(*su);
      if (list.count() > 0) source = list(0).ID;
    }
  }
  s.params.Setup(file, source);
  s.params.SetZIDFile(&file);
  status(statusWnd, "Begin...");

  AStokesMix mix(0, AStokesItem(0, 1), AStokesItem(-1, 0));
  {
    AUVXStokes stokes(file);
    std::unique_ptr<AArray<AStokesMix>> list(toListMix(stokes));
    if (list && list->count() > 0) mix = (*list)(0);
  }
  s.params.snrWeight = 0;
  // The maps of the run cover twice the map's field with the map's pixels, so that the beam reaches from any
  // pixel of the map to any other without wrapping; natural weighting, so that the misfit weighs each
  // visibility by its own noise; and the grid correction for any kernel wider than the nearest cell (the
  // averaging kernel's grid holds the data as they are and its maps fit the beam without it).
  ABMakeParameters p(s.params);
  p.mapNX = s.params.mapNX * 2;
  p.mapNY = s.params.mapNY * 2;
  p.weighting.type = AWeightPar::kNatural;
  p.useGridCorrector = p.kernel.type != AGridPar::kAveraging;
  if (!ABMakeParameters::IsMapSize(p.mapNX) || !ABMakeParameters::IsMapSize(p.mapNY)) {
    s.params.SetZIDFile(nullptr);
    say("Map too large: at most 8192 x 8192 pixels");
    return 0;
  }

  AMapSet maps;
  EntromapMapWork work;
  work.maps = &maps;
  work.SetParameters(&p, 1, mix, nullptr, nullptr, nullptr);
  const CString& folder = s.mapFolder;
  work.gridBeamName = folder + kGridBeam;
  work.gridMapName = folder + kGridMap;
  work.beamMapName = folder + kBeamMap;
  work.dirtyMapName = folder + kDirtyMap;
  const int made = work.Run(stop, statusWnd, progress);
  s.params.SetZIDFile(nullptr);
  if (!made) {
    if (maps.Failed()) say(maps.Error());
    return 0;
  }
  if (mapsMade) mapsMade(maps);

  // The maps just written are read back from their scratch files; one that is not ends the run.
  auto missing = [&](const CString& path) {
    say("Can`t read file: " + path);
    return 0;
  };
  status(statusWnd, "CLEANing...");
  AMapHeader header;
  TMinMax range;
  auto dirty = readBack(maps.ScratchOf(work.dirtyMapName), &header, &range);
  if (!dirty) return missing(work.dirtyMapName);
  auto beam = readBack(maps.ScratchOf(work.beamMapName), nullptr, nullptr);
  if (!beam || beam->rows() != dirty->rows() || beam->columns() != dirty->columns()) return missing(work.beamMapName);

  // The data's noise and mean square, for the misfit's aim.
  if (!MeasureNoise(file, p, mix, stop, noise)) {
    if (!IsStopRaised(stop)) say("Can`t read file: " + s.zidPath);
    return 0;
  }

  // The CLEAN of the map's field (the dirty map's centre) with the whole beam, components of either sign: a
  // positive-only CLEAN cannot hold a point between pixels and raises its flux without end.
  const unsigned J = dirty->rows(), N = dirty->columns(), ny = J / 2, nx = N / 2;
  AMatrix<float> field(ny, nx), components(ny, nx);
  for (unsigned i = 0; i < ny; ++i)
    for (unsigned j = 0; j < nx; ++j) field(i, j) = (*dirty)(i + J / 4, j + N / 4);
  std::fill(components.lpMatrix(), components.lpMatrix() + components.size(), 0.0f);
  const double dx = N > 1 ? (range.x.max - range.x.min) / (N - 1) : 0;
  const double dy = J > 1 ? (range.y.max - range.y.min) / (J - 1) : 0;
  TMinMax fieldRange = range;
  fieldRange.x = TMnMx(range.x.min + (N / 4) * dx, range.x.min + (N / 4 + nx - 1) * dx);
  fieldRange.y = TMnMx(range.y.min + (J / 4) * dy, range.y.min + (J / 4 + ny - 1) * dy);
  fieldRange.z = TMnMx();
  for (unsigned k = 0; k < field.size(); ++k)
    if (std::isfinite(field.lpMatrix()[k])) fieldRange.z.check(field.lpMatrix()[k]);
  A3DGaussFunc gauss(header.beam.bmaj, header.beam.bmin, (90 - header.beam.bpa) * std::numbers::pi / 180);
  std::unique_ptr<AMatrix<float>> kernel(gauss.SampleMatrix2W(dx, dy));
  if (!kernel) {
    kernel = std::make_unique<AMatrix<float>>(1, 1);
    (*kernel)(0, 0) = 1;
  }
  ATrackerArrayInAxis boxes;
  ACleanTransferRec rec;
  rec.residual = &field;
  rec.dirtyBeam = beam.get();
  rec.components = &components;
  rec.restoringKernel = kernel.get();
  rec.range = fieldRange;
  rec.gain = s.gain;
  rec.threshold = 1e-5 * fieldRange.z.max;
  rec.maxIterations = s.cleanIterations;
  rec.flags = 1;  // keep the restored components
  rec.zUnit = header.Unit();
  rec.label2 = header.Source();
  rec.boxes = &boxes;
  if (IsStopRaised(stop)) return 0;
  if (cleaning) cleaning->store(1);
  if (clean) {
    clean(rec);
  } else {
    // The dialog runs on the GUI thread while this thread waits; a watcher hands it the stop flag (again
    // and again, as the dialog clears its own flag when its worker starts).
    ACleanDlg dlg;
    dlg.SetParameters(rec);
    std::atomic<int> done{0};
    std::thread watcher([&] {
      while (!done.load()) {
        if (IsStopRaised(stop)) dlg.ExtEndDlg();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    dlg.DoModal();
    done.store(1);
    watcher.join();
    status(statusWnd, dlg.ResultText());
  }
  if (cleaning) cleaning->store(0);
  if (IsStopRaised(stop)) return 0;
  for (unsigned k = 0; k < components.size(); ++k) cleanFlux += components.lpMatrix()[k];
  if (!(s.flux > 0) && !(cleanFlux > 0)) {
    say("No flux to hold the maximum-entropy map to: the CLEAN found none; type a flux");
    return 0;
  }

  // The iteration starts from the restored components (their positive part).
  AMatrix<float> start = restore(components, *kernel);
  EntromapMemData data;
  data.dirty.Attach(dirty->Detach(), J, N);
  data.beam.Attach(beam->Detach(), J, N);
  data.meanSquare = noise.meanSquare;
  data.noise = noise.noise;
  data.visibilities = (double)noise.visibilities;
  data.beamPeak = work.GetBeamPeak();
  if (!(data.noise > 0)) {
    say("No noise figure: no baseline has three records at equal steps");
    return 0;
  }
  EntromapMemSettings ms;
  ms.steps = s.meIterations;
  ms.flux = s.flux > 0 ? s.flux : cleanFlux;
  ms.tau = s.tau;
  ms.sigmaE = s.sigmaE;
  ms.options = 1;
  const int done = MaxEntropyIteration(data, start, ms, folder, maps, statusWnd, stop, &outcome);
  if (!done) {
    if (maps.Failed()) say(maps.Error());
    return 0;
  }
  if (!maps.Commit()) {
    say(maps.Error());
    return 0;
  }
  // The log after the maps, on its own: a log that cannot be written is told but takes no map back.
  if (!s.logPath.IsEmpty()) {
    AMapSet log;
    if (!log.WriteText(s.logPath, EntromapMemLog(outcome, data, ms)) || !log.Commit()) say(log.Error());
  }
  CString text;
  text.Format("chi2/N = %.3f, flux = %.4g Jy, %d steps", outcome.chi2N, outcome.flux, outcome.steps);
  status(statusWnd, text);
  return 1;
}
