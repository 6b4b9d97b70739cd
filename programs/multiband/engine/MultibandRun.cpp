/*
 * Carries one multiband run from visibilities to finished maps. MultibandMakeWork puts beams and
 * dirty maps into the shared set of scratch files, LoadMaps reads them back, Clean works on the
 * residuals and models, and WriteRestored and MakeSpectralIndex add their products to the same
 * set. The order matters, since a step takes what earlier ones left in the members or in the set.
 * Steps that can fail clear error_ first, so Error() speaks of the last one called.
 */
#include "engine/MultibandRun.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <limits>
#include <memory>

#include <platcore/files.h>

#include "engine/MultibandMakeWork.h"
#include "engine/MultibandMaps.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "imaging/AStopFlag.h"
#include "numerics/A3DBFunc.h"

CString MultibandRun::Name(const char* suffix, int k) const { return MultibandOutputName(folder, prefix, suffix, k); }

// Lists the names up to the largest order, not just this run's, so that a commit with N = 2 also
// finds the ^cln2.exm left by a run with N = 3.
std::vector<CString> MultibandRun::Results() const {
  std::vector<CString> names;
  for (int k = 0; k < MultibandClean::kMaxTerms; ++k)
    for (const char* s : {"^bm", "^dm", "^cln", "^cln_res"}) names.push_back(Name(s, k));
  for (const char* s : {"^sindex.exm", "^residual0.exm", "^freqrange.txt"}) names.push_back(Name(s));
  return names;
}

// ScratchOf gives an empty name for a target the set does not hold; the file under its final name
// is read then.
CString MultibandRun::Readable(const CString& target) const {
  const CString scratch = maps->ScratchOf(target);
  return scratch.IsEmpty() ? target : scratch;
}

// Must come before work.Run and LoadMaps, which take the names from the work object. The frequency
// goes from MHz to Hz: 8400 becomes 8.4e9.
void MultibandRun::NameOutputs(MultibandMakeWork& work) const {
  work.refFreq = refFreqMHz * 1e6;
  for (int k = 0; k < work.Terms(); ++k) work.dirtyNames[(size_t)k] = Name("^dm", k);
  for (int k = 0; k < work.Beams(); ++k) work.beamNames[(size_t)k] = Name("^bm", k);
  work.maps = maps.get();
}

int MultibandRun::LoadMaps(const MultibandMakeWork& work) {
  error_.Empty();
  beams.assign((size_t)work.Beams(), AMatrix<float>());
  residuals.assign((size_t)work.Terms(), AMatrix<float>());
  models.clear();
  for (int k = 0; k < work.Beams(); ++k) {
    AMapHeader h;
    TMinMax r;
    if (!ReadMultibandMap(Readable(work.beamNames[(size_t)k]), h, r, beams[(size_t)k])) {
      error_ = "Can`t read file: " + work.beamNames[(size_t)k];
      return 0;
    }
  }
  for (int k = 0; k < work.Terms(); ++k) {
    AMapHeader h;
    TMinMax r;
    // Term 0 sets the size that the other dirty maps must match, because they are later combined
    // pixel by pixel.
    if (!ReadMultibandMap(Readable(work.dirtyNames[(size_t)k]), h, r, residuals[(size_t)k]) ||
        residuals[(size_t)k].rows() != residuals[0].rows() || residuals[(size_t)k].columns() != residuals[0].columns()) {
      error_ = "Can`t read file: " + work.dirtyNames[(size_t)k];
      return 0;
    }
    if (k == 0) {
      header = h;
      range = r;
    }
  }
  const unsigned rows = residuals[0].rows(), cols = residuals[0].columns();
  // The range runs from the first pixel to the last, so the step divides by one less than the
  // count: 257 columns over 256 units give 1.
  const double dx = cols > 1 ? (range.x.max - range.x.min) / (cols - 1) : 0;
  const double dy = rows > 1 ? (range.y.max - range.y.min) / (rows - 1) : 0;
  // The beam's position angle is turned into an angle from the other axis, in radians: bpa 30
  // gives 60 degrees, about 1.047.
  A3DGaussFunc g(header.beam.bmaj, header.beam.bmin, (90 - header.beam.bpa) * std::numbers::pi / 180);
  std::unique_ptr<AMatrix<float>> b(g.SampleMatrix2W(dx, dy));
  if (!b) {
    // No pixel steps to sample on: the model is restored as it is.
    restoringBeam.reSize(1, 1);
    restoringBeam(0, 0) = 1;
  } else {
    restoringBeam.Attach(b->Detach(), b->rows(), b->columns());
  }
  return 1;
}

int MultibandRun::Clean(int* stop, const std::function<void(int, double)>& progress) {
  error_.Empty();
  if (!cleaner.SetBeams(beams)) {
    error_ = cleaner.Error();
    return -1;
  }
  return cleaner.Run(residuals, models, clean, stop, progress);
}

