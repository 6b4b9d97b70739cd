/*
 * Takes the settings of a map from defaults, through their stored form, to values fitted to the
 * data. Some zeros of a new or cleared record count as not yet chosen: Setup replaces them from
 * the file's header and frequency table, and the cell and pixel sizes follow from the result.
 * Store and Load walk the same fields in the same order, and Load keeps a record only after
 * IsValid has accepted it.
 */
#include "imaging/ABMakeParameters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXHeader.h"

namespace {

const double kSqrt2 = 1.4142135623730951;

// The larger magnitude of a range; 0 for an empty or non-finite one.
double extentOf(const TMnMx& r) {
  if (r.isEmpty() || !std::isfinite(r.min) || !std::isfinite(r.max)) return 0;
  return std::max(std::fabs(r.min), std::fabs(r.max));
}

// res rounded down to a multiple of half a unit of its leading decimal digit.
double roundResolution(double res) {
  char text[64];
  // With res = 0.0123 the text is 1.23000E-02, so step is 0.1E-02 = 0.001; 0.0123 / 0.001 / 5 =
  // 2.46 is cut to 2 and the result is 0.01. An infinite or NaN res prints without an E and is
  // returned as it is.
  std::snprintf(text, sizeof(text), "%.5E", res);
  const char* e = std::strchr(text, 'E');
  if (!e) return res;
  char q[80];
  std::snprintf(q, sizeof(q), "0.1%s", e);
  double step = std::strtod(q, nullptr);
  if (!(step > 0)) return res;
  return step * 5 * std::trunc(res / step / 5);
}

template <class T>
int put(ABFile& f, const T& v) {
  return f.Write(&v, (int)sizeof(T));
}

template <class T>
int get(ABFile& f, T& v) {
  return f.ReadL(&v, (int64_t)sizeof(T));
}

bool finite(const double* p, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(p[i])) return false;
  return true;
}

}  // namespace

ABMakeParameters::ABMakeParameters() {
  ovrX = ovrY = uMax = vMax = shiftX = shiftY = 0;
  mapNX = mapNY = 256;
  srcID = 1;
  zidFile = nullptr;
  useBeamReg = useMapReg = useGridCorrector = snrWeight = 0;
}

ABMakeParameters::~ABMakeParameters() {}

int ABMakeParameters::Store(ABFile& f) const {
  // Fields are written one by one because the object also holds a virtual table pointer and
  // zidFile, which mean nothing in another run. A change of order here must be made in Load too.
  return put(f, ovrX) && put(f, ovrY) && put(f, uMax) && put(f, vMax) && put(f, shiftX) && put(f, shiftY) &&
         put(f, mapNX) && put(f, mapNY) && put(f, srcID) && put(f, weighting) && put(f, kernel) && put(f, taper) &&
         put(f, beamReg) && put(f, mapReg) && put(f, useBeamReg) && put(f, useMapReg) && put(f, useGridCorrector) &&
         put(f, snrWeight);
}

int ABMakeParameters::Load(ABFile& f) {
  // Reading goes into a copy, which also carries zidFile through the final assignment.
  ABMakeParameters r(*this);
  int ok = get(f, r.ovrX) && get(f, r.ovrY) && get(f, r.uMax) && get(f, r.vMax) && get(f, r.shiftX) &&
           get(f, r.shiftY) && get(f, r.mapNX) && get(f, r.mapNY) && get(f, r.srcID) && get(f, r.weighting) &&
           get(f, r.kernel) && get(f, r.taper) && get(f, r.beamReg) && get(f, r.mapReg) && get(f, r.useBeamReg) &&
           get(f, r.useMapReg) && get(f, r.useGridCorrector) && get(f, r.snrWeight);
  if (!ok || !r.IsValid()) return 0;
  *this = r;
  return 1;
}

int ABMakeParameters::IsValid() const {
  const double d[6] = {ovrX, ovrY, uMax, vMax, shiftX, shiftY};
  if (!finite(d, 6) || !IsMapSize(mapNX) || !IsMapSize(mapNY)) return 0;
  if (weighting.type < AWeightPar::kNatural || weighting.type > AWeightPar::kCellCount) return 0;
  if (kernel.type < AGridPar::kAveraging || kernel.type > AGridPar::kHat) return 0;
  if (taper.type < ATaperPar::kUniform || taper.type > ATaperPar::kHyperTangent) return 0;
  const double w[4] = {weighting.fovRA, weighting.fovDEC, kernel.widthU, kernel.widthV};
  const double t[5] = {taper.width0, taper.width1, taper.width2, taper.width3, taper.angle};
  return finite(w, 4) && finite(t, 5) && finite(beamReg.values, 11) && finite(mapReg.values, 11);
}

int ABMakeParameters::Setup(AUVXFile& file, int src) {
  srcID = src;
  double u = uMax, v = vMax, ox = ovrX, oy = ovrY;
  if (ovrX < 1.0) {
    // A preset extent counts only when both parts are set; with one of them 0, both are taken from
    // the file.
    if (u == 0 || v == 0) {
      AUVXFqTbl fq(file, src);
      AUVXHeader header(file);
      double fmax = 0;
      for (int s = 0; s < fq.GetFreqSels(); ++s)
        for (int i = 0; i < fq.GetIFs(); ++i)
          for (int c = 0; c < fq.GetChannels(); ++c) fmax = std::max(fmax, fq.GetFreq(c, i, s));
      u = extentOf(header.mnmx.u()) * fmax;
      v = extentOf(header.mnmx.v()) * fmax;
    }
    if (!(u > 0) || !(v > 0) || !std::isfinite(u) || !std::isfinite(v)) return 0;
    // Both axes share the finer pixel, rounded down, which keeps the pixels square and the
    // oversamplings at about 1 or more. For u = 100000 and v = 50000 the candidates are 1.03 and
    // 2.06, res becomes 1.0, ox 1.03 and oy 2.06.
    double res = std::min(kArcsecPerRadian / (2 * u), kArcsecPerRadian / (2 * v));
    res = roundResolution(res);
    if (!(res > 0)) return 0;
    ox = (kArcsecPerRadian / res) / (2 * u);
    oy = (kArcsecPerRadian / res) / (2 * v);
  }
  if (!(u > 0) || !(v > 0)) return 0;
  uMax = u;
  vMax = v;
  ovrX = ox;
  ovrY = oy;
  // Only zeros are filled, so widths and scales derived for an earlier source stay until they are
  // cleared.
  if (taper.width0 == 0) taper.width0 = uMax / kSqrt2;
  if (taper.width1 == 0) taper.width1 = vMax / kSqrt2;
  if (taper.width2 == 0) taper.width2 = uMax / kSqrt2;
  if (taper.width3 == 0) taper.width3 = vMax / kSqrt2;
  if (beamReg.values[0] == 0) beamReg.values[0] = 1 / uMax;
  if (beamReg.values[2] == 0) beamReg.values[2] = 1 / vMax;
  return 1;
}

void ABMakeParameters::ClearAll() {
  int32_t snr = snrWeight;
  *this = ABMakeParameters();
  snrWeight = snr;
}

void ABMakeParameters::ClearForSrc() { taper.Init(); }

double ABMakeParameters::CellU() const {
  // A size below 2 gives half = 0, which would otherwise divide by zero.
  int half = mapNX / 2;
  return half > 0 ? 2 * uMax * ovrX / (2 * half) : 0;
}

double ABMakeParameters::CellV() const { return mapNY > 0 ? 2 * vMax * ovrY / mapNY : 0; }
