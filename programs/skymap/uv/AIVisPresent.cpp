/*
 * Turns the visibility records of one source and setup into points and hands them one at a time to
 * a virtual OnPoint, where the presenters draw crosses or collect record and channel numbers. Init
 * must come before Scan, because Scan takes its filters, axis kinds and units from the fields Init
 * sets. A record has to pass the flag, time and baseline tests before its marked channels are
 * combined, scaled and compared with the range. The largest radius met is kept as a by-product of
 * the same pass.
 */
#include "uv/AIVisPresent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <foundation/ABitArray.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXPosIndex.h>
#include <zid/ZIDLayout.h>

#include "workspace/AIVisParam.h"

// Index 4 gives 10, so Scan keeps one record in ten; -1 or 9 gives 1 instead of reading past the
// nine entries.
int AIShowStep(int index) {
  return index >= 0 && index < 9 ? AIVisParam::kShowSteps[index] : 1;
}

// The parameter object must outlive the scans, since its baseline list and mask are held by
// pointer. Later edits to those two reach the next Scan, while a changed time window, unit or
// combination needs another Init.
void AIBaseVisPresent::Init(AUVXFile* f, int src, int fq, const AIVisParam& p, double a, int xk, int yk, int pv) {
  file = f;
  baselines = &p.baselines;
  mask = &p.freqMask;
  mix = p.mix;
  snrWeight = p.snrWeight;
  angle = a;
  showStep = p.showStep;
  source = src;
  setup = fq;
  xKind = xk;
  yKind = yk;
  planeValue = pv;
  timeStart = p.timeStart;
  timeStop = p.timeStop;
  uvUnit = p.uvUnit;
}

namespace {

// The products a combination reads lie within the record's Stokes block.
bool MixFits(const AStokesMix& m, int stokes) {
  // Codes outside -4 to 4 are accepted without a test of their positions. Code 0 needs a single
  // product, B standing in when A has no position; the other codes need both, so with two products
  // per channel A at 0 and B at 3 is refused.
  if (m.code < -4 || m.code > 4) return true;
  auto in = [stokes](int pos) { return pos >= 0 && pos < stokes; };
  if (m.code == 0) return in(m.A.pos >= 0 ? m.A.pos : m.B.pos);
  return in(m.A.pos) && in(m.B.pos);
}

// Phase comes out between -180 and 180 degrees. Kind 4 ignores the visibility and returns the
// middle of z, for example 2 for a range of -2 to 6.
double Value(int kind, double re, double im, const TMnMx& z) {
  switch (kind) {
    case kAIValRe: return re;
    case kAIValIm: return im;
    case kAIValAmp: return std::sqrt(re * re + im * im);
    case kAIValPhase: return std::atan2(im, re) * kAIDegPerRad;
    default: return (z.min + z.max) / 2;
  }
}

}  // namespace

