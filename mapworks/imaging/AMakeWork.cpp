/*
 * Turns the visibilities of one source into a beam map and a dirty map, with the two UV grids as
 * optional output. SetParameters comes first; Run then grids the records, transforms each grid,
 * corrects for the kernel, scales by the beam's peak and saves. Gridding fills the frequency
 * table, the counts and the grids that the later steps use, so it has to run before them. Output
 * goes to scratch files that replace their targets together at the end, and a failed or stopped
 * run discards those still pending.
 */
#include "imaging/AMakeWork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <platcore/CProgressCtrl.h>
#include <platcore/CWnd.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "foundation/ABitArray.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "imaging/AB3DFunc.h"
#include "imaging/ABMakeParameters.h"
#include "imaging/AGridFFT.h"
#include "imaging/AGridKernel.h"
#include "imaging/AUVGridder.h"
#include "imaging/AStopFlag.h"
#include "maps/ACMapFile.h"
#include "maps/AMapFile.h"
#include "windows/AProgress.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"

namespace {

const double kPi = 3.14159265358979323846;
const double kArcsec = ABMakeParameters::kArcsecPerRadian;
const double kLn2 = 0.6931471805599453;
// The least part of its centre value by which the grid corrector divides.
const double kCorrectorFloor = 1e-3;

// 2^floor(log2 n) for n >= 1.
int floorPow2(int n) {
  // Comparing with n / 2 keeps p from overflowing near the largest int. For n = 1000, p stops at
  // 512.
  int p = 1;
  while (p <= n / 2) p *= 2;
  return p;
}

// trunc(x) kept inside [lo, hi], also for values no int can hold.
int clampTrunc(double x, int lo, int hi) {
  // The negated comparison also catches NaN, which gives lo.
  if (!(x > lo)) return lo;
  if (!(x < hi)) return hi;
  return (int)std::trunc(x);
}

}  // namespace

AMakeWork::AMakeWork() : workFolder(getExePath()) {}

// Scratch files of a run that was not committed are removed with the object.
AMakeWork::~AMakeWork() { DiscardMaps(); }

void AMakeWork::SetParameters(ABMakeParameters* p, int setup, AStokesMix m, ABitMatrix* chanMask, ABaseLine* bl,
                              ABitArray* setupMask) {
  // The pointers are kept as they are, so the objects must outlive the run. A null channel mask
  // selects all channels, a null baseline list applies no baseline filter, and a null setup mask
  // leaves the choice to the setup ID.
  params = p;
  freqSelID = setup;
  mix = m;
  ifChanMask = chanMask;
  baselines = bl;
  freqSelMask = setupMask;
}

int AMakeWork::Stopped() const { return IsStopRaised(cancel); }

void AMakeWork::Status(const char* text) {
  if (statusWnd) statusWnd->SetWindowText(text);
}

void AMakeWork::Progress(int percent) {
  if (progress) progress->SetPos(percent);
}

int AMakeWork::Step(int done, int total, int& last) {
  // The bar is touched when the whole percentage changes, so a loop over 8192 rows causes about a
  // hundred updates. The result is 0 once a stop is requested, which tells the calling loop to
  // end.
  int percent = (int)std::lround((done + 1) * 100.0 / total);
  if (percent != last) Progress(last = percent);
  return Stopped() ? 0 : 1;
}

AB3DFunc* AMakeWork::NewKernel(const ABMakeParameters& p, double du, double dv) {
  switch (p.kernel.type) {
    case AGridPar::kAveraging: return new APillBox3DFunc(du, dv);
    case AGridPar::kGaussian: return new AGauss3DFunc(du * p.kernel.widthU, dv * p.kernel.widthV, 0);
    case AGridPar::kLorentz: return new ALorentz3DFunc(du * p.kernel.widthU, dv * p.kernel.widthV, 0);
    case AGridPar::kHat: return new AHat3DFunc(du * p.kernel.widthU, dv * p.kernel.widthV, 0);
  }
  return nullptr;
}

AB3DFunc* AMakeWork::NewTaper(const ABMakeParameters& p) {
  const ATaperPar& t = p.taper;
  switch (t.type) {
    case ATaperPar::kUniform: return new APillBox3DFunc(1, 1);
    // The widths are passed in reverse order and the angle as its complement in radians, so 30
    // degrees arrives as 60. The two changes belong together: altering one alone would turn the
    // taper.
    case ATaperPar::kGaussian: return new AGauss3DFunc(t.width1, t.width0, kPi / 2 - t.angle);
    case ATaperPar::kLorentz: return new ALorentz3DFunc(t.width1, t.width0, kPi / 2 - t.angle);
    case ATaperPar::kHyperTangent: return new ATH3DFunc(t.width0, t.width1, t.width2, t.width3);
  }
  return nullptr;
}