int MultibandRun::WriteRestored() {
  error_.Empty();
  if (!maps->Write(Name("^residual0.exm"), header, range, residuals[0])) {
    error_ = maps->Error();
    return 0;
  }
  for (size_t k = 0; k < models.size(); ++k) {
    AMatrix<float> restored;
    MultibandRestore(models[k], restoringBeam, restored);
    if (!restored.lpMatrix()) {
      error_ = "Not enough memory to restore " + Name("^cln", (int)k);
      return 0;
    }
    if (!maps->Write(Name("^cln", (int)k), header, range, restored)) {
      error_ = maps->Error();
      return 0;
    }
    // The map is already written as ^cln, so its buffer can take the residuals for ^cln_res;
    // adding them earlier would put them into both files.
    for (unsigned r = 0; r < restored.rows(); ++r) {
      float* p = restored.row(r);
      const float* q = residuals[k].row(r);
      for (unsigned c = 0; c < restored.columns(); ++c) p[c] += q[c];
    }
    if (!maps->Write(Name("^cln_res", (int)k), header, range, restored)) {
      error_ = maps->Error();
      return 0;
    }
  }
  return 1;
}

int MultibandRun::WriteFreqRange() {
  error_.Empty();
  std::ostringstream out;
  out << lowestFreq << ' ' << highestFreq << ' ' << order << '\n';
  if (!maps->WriteText(Name("^freqrange.txt"), out.str())) {
    error_ = maps->Error();
    return 0;
  }
  return 1;
}

int MultibandRun::Commit() {
  error_.Empty();
  if (!maps->Commit(Results())) {
    error_ = maps->Error();
    return 0;
  }
  return 1;
}

int MultibandRun::MakeSpectralIndex() {
  error_.Empty();
  const CString target = Name("^sindex.exm");
  if (order == 1) return 1;
  AMapHeader h, h1;
  TMinMax r, r1;
  AMatrix<float> c0, c1;
  const CString n0 = Name("^cln", 0), n1 = Name("^cln", 1);
  if (!ReadMultibandMap(Readable(n0), h, r, c0)) {
    error_ = "Spectral index not made: " + n0;
    return 0;
  }
  if (!ReadMultibandMap(Readable(n1), h1, r1, c1) || c1.rows() != c0.rows() || c1.columns() != c0.columns()) {
    error_ = "Spectral index not made: " + n1;
    return 0;
  }
  // A peak of 5 with threshold 0.01 gives a floor of 0.05, so a pixel of 0.04 becomes NaN.
  const double floor = threshold * r.z.max;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (unsigned y = 0; y < c0.rows(); ++y) {
    float* p = c0.row(y);
    const float* q = c1.row(y);
    for (unsigned x = 0; x < c0.columns(); ++x) {
      // Near f0 the flux goes as 1 + index * e, so term 1 over term 0 is the index: -1.4 over 2
      // gives -0.7. A zero in term 0 makes the ratio NaN, which fails both limits even when the
      // floor is 0.
      const double a = p[x], ratio = a != 0 ? q[x] / a : std::nan("");
      p[x] = std::fabs(a) >= floor && ratio >= minIndex && ratio <= maxIndex ? (float)ratio : nan;
    }
  }
  h.SetUnit("Sp. Index");
  if (!maps->Write(target, h, r, c0)) {
    error_ = maps->Error();
    return 0;
  }
  return 1;
}

int MultibandRun::RunAll(ABMakeParameters& params, const AObjArray<CString>& paths, const AObjArray<AUVXFqTbl>& tables,
                         const AObjArray<ABitArray>& selections, const AObjArray<AStokesMix>& mixes,
                         const AArray<int>& sources, int* stop) {
  error_.Empty();
  // Scratch files of an earlier run must go first, as Readable prefers them to the final files.
  maps->Discard();
  if (paths.count() == 0) return 0;
  MultibandMakeWork work(order);
  work.SetParameters(&params, paths, tables, selections, mixes, sources);
  NameOutputs(work);
  auto fail = [this] {
    maps->Discard();
    return 0;
  };
  if (!work.Run(stop, nullptr, nullptr, nullptr, nullptr)) {
    error_ = work.Error();
    return fail();
  }
  if (!LoadMaps(work)) return fail();
  // A stop (during the CLEAN too) ends the run without its outputs.
  if (Clean(stop) < 0 || IsStopRaised(stop)) return fail();
  // The chain ends at the first failure, so Commit is reached only after the other steps
  // succeeded, and error_ keeps the message of the one that failed.
  if (!WriteRestored() || !WriteFreqRange() || !MakeSpectralIndex() || !Commit()) return fail();
  return 1;
}