int AIBaseVisPresent::Scan(TMinMax& range, CProgressCtrl* progress, const int* stop) {
  maxRadius = -1e38;
  maxBaseline = 0;
  if (!file || file->recSize() <= 0) return 1;
  AUVXFreqs freqs(*file, setup);
  const int stokes = file->stokes();
  const int nFreq = std::min(freqs.freqs(), file->freqs());
  const bool usable = stokes > 0 && MixFits(mix, stokes);

  // The shown baselines as a lookup over the antenna bytes.
  std::vector<uint8_t> shown(256 * 256, 0);
  if (baselines)
    for (int k = 0; k < baselines->count(); ++k) {
      const ABaseLineItem& b = (*baselines)(k);
      // The key is ordered: antennas 3 and 7 mark entry 3 * 256 + 7 = 775, and a record holding 7
      // and 3 looks up 1795 instead. Without a list the table stays zero and no record passes.
      if (b.flag == 0) shown[(size_t)(uint8_t)b.ant1 * 256 + (uint8_t)b.ant2] = 1;
    }
  // The marked channels with their scales.
  std::vector<int> channels;
  std::vector<double> scales;
  for (int i = 0; i < nFreq; ++i)
    if (mask && i < mask->count() && (*mask)(i)) {
      channels.push_back(i);
      // The factor depends on the channel for wavelengths but is constant for Earth diameters,
      // where 0.01 light seconds becomes about 0.235.
      scales.push_back(uvUnit ? freqs(i) : kAIEarthDiameters);
    }

  const int step = AIShowStep(showStep);
  const bool plane = yKind < 0;
  const int valueKind = plane ? std::abs(planeValue) : yKind;
  // Negating u and v leaves the time unchanged, so a time axis gets no mirrored points.
  const bool twins = xKind != kAIXTime;
  const double ca = std::cos(angle), sa = std::sin(angle);
  const int recSize = file->recSize();
  std::vector<AUVXComplex> values((size_t)file->freqs() * stokes);

  // One record from its bytes: the header's tests, then every marked channel and its twin.
  auto record = [&](const char* bytes, int r) {
    AUVXGroup g;
    std::memcpy((void*)&g, bytes, sizeof g);
    if (g.flags != 0 || g.time < timeStart || g.time > timeStop) return;
    if (!shown[(size_t)(uint8_t)g.ant1 * 256 + (uint8_t)g.ant2]) return;
    const double radius = std::sqrt((double)g.U * g.U + (double)g.V * g.V);
    if (radius > maxRadius) {
      maxRadius = radius;
      maxBaseline = (int16_t)((uint8_t)g.ant1 | ((uint8_t)g.ant2 << 8));
    }
    // The radius is updated before this test, so the maximum is found even when no channel is
    // marked or the combination does not fit the record.
    if (!usable || channels.empty()) return;
    std::memcpy((void*)values.data(), bytes + zid::kGroupSize, values.size() * sizeof(AUVXComplex));
    for (size_t c = 0; c < channels.size(); ++c) {
      const int i = channels[c];
      const AUVXComplex v = mix.GetVisible(values.data() + (size_t)stokes * i, snrWeight);
      // Written as a negation so that a NaN weight is rejected together with zero and negative
      // ones.
      if (!(v.weight > 0)) continue;
      const double s = scales[c];
      double U = g.U * s, V = g.V * s;
      const double W = g.W * s;
      double im = v.im;
      // The second pass is the conjugate at (-u, -v): real part and amplitude stay, the imaginary
      // part and the phase change sign.
      for (int twin = 0; twin < (twins ? 2 : 1); ++twin) {
        if (twin) {
          U = -U;
          V = -V;
          im = -im;
        }
        double x;
        switch (xKind) {
          case kAIXV: x = V; break;
          case kAIXW: x = W; break;
          case kAIXAngle: x = ca * U - sa * V; break;
          case kAIXRadius: x = std::sqrt(U * U + V * V); break;
          case kAIXTime: x = g.time; break;
          default: x = U; break;
        }
        if (!(range.x.min <= x && x <= range.x.max)) continue;
        const double value = Value(valueKind, v.re, im, range.z);
        // On the plane the value travels as z for colouring and is not tested against the z range;
        // otherwise it is y, and z is just a filler.
        const double y = plane ? V : value, z = plane ? value : range.z.min;
        if (!(range.y.min <= y && y <= range.y.max)) continue;
        OnPoint(x, y, z, twin, r, i);
      }
    }
  };

  // Records are taken in blocks of the walker's numbers; a run of consecutive numbers is read in one piece,
  // others (a step above 1) one by one, the values only for a header that passes.
  constexpr int kBlock = 256;
  std::vector<char> block((size_t)recSize * kBlock);
  std::vector<int> wanted;
  wanted.reserve(kBlock);
  AUVXPosIndex_FqS walker(file, source, setup, progress);
  bool more = true;
  while (more) {
    wanted.clear();
    int r = 0;
    while ((int)wanted.size() < kBlock && (more = walker.GetIndex(r)) != 0) {
      if (stop && *stop) return 0;
      // The step counts record numbers in the file, not records of this source: a step of 10 keeps
      // 9, 19, 29 and so on.
      if ((r + 1) % step == 0) wanted.push_back(r);
    }
    if (wanted.empty()) continue;
    const int n = (int)wanted.size();
    // Relies on the walker giving ascending numbers: 40 to 44 satisfy 44 - 40 + 1 = 5, while 40,
    // 42, 43 do not. A failed block read falls through to the single reads below.
    if (wanted.back() - wanted.front() + 1 == n && file->ReadUVGroups(wanted.front(), n, block.data())) {
      for (int k = 0; k < n; ++k) {
        if (stop && *stop) return 0;
        record(block.data() + (size_t)k * recSize, wanted[k]);
      }
      continue;
    }
    for (int k = 0; k < n; ++k) {
      if (stop && *stop) return 0;
      const int at = wanted[k];
      // A record that cannot be read is skipped and the scan goes on.
      if (!file->SeekUVGroup(at) || !file->Read(block.data(), zid::kGroupSize)) continue;
      AUVXGroup g;
      std::memcpy((void*)&g, block.data(), sizeof g);
      if (g.flags != 0) continue;
      if (!file->Read(block.data() + zid::kGroupSize, file->visSize())) continue;
      record(block.data(), at);
    }
  }
  return 1;
}

// The cast gives null for an axis of another class, and OnPoint then draws in work colour 1.
AIUVPlanePresent::AIUVPlanePresent(ABAxis* a) : AIVisPresent(a), coloured(dynamic_cast<A2_3DAxis*>(a)) {}

void AIUVPlanePresent::OnPoint(double x, double y, double z, int, int, int) {
  if (!axis) return;
  const DWORD colour = std::abs(planeValue) == kAIValNone || !coloured ? axis->workColor(1) : coloured->getColor(z);
  axis->pointCross(axis->RPXtoGPX(x), axis->RPYtoGPY(y), colour);
}

void AIUVWPresent::OnPoint(double x, double y, double, int, int, int) {
  if (axis) axis->pointCross(axis->RPXtoGPX(x), axis->RPYtoGPY(y), axis->workColor(1));
}

void AIUVPlaneData::OnPoint(double, double, double, int mirrored, int record, int freqIndex) {
  // A twin has the same record and channel as its original, so adding it would list the pair
  // twice.
  if (list && !mirrored) list->Add(AIUVXPosItem{record, freqIndex});
}