int AMakeWork::SetupIndex(const AUVXGroup& group) const {
  int k = fq.GetFreqSelNum(group.freqSel());
  // A setup that the table does not know counts as the first one, which keeps the index usable for
  // the frequency array in PointMaker::Block.
  return k < 0 ? 0 : k;
}

int AMakeWork::IsChannelSelected(int IF, int channel) const {
  if (!ifChanMask) return 1;
  // Channels beyond the mask count as not selected, so a mask smaller than the file narrows the
  // choice instead of being read out of bounds.
  if (IF >= ifChanMask->Rows() || channel >= ifChanMask->Columns()) return 0;
  return (*ifChanMask)(IF, channel);
}

int AMakeWork::IsSetupSelected(int index) const {
  if (index < 0 || index >= fq.GetFreqSels()) return 0;
  // Without a mask exactly the setup with the stored ID matches; with one, the ID plays no part.
  if (!freqSelMask) return fq.GetFreqSelID(index) == freqSelID;
  return index < freqSelMask->count() && (*freqSelMask)(index);
}

int AMakeWork::FrequencySpan(double& lowest, double& highest) const {
  lowest = highest = 0;
  int any = 0;
  for (int s = 0; s < fq.GetFreqSels(); ++s) {
    if (!IsSetupSelected(s)) continue;
    for (int i = 0; i < fq.GetIFs(); ++i)
      for (int c = 0; c < fq.GetChannels(); ++c) {
        if (!IsChannelSelected(i, c)) continue;
        double f = fq.GetFreq(c, i, s);
        // The first selected channel sets both ends, so the initial zeros never enter the span.
        // With nothing selected the result is 0 and both stay 0.
        if (!any || f < lowest) lowest = f;
        if (!any || f > highest) highest = f;
        any = 1;
      }
  }
  return any;
}

// Returns 1 for a record to leave out. The source and flag tests come first and also cover missing
// parameters, since srcID is read from them.
int AMakeWork::IsDropUVG(AUVXGroup& g) {
  if (!params || g.isFlagged() || g.sourceNo() != params->srcID) return 1;
  if (baselines) {
    int index = -1;
    // A baseline absent from the list is dropped, just like one that is listed with a flag.
    if (!baselines->hasBase(ABaseLineItem(g.tlsc1(), g.tlsc2(), false), index)) return 1;
    if ((*baselines)(index).flag != 0) return 1;
  }
  if (freqSelMask) {
    int k = SetupIndex(g);
    if (k >= freqSelMask->count() || !(*freqSelMask)(k)) return 1;
  }
  return 0;
}

// Parameters, file and Stokes choice a pass over the records can work with.
int AMakeWork::CheckFile() const {
  if (!params || !params->zidFile || !params->IsValid()) return 0;
  // Both extents must be positive because the cell sizes and the grid limits are derived from
  // them.
  return params->uMax * params->ovrX > 0 && params->vMax * params->ovrY > 0;
}

int AMakeWork::CheckInputs() const {
  if (!CheckFile()) return 0;
  int stokes = params->zidFile->stokes();
  auto inside = [stokes](const AStokesItem& s) { return s.pos >= 0 && s.pos < stokes; };
  // Code 0 needs a single Stokes item, A if it has a position and otherwise B. The other codes
  // from -4 to 4 combine two, so both must lie inside the record, or GetVisible would read past
  // its data.
  if (mix.code == 0) return inside(mix.A.pos >= 0 ? mix.A : mix.B);
  if (mix.code < -4 || mix.code > 4) return 0;
  return inside(mix.A) && inside(mix.B);
}

namespace {

// Records read before their visibilities are turned into points and gridded, and records per
// task of that step (also the stretch whose moments are summed before they join the totals,
// so that the sums do not depend on the number of threads).
const int kChunkRecords = 16384;
const int kBlockRecords = 256;

// The weighted UV moments of one stretch of visibilities, added in order to the caller's.
void addMoments(AUVBeamMoments& to, const AUVBeamMoments& from) {
  // The sums are plain additions, so joining stretches in a fixed order gives the same rounding on
  // each run.
  to.Su += from.Su;
  to.Sv += from.Sv;
  to.Suu += from.Suu;
  to.Svv += from.Svv;
  to.Suv += from.Suv;
  to.Sw += from.Sw;
}

}  // namespace

// The visibilities of one stretch of records, turned into grid points with their moments.
struct AMakeWork::PointMaker {
  const AMakeWork& work;
  const AUVGridder& gridder;
  AB3DFunc* taper;
  ARegular3DFunc reg;
  // values is the number of visibilities in one record, IFs x channels x stokes, and thus the
  // stride between records in data.
  int snr = 0, useReg = 0, IFs = 1, channels = 1, stokes = 1, values = 0;
  // Phase per wavelength of u and v for the map shift, in radians.
  double ax = 0, ay = 0;
  std::vector<char> chanSelected;   // IF x channel
  std::vector<double> freqs;        // setup x IF x channel
  std::vector<AUVXGroup> groups;    // the records read
  std::vector<AUVXComplex> data;
  int records = 0;

