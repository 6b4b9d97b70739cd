#include "EntromapRun.h"

#include <numbers>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include <platcore/CWnd.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "EntromapMapWork.h"
#include "clean/ACleanDlg.h"
#include "clean/ACleanTransferRec.h"
#include "imaging/AStopFlag.h"
#include "maps/ACMapFile.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"
#include "mem/EntromapMem.h"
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

template <class M>
std::unique_ptr<M> readBack(const CString& path, AMapHeader* header, TMinMax* range) {
  using Pixel = std::remove_reference_t<decltype(*std::declval<M>().lpMatrix())>;
  std::conditional_t<std::is_same_v<Pixel, float>, AMapFile, ACMapFile> f;
  if (!plat::fileExists(path) || !f.Open(path, 0)) return nullptr;
  if (header && !header->Load(f)) return nullptr;
  if (range) *range = f.GetMinMax();
  std::unique_ptr<M> m(f.GetMatrix());
  if (!m || m->size() == 0) return nullptr;
  return m;
}

}  // namespace

int EntromapRun::Run(EntromapSettings& s, CWnd* statusWnd, CProgressCtrl* progress, int* stop) {
  auto say = [this](const CString& text) {
    if (message)
      message(text);
    else
      AfxMessageBox(text, MB_OK);
  };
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

  EntromapMapWork work;
  AStokesMix mix(0, AStokesItem(0, 1), AStokesItem(-1, 0));
  {
    AUVXStokes stokes(file);
    std::unique_ptr<AArray<AStokesMix>> list(toListMix(stokes));
    if (list && list->count() > 0) mix = (*list)(0);
  }
  s.params.snrWeight = 0;
  work.SetParameters(&s.params, 1, mix, nullptr, nullptr, nullptr);
  const CString& folder = s.mapFolder;
  work.gridBeamName = folder + kGridBeam;
  work.gridMapName = folder + kGridMap;
  work.beamMapName = folder + kBeamMap;
  work.dirtyMapName = folder + kDirtyMap;
  const int made = work.Run(stop, statusWnd, progress);
  s.params.SetZIDFile(nullptr);
  if (!made) return 0;
  if (mapsMade) mapsMade();

  // Every map just written is read back; one that is not ends the run.
  auto missing = [&](const CString& path) {
    say("Can`t read file: " + path);
    return 0;
  };
  auto beamGrid = readBack<AMatrix<std::complex<float>>>(work.gridBeamName, nullptr, nullptr);
  if (!beamGrid) return missing(work.gridBeamName);
  auto mapGrid = readBack<AMatrix<std::complex<float>>>(work.gridMapName, nullptr, nullptr);
  if (!mapGrid) return missing(work.gridMapName);
  status(statusWnd, "CLEANing...");
  AMapHeader header;
  TMinMax range;
  auto dirty = readBack<AMatrix<float>>(work.dirtyMapName, &header, &range);
  if (!dirty) return missing(work.dirtyMapName);
  auto beam = readBack<AMatrix<float>>(work.beamMapName, nullptr, nullptr);
  if (!beam) return missing(work.beamMapName);

  const unsigned ny = dirty->rows(), nx = dirty->columns();
  AMatrix<float> components(ny, nx);
  std::fill(components.lpMatrix(), components.lpMatrix() + components.size(), 0.0f);
  const double dx = nx > 1 ? (range.x.max - range.x.min) / (nx - 1) : 0;
  const double dy = ny > 1 ? (range.y.max - range.y.min) / (ny - 1) : 0;
  A3DGaussFunc gauss(header.beam.bmaj, header.beam.bmin, (90 - header.beam.bpa) * std::numbers::pi / 180);
  std::unique_ptr<AMatrix<float>> kernel(gauss.SampleMatrix2W(dx, dy));
  if (!kernel) {
    kernel = std::make_unique<AMatrix<float>>(1, 1);
    (*kernel)(0, 0) = 1;
  }
  ATrackerArrayInAxis boxes;
  ACleanTransferRec rec;
  rec.residual = dirty.get();
  rec.dirtyBeam = beam.get();
  rec.components = &components;
  rec.restoringKernel = kernel.get();
  rec.range = range;
  rec.gain = s.gain;
  rec.threshold = 1e-5 * range.z.max;
  rec.maxIterations = s.cleanIterations;
  rec.flags = 1 | 4;  // keep the restored components, positive components only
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

  // The components, centred in an image of the grids' size.
  const unsigned J = beamGrid->rows(), N = 2 * beamGrid->columns() - 2;
  AMatrix<float> start(J, N);
  std::fill(start.lpMatrix(), start.lpMatrix() + start.size(), 0.0f);
  const unsigned r0 = J > ny ? (J - ny) / 2 : 0, c0 = N > nx ? (N - nx) / 2 : 0;
  for (unsigned i = 0; i < ny && i + r0 < J; ++i)
    for (unsigned j = 0; j < nx && j + c0 < N; ++j) start(i + r0, j + c0) = components(i, j);

  MaxEntropyIteration(*beamGrid, *mapGrid, start, 1, s.meIterations, s.tau, s.sigmaE, 2 * work.GetSumWV2(),
                      2.0 * work.GetGridded(), s.logPath, folder, statusWnd, stop);
  return 1;
}