  struct Sums {
    AUVBeamMoments moments;
    double sumWV2 = 0;
    int gridded = 0;
  };

  PointMaker(const AMakeWork& w, const AUVGridder& g, AB3DFunc* t, const ARegPar& r)
      : work(w), gridder(g), taper(t), reg(r) {}

  // Blocks run in parallel: each writes its own batch and sums and reads the shared record arrays.
  // The taper and the regularisation are shared too, so their GetValue must not change state.
  void Block(int first, int last, AUVGridder::Batch& batch, Sums& sums) {
    batch.Clear();
    for (int r = first; r < last; ++r) {
      const AUVXGroup& group = groups[(size_t)r];
      const AUVXComplex* vis = &data[(size_t)r * values];
      const int si = work.SetupIndex(group);
      const double* f = &freqs[(size_t)si * IFs * channels];
      for (int i = 0; i < IFs; ++i)
        for (int c = 0; c < channels; ++c) {
          const int k = i * channels + c;
          if (!chanSelected[(size_t)k]) continue;
          AUVXComplex V = work.mix.GetVisible(vis + (size_t)k * stokes, 0);
          // The negated test drops zero, negative and NaN weights alike. One non-finite value
          // would otherwise spread over the whole map through the transform.
          if (!(V.weight > 0) || !std::isfinite(V.re) || !std::isfinite(V.im)) continue;
          if (!(f[k] > 0) || !std::isfinite(f[k])) continue;
          // The record holds u and v as times, so multiplying by the channel's frequency gives
          // wavelengths: 1e-5 s at 8.4e9 Hz is 84000.
          double u = group.u() * f[k], v = group.v() * f[k];
          if (!std::isfinite(u) || !std::isfinite(v)) continue;
          // The order matters: the taper gives the weight, the visibility's own weight scales it
          // if asked, and the regularisation works on that result.
          double w = taper->GetValue(u, v);
          if (snr) w *= V.weight;
          if (useReg) w = reg.GetValue(u, v, w);
          if (!std::isfinite(w)) continue;
          // A real sky has a conjugate visibility at (-u, -v). Counting both points with the same
          // weight keeps the moments symmetric about the origin.
          double mu = -u, mv = -v;
          sums.moments.Add(&u, &v, &w);
          sums.moments.Add(&mu, &mv, &w);
          cfloat Vp(V.re, V.im);
          if (ax != 0 || ay != 0) {
            // The rotation is done in double precision, as the phase can span many turns. A shift
            // of 0.5 arcseconds at u = 206265 wavelengths gives a phase of pi, which reverses the
            // sign.
            std::complex<double> s = std::complex<double>(V.re, V.im) * std::polar(1.0, -(ax * u + ay * v));
            Vp = cfloat((float)s.real(), (float)s.imag());
          }
          sums.sumWV2 += w * (double)std::norm(Vp);
          ++sums.gridded;
          gridder.AddPoint(batch, u, v, Vp, (float)w);
        }
    }
  }
};

int AMakeWork::Gridding(AMatrix<cfloat>& beamGrid, AMatrix<cfloat>& visGrid, ABMakeParameters* p,
                        AUVBeamMoments& moments) {
  // A record given here stays as the object's parameters afterwards. The moments are added to and
  // not cleared, so the caller passes fresh ones.
  if (p) params = p;
  if (!CheckInputs()) return 0;
  AUVXFile& file = *params->zidFile;
  fq.Init(file, params->srcID);
  if (fq.GetFreqSels() < 1) return 0;

  const int nx = params->mapNX, ny = params->mapNY, half = nx / 2;
  const double U = params->uMax * params->ovrX, V = params->vMax * params->ovrY;
  // Half the plane is stored, nx / 2 columns from u = 0, because the other half is its conjugate.
  // With U = 51200 and nx = 1024 a cell is 100 wavelengths.
  const double du = 2 * U / (2 * half), dv = 2 * V / ny;
  std::unique_ptr<AB3DFunc> taper(NewTaper(*params));
  AGridKernel kernel;
  if (!taper || !kernel.Init(*params, du, dv, kernelTables)) return 0;
  const int uniform = params->weighting.type == AWeightPar::kUniformGridded;
  AUVGridder gridder;
  if (!gridder.Init(kernel, visGrid, ny, half, U, V, uniform)) return 0;

  PointMaker maker(*this, gridder, taper.get(), params->beamReg);
  maker.snr = params->snrWeight;
  maker.useReg = params->useBeamReg;
  maker.IFs = std::max(file.IFs(), 1);
  maker.channels = file.channels();
  maker.stokes = file.stokes();
  maker.values = maker.IFs * maker.channels * maker.stokes;
  // Converts arcseconds to radians and includes the 2 pi of the Fourier phase, so that Block only
  // has to multiply by u and v.
  maker.ax = params->shiftX * 2 * kPi / kArcsec;
  maker.ay = params->shiftY * 2 * kPi / kArcsec;
  maker.chanSelected.resize((size_t)maker.IFs * maker.channels);
  for (int i = 0; i < maker.IFs; ++i)
    for (int c = 0; c < maker.channels; ++c) maker.chanSelected[(size_t)(i * maker.channels + c)] = (char)IsChannelSelected(i, c);
  // Frequencies are looked up once here, in the setup, IF, channel order that Block indexes, and
  // not again for each visibility.
  maker.freqs.resize((size_t)fq.GetFreqSels() * maker.IFs * maker.channels);
  for (int s = 0; s < fq.GetFreqSels(); ++s)
    for (int i = 0; i < maker.IFs; ++i)
      for (int c = 0; c < maker.channels; ++c)
        maker.freqs[((size_t)s * maker.IFs + i) * maker.channels + c] = fq.GetFreq(c, i, s);
  maker.groups.resize(kChunkRecords);
  maker.data.resize((size_t)kChunkRecords * maker.values);

  // These totals belong to one pass; without the reset a second run would add to the first.
  sumWV2 = 0;
  nGridded = 0;
  badBlocks = 0;
  Status("Gridding.  Working...");
  Progress(0);

  tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
  // 16384 records in stretches of 256 make 64 blocks, the most that one flush needs.
  const int blocks = (kChunkRecords + kBlockRecords - 1) / kBlockRecords;
  std::vector<AUVGridder::Batch> batches((size_t)blocks);
  std::vector<PointMaker::Sums> sums((size_t)blocks);
  auto flush = [&] {
    // Rounded up, so 1000 records make 4 blocks, the last holding records 768 to 999.
    const int n = (maker.records + kBlockRecords - 1) / kBlockRecords;
    auto block = [&](int b) {
      // The sums are reused from chunk to chunk and must start at zero, or earlier records would
      // be counted again.
      sums[(size_t)b] = PointMaker::Sums();
      maker.Block(b * kBlockRecords, std::min(maker.records, (b + 1) * kBlockRecords), batches[(size_t)b], sums[(size_t)b]);
      gridder.Sort(batches[(size_t)b]);
    };
    arena.execute([&] {
      // Grid needs every batch filled and sorted, so it starts after the parallel loop has
      // returned. Both run inside the arena, which limits them to the requested threads.
      tbb::parallel_for(0, n, block);
      gridder.Grid(batches, (size_t)n);
    });
    // Joined in block order and not as blocks finish, so the totals do not depend on scheduling.
    for (int b = 0; b < n; ++b) {
      addMoments(moments, sums[(size_t)b].moments);
      sumWV2 += sums[(size_t)b].sumWV2;
      nGridded += sums[(size_t)b].gridded;
    }
    maker.records = 0;
  };

  // A chunk is gridded on the arena while the next one is read on this thread; chunks are
  // gridded one after the other, in their order.
  std::vector<AUVXGroup> readGroups(kChunkRecords);
  // This second pair of buffers belongs to the reader, while the pair in maker belongs to the
  // worker. They change hands in launch alone.
  std::vector<AUVXComplex> readData((size_t)kChunkRecords * maker.values);
  int readCount = 0;
  std::thread worker;
  auto wait = [&worker] {
    if (worker.joinable()) worker.join();
  };
  auto launch = [&] {
    // The previous chunk must be finished before the swap, since the worker still reads maker's
    // buffers. The record count is also set before the new thread starts.
    wait();
    std::swap(maker.groups, readGroups);
    std::swap(maker.data, readData);
    maker.records = readCount;
    readCount = 0;
    worker = std::thread(flush);
  };
  int ok = ForEachRecord([&](AUVXGroup& group, AUVXVisibility& vis, int) {
    // Buffers and strides are sized for exactly this many values, so a record of another length is
    // refused before the copy below.
    if (vis.count() != maker.values) return 0;
    readGroups[(size_t)readCount] = group;
    // Copied as raw bytes, so AUVXComplex must remain trivially copyable.
    std::memcpy((void*)&readData[(size_t)readCount * maker.values], (const void*)vis.lpArray(),
                (size_t)maker.values * sizeof(AUVXComplex));
    if (++readCount == kChunkRecords) launch();
    return 1;
  });
  if (ok && readCount > 0) launch();
  // Joined on success and failure alike, before any return: the worker uses local variables by
  // reference, and destroying a running std::thread ends the program.
  wait();
  if (!ok) return 0;
  AMatrix<float> ksum;
  int done = 0;
  // The kernel sum is requested for uniform weighting, where AverageBlocks divides by it.
  arena.execute([&] { done = gridder.Finish(beamGrid, uniform ? &ksum : nullptr); });
  if (!done) return 0;
  if (uniform) AverageBlocks(beamGrid, visGrid, ksum);
  Status("");
  Progress(0);
  return 1;
}

// "Uniform gridded": every block of cells takes the averages of its sums over its kernel sum.
// Blocks whose averages are not finite are reported in one message for the whole grid.
void AMakeWork::AverageBlocks(AMatrix<cfloat>& beamGrid, AMatrix<cfloat>& visGrid, AMatrix<float>& ksum) {
  const AWeightPar& wp = params->weighting;
  const int rows = (int)beamGrid.rows(), cols = (int)beamGrid.columns();
  // The block side is the rounded inverse of the field fraction: 0.25 gives trunc(4.5) = 4 cells,
  // and 1 gives single cells. A fraction of 0 or less makes the whole side one block. DEC governs
  // rows and RA columns.
  int by = wp.fovDEC > 0 ? clampTrunc(1 / wp.fovDEC + 0.5, 1, rows) : rows;
  int bx = wp.fovRA > 0 ? clampTrunc(1 / wp.fovRA + 0.5, 1, cols) : cols;
  CString first;
  for (int r0 = 0; r0 < rows; r0 += by)
    for (int c0 = 0; c0 < cols; c0 += bx) {
      int r1 = std::min(rows, r0 + by), c1 = std::min(cols, c0 + bx);
      double S = 0, B = 0, R = 0, I = 0;
      for (int l = r0; l < r1; ++l)
        for (int k = c0; k < c1; ++k) {
          S += ksum((unsigned)l, (unsigned)k);
          B += beamGrid((unsigned)l, (unsigned)k).real();
          R += visGrid((unsigned)l, (unsigned)k).real();
          I += visGrid((unsigned)l, (unsigned)k).imag();
        }
      // A block without a positive kernel sum has nothing to divide by, so its cells are left as
      // they are.
      if (!(S > 0)) continue;
      // Beam and visibilities share the divisor, which keeps their ratio. With S = 4 and B = 2
      // each beam cell of the block becomes 0.5.
      double b = B / S, re = R / S, im = I / S;
      cfloat beamValue((float)b, 0), visValue((float)re, (float)im);
      // Tested after narrowing to float, so an average too large for a float is caught as well.
      if (!std::isfinite(beamValue.real()) || !std::isfinite(visValue.real()) || !std::isfinite(visValue.imag())) {
        // The block is left empty rather than spreading non-finite values over the map.
        if (badBlocks++ == 0) first.Format("%d %d %.5E %.5E %.5E", r0, c0, S, re, im);
        beamValue = visValue = cfloat(0, 0);
      }
      for (int l = r0; l < r1; ++l)
        for (int k = c0; k < c1; ++k) {
          beamGrid((unsigned)l, (unsigned)k) = beamValue;
          visGrid((unsigned)l, (unsigned)k) = visValue;
        }
    }
  if (badBlocks > 0) {
    CString text = first;
    if (badBlocks > 1) {
      CString more;
      more.Format("\nFurther blocks with non-finite averages: %d", badBlocks - 1);
      text += more;
    }
    AfxMessageBox(text, MB_OK);
  }
}

AMatrix<float>* AMakeWork::MapFFT(AMatrix<cfloat>& grid, int sign, double, double) {
  AFFTMonitor monitor;
  monitor.cancel = cancel;
  monitor.status = [this](const char* text) { Status(text); };
  CProgressCtrl* bar = progress;
  // Shared through a pointer because the callback may be copied, and each copy has to advance the
  // same progress state.
  auto steps = std::make_shared<AProgress>();
  // A call with done = 0 opens a new pass, which rebuilds the steps for that pass's total.
  monitor.progress = [bar, steps](int done, int total) {
    if (!bar) return;
    if (done == 0) {
      bar->SetPos(0);
      *steps = AProgress(bar, total);
    } else {
      steps->SetPos(done);
    }
  };
  return AGridFFT::MapFFT(grid, sign, &monitor, AGridFFT::kAuto, threads);
}

void AMakeWork::SwapMatr(AMatrix<cfloat>& grid) { AGridFFT::SwapMatr(grid); }

int AMakeWork::HFFT3D(AMatrix<cfloat>& grid, int sign, double, double) { return AGridFFT::HFFT3D(grid, sign); }

void AMakeWork::SwapFMatr(AMatrix<float>& map, int rows, int columns) { AGridFFT::SwapFMatr(map, rows, columns); }

int AMakeWork::GridCorrectorFT(AArray<double>& out, AB3DFunc* function, TMinMax& range, int axis) {
  if (!function || !params) return 0;
  AGridKernel kernel;
  // The kernel is set up around the function passed in, so the transform belongs to that function.
  if (!kernel.Init(*params, params->CellU(), params->CellV(), 0, function)) return 0;
  const int n = axis ? params->mapNY : params->mapNX;
  Status(axis ? "Y Corrector..." : "X Corrector...");
  Progress(0);
  int last = 0;
  // Binds the axis length and the last percentage, so that Step can be called with the row number
  // alone.
  auto step = [&](int j) { return Step(j, n, last); };
  int ok = axis ? kernel.AxisTransform(1, n, range.y.min, range.y.max, out, step)
                : kernel.AxisTransform(0, n, range.x.min, range.x.max, out, step);
  if (!ok) return 0;
  Status("");
  Progress(0);
  return 1;
}

int AMakeWork::XGridCorrectorFT(AArray<double>& X, AB3DFunc* kernel, TMinMax& range) {
  return GridCorrectorFT(X, kernel, range, 0);
}

int AMakeWork::YGridCorrectorFT(AArray<double>& Y, AB3DFunc* kernel, TMinMax& range) {
  return GridCorrectorFT(Y, kernel, range, 1);
}

// A product kernel's transform is the product of its axis transforms; any other kernel is
// corrected with its own two-dimensional transform.
int AMakeWork::UseGridCorrector(AMatrix<float>& map, TMinMax& range, ARegPar&, int) {
  // With the corrector switched off the map is left unchanged, and this counts as success.
  if (!params || !params->useGridCorrector) return 1;
  AGridKernel kernel;
  if (!kernel.Init(*params, params->CellU(), params->CellV(), 0)) return 0;
  const int ny = std::min((int)map.rows(), params->mapNY), nx = std::min((int)map.columns(), params->mapNX);
  // Where the transform falls below kCorrectorFloor of its value at the phase centre the
  // division goes no further (along each axis of a product kernel, also past the transform's
  // first zero): the outer map of a wide kernel would otherwise be raised by orders of
  // magnitude, and so would every display scaled to the map's range.
  double floor = 0;
  auto divide = [&floor](float& p, double d) {
    // A pixel whose divisor is not finite is set to 0, so it cannot upset the map's range.
    if (!std::isfinite(d)) {
      p = 0;
      return;
    }
    // The sign is kept while the size is raised: with a centre value of 2 the floor is 0.002, and
    // -0.0005 becomes -0.002.
    if (std::fabs(d) < floor) d = d < 0 ? -floor : floor;
    p = d != 0 ? (float)(p / d) : 0.0f;
  };
  if (kernel.Separable()) {
    AArray<double> X, Y;
    if (!XGridCorrectorFT(X, kernel.Function(), range) || !YGridCorrectorFT(Y, kernel.Function(), range)) return 0;
    // The centre index n / 2 is the pixel at offset 0. The floor is taken from there before the
    // axis arrays are bounded.
    floor = kCorrectorFloor * std::fabs(Y(params->mapNY / 2) * X(params->mapNX / 2));
    // Bounding each axis does not replace the floor in divide: two axis values at 1e-3 of their
    // centres multiply to 1e-6.
    AGridKernel::BoundCorrector(X, params->mapNX / 2, kCorrectorFloor * std::fabs(X(params->mapNX / 2)));
    AGridKernel::BoundCorrector(Y, params->mapNY / 2, kCorrectorFloor * std::fabs(Y(params->mapNY / 2)));
    for (int l = 0; l < ny; ++l) {
      float* p = map.row((unsigned)l);
      for (int k = 0; k < nx; ++k) divide(p[k], Y(l) * X(k));
    }
    return 1;
  }
  AMatrix<float> T;
  Status("X Corrector...");
  Progress(0);
  int last = 0;
  auto step = [&](int done, int total) { return Step(done, total, last); };
  // A failed or stopped transform returns before any pixel has been divided.
  if (!kernel.Transform(params->mapNX, params->mapNY, range, T, step, threads)) return 0;
  floor = kCorrectorFloor * std::fabs((double)T((unsigned)(params->mapNY / 2), (unsigned)(params->mapNX / 2)));
  for (int l = 0; l < ny; ++l) {
    float* p = map.row((unsigned)l);
    const float* t = T.row((unsigned)l);
    for (int k = 0; k < nx; ++k) divide(p[k], t[k]);
  }
  Status("");
  Progress(0);
  return 1;
}

void AMakeWork::FillHeader(AMapHeader& h) {
  // Starting from a fresh header leaves the source fields at their defaults when the table or the
  // source is missing.
  h = AMapHeader();
  AUVXFile& file = *params->zidFile;
  AUVXHeader zh(file);
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (su) {
    AUVXSources sources(*su);
    int k = sources.IndexForID(params->srcID);
    if (k >= 0) {
      AUVXSourceItem& s = sources(k);
      CString name = s.Name();
      h.SetSource(name.Left(15));
      h.ra = s.RAApp;
      h.dec = s.DECApp;
    }
  }
  // The limit lies below the largest int32_t, 2147483647, so the conversion is defined; other
  // values give 0.
  h.epoch = std::isfinite(zh.info.epoch) && std::fabs(zh.info.epoch) < 2e9 ? (int32_t)std::trunc(zh.info.epoch) : 0;
  // The field has a fixed size and may lack a terminating zero, so its length is bounded. Upper
  // case makes the search independent of spelling.
  CString unit(zh.info.bunit, (int)strnlen(zh.info.bunit, sizeof(zh.info.bunit)));
  unit.MakeUpper();
  if (unit.Find("JY") >= 0) h.SetUnit("Jy/Beam");
  h.mix = mix;
  double lo = 0, hi = 0;
  // The midpoint of the selected span, not a weighted mean: 8.40 and 8.48 GHz give 8.44. It relies
  // on the frequency table that Gridding filled.
  if (FrequencySpan(lo, hi)) h.freq = (lo + hi) / 2;
  h.obsDate = zh.info.obsDate;
}

// Treats every non-zero cell of the gridded beam as a weighted point and derives the beam from the
// moments. It therefore needs the grid as it is before the transform.
void AMakeWork::EstimateBeam(AMatrix<cfloat>& grid) {
  beam.Init();
  const int nx = params->mapNX, ny = params->mapNY;
  const double V = params->vMax * params->ovrY, dv = 2 * V / ny, du = 2 * params->uMax * params->ovrX / nx;
  AUVBeamMoments m;
  for (int l = 0; l < (int)grid.rows(); ++l)
    for (int k = 0; k < (int)grid.columns(); ++k) {
      double t = grid((unsigned)l, (unsigned)k).real();
      if (t == 0) continue;
      // Row ny / 2 is v = 0: with cells of 100 and V = 51200, row 512 gives 0.
      double u = k * du, v = l * dv - V;
      m.Add(&u, &v, &t);
      // Column 0 already holds both signs of v, so mirroring it would count it twice.
      if (k > 0) {
        double mu = -u, mv = -v;
        m.Add(&mu, &mv, &t);
      }
    }
  // Without usable moments the beam keeps its initial state.
  if (!m.Calc()) return;
  beam.bmaj = m.major;
  beam.bmin = m.minor;
  beam.bpa = m.angle;
  double px = params->PixelSizeX(), py = params->PixelSizeY();
  // The area of a Gaussian beam in pixels, pi / (4 ln 2) or about 1.133 times the widths. A 3 by 2
  // beam on pixels of 0.5 covers about 27.2.
  beam.area = kPi * m.major * m.minor / (4 * kLn2 * px * py);
}

int AMakeWork::OpenOutput(const CString& target, AFile& file) {
  CString scratch;
  if (!OpenScratchFile(target, file, scratch)) return 0;
  // Registered after the file has opened, so CommitMaps and DiscardMaps handle just the files that
  // were created.
  pending_.push_back(Pending{scratch, target});
  return 1;
}

int AMakeWork::SaveGrid(const CString& name, AMapHeader& header, TMinMax& range, AMatrix<cfloat>& grid) {
  // An empty name means that this output is not wanted, which is no error.
  if (name.IsEmpty()) return 1;
  Status("Save grid map...");
  ACMapFile f;
  int half = params->mapNX / 2, ny = params->mapNY;
  if (!OpenOutput(name, f)) return 0;
  // Row 0, at -V, is left out, which matches the v range from (1 - ny / 2) cells that Run passes.
  int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(grid, AMatrixRect(1, 0, ny - 1, half - 1));
  // Close stands first so that the file is closed even when a write failed, and a failing close
  // also counts.
  return f.Close() && ok;
}

int AMakeWork::SaveMap(const CString& name, const char* status, AMapHeader& header, TMinMax& range,
                       AMatrix<float>& map) {
  if (name.IsEmpty()) return 1;
  Status(status);
  AMapFile f;
  // Run uses the same power of two to find the centre pixel, so the two have to change together.
  int rows = floorPow2(std::min((int)map.rows(), params->mapNY));
  int cols = floorPow2(std::min((int)map.columns(), params->mapNX));
  if (!OpenOutput(name, f)) return 0;
  int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(map, AMatrixRect(0, 0, rows - 1, cols - 1));
  return f.Close() && ok;
}

int AMakeWork::SaveGridBeam(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) { return SaveGrid(gridBeamName, h, r, g); }

int AMakeWork::SaveGridMap(AMapHeader& h, TMinMax& r, AMatrix<cfloat>& g) { return SaveGrid(gridMapName, h, r, g); }

int AMakeWork::SaveBeamMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) {
  return SaveMap(beamMapName, "Save beam map...", h, r, m);
}

int AMakeWork::SaveDirtyMap(AMapHeader& h, TMinMax& r, AMatrix<float>& m) {
  return SaveMap(dirtyMapName, "Save dirty map...", h, r, m);
}

int AMakeWork::CommitMaps() {
  int ok = 1;
  for (Pending& p : pending_) {
    // After the first failed rename the remaining scratch files are deleted, while targets already
    // replaced stay replaced.
    if (ok && plat::renameFile(p.scratch, p.target) != 0) ok = 0;
    if (!ok) plat::removeFile(p.scratch);
  }
  pending_.clear();
  return ok;
}

void AMakeWork::DiscardMaps() {
  for (Pending& p : pending_) plat::removeFile(p.scratch);
  pending_.clear();
}

int AMakeWork::Run(int* stop, CWnd* status, CProgressCtrl* bar) {
  cancel = stop;
  statusWnd = status;
  progress = bar;
  beamPeak = 0;
  beam.Init();
  // Drops what an earlier run may have left pending, so it cannot be committed with this run's
  // maps.
  DiscardMaps();

  auto fail = [this] {
    DiscardMaps();
    Status("");
    Progress(0);
    return 0;
  };

  AMatrix<cfloat> beamGrid, visGrid;
  AUVBeamMoments moments;
  // A pass that gridded no visibility is a failure too, as the beam would be empty.
  if (!Gridding(beamGrid, visGrid, params, moments) || nGridded == 0) return fail();

  AMapHeader header;
  FillHeader(header);
  EstimateBeam(beamGrid);

  const int nx = params->mapNX, ny = params->mapNY;
  const double du = params->CellU(), dv = params->CellV();
  const double px = params->PixelSizeX(), py = params->PixelSizeY();
  auto gridRange = [&] {
    TMinMax r;
    r.x = TMnMx(0, (nx / 2 - 1) * du);
    // Starts one cell above -V because SaveGrid omits the first row.
    r.y = TMnMx((1 - ny / 2) * dv, (ny / 2 - 1) * dv);
    return r;
  };
  auto mapRange = [&] {
    TMinMax r;
    // Pixel nx / 2 lies at 0, so the range is one pixel longer below: 8 pixels of 0.5 run from -2
    // to 1.5.
    r.x = TMnMx(-(nx / 2) * px, (nx / 2 - 1) * px);
    r.y = TMnMx(-(ny / 2) * py, (ny / 2 - 1) * py);
    return r;
  };

  TMinMax range = gridRange();
  // The grid is saved before MapFFT gets it as a modifiable argument.
  if (!SaveGridBeam(header, range, beamGrid)) return fail();
  std::unique_ptr<AMatrix<float>> beamMap(MapFFT(beamGrid, -1, 1.0, 1.0));
  if (!beamMap) return fail();
  range = mapRange();
  if (!UseGridCorrector(*beamMap, range, params->beamReg, 1)) return fail();

  // Beam and map are divided by the beam at the phase centre, so that a point of S Jy reads
  // S Jy/beam whatever the kernel and its corrector.
  const int rows = floorPow2(std::min((int)beamMap->rows(), ny)), cols = floorPow2(std::min((int)beamMap->columns(), nx));
  const double peak = (*beamMap)((unsigned)(rows / 2), (unsigned)(cols / 2));
  // Both maps are divided by this value, so zero, negative or non-finite peaks end the run.
  if (!(peak > 0) || !std::isfinite(peak)) return fail();
  beamPeak = peak;
  // Divided, not multiplied by a reciprocal, so that the centre becomes exactly 1.
  for (int l = 0; l < (int)beamMap->rows(); ++l) {
    float* p = beamMap->row((unsigned)l);
    for (int k = 0; k < (int)beamMap->columns(); ++k) p[k] = (float)(p[k] / beamPeak);
  }

  header.beam = beam;
  range = mapRange();
  if (!SaveBeamMap(header, range, *beamMap)) return fail();
  // Releases the beam map before the second transform needs its memory.
  beamMap.reset();

  range = gridRange();
  // The gridded map is stored without a beam, which is then restored for the dirty map.
  header.beam.Init();
  if (!SaveGridMap(header, range, visGrid)) return fail();
  header.beam = beam;
  std::unique_ptr<AMatrix<float>> dirty(MapFFT(visGrid, -1, 1.0, 1.0));
  if (!dirty) return fail();
  for (int l = 0; l < (int)dirty->rows(); ++l) {
    // Scaled by the beam's corrected peak even though this map is corrected afterwards; both steps
    // are divisions, so their order does not affect the scale.
    float* p = dirty->row((unsigned)l);
    for (int k = 0; k < (int)dirty->columns(); ++k) p[k] = (float)(p[k] / beamPeak);
  }
  range = mapRange();
  if (!UseGridCorrector(*dirty, range, params->beamReg, 0)) return fail();
  // Added after the correction, which needs offsets from the kernel's centre. The visibilities
  // were rotated by the same shift, so with shiftX = 10 the centre pixel is labelled 10.
  range.x.min += params->shiftX;
  range.x.max += params->shiftX;
  range.y.min += params->shiftY;
  range.y.max += params->shiftY;
  // The stop request is checked last before the commit, so a stopped run leaves the existing
  // target files in place.
  if (!SaveDirtyMap(header, range, *dirty) || Stopped() || !CommitMaps()) return fail();
  Status("");
  return 1;
}
