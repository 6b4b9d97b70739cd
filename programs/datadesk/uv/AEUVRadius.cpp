/*
 * Plots a quantity of each visibility against its distance from the origin in (u, v, w), and in
 * AEUVWGraph against a single coordinate, a rotated one or time. For amplitudes with the Gaussian
 * switched on, AEUVRadius::draw also collects bins during the walk, fits the model to them and
 * stores the scatter of each bin. That result stays in fit, bins, rms and keptOf for later draws,
 * AngularSize, Integral and FlagOutOfSigma, which have nothing to work with until such a draw has
 * finished. Flagging sets recompute, and the next draw then builds everything again.
 */
#include "AEUVRadius.h"

#include <algorithm>
#include <cmath>

#include "AEUVDrawing.h"
#include "ARandSearch.h"
#include "axes/ABAxis.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "numerics/AMeanIntervals.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace {

bool Inside(double x, const TMnMx& r) { return x >= std::min(r.min, r.max) && x <= std::max(r.min, r.max); }

// The larger magnitude of the two ends, given min <= max: -7 to 4 gives 7.
double Span(const TMnMx& r) { return std::max(std::fabs(r.min), r.max); }

// Indexed by kind, so the order must match the cases of AEUVRadius::Abscissa.
const char* const kRadiusNames[] = {"R (u, v) [%sWaveLengths]", "R (u, w) [%sWaveLengths]",
                                    "R (v, w) [%sWaveLengths]", "R (u, v, w) [%sWaveLengths]"};
// Indexed by kind as well, in the order of the cases of AEUVWGraph::Abscissa.
const char* const kUVWNames[] = {"U [%sWaveLengths]", "V [%sWaveLengths]", "W [%sWaveLengths]", "[%sWaveLengths]",
                                 "Time %s"};

}  // namespace

// The 270 degree offset suits the form cos * u - sin * v used for kind 3. Position angle 0 gives
// 270 degrees, where the cosine is 0 and the sine -1, so the abscissa is v; position angle 90
// gives a full turn, and the abscissa is u.
double AEUVTheta(double positionAngle) { return (positionAngle + 90 + 180) * M_PI / 180; }

AEUVRadius::AEUVRadius(ABAxis* a) : AGraph(a) {}

// The graph owns both objects; either may still be null, which delete accepts.
AEUVRadius::~AEUVRadius() {
  delete fit;
  delete bins;
}

void AEUVRadius::SetParameters(const CString& p, int t, int stokesIndex, int setupId, ABitArray* m, ABaseLine* b,
                               int sourceNo, int k, int snrOn, int gaussOn, int errorsOn, int factor) {
  path = p;
  type = t;
  stokes = stokesIndex;
  setup = setupId;
  mask = m;
  baselines = b;
  source = sourceNo;
  kind = k;
  snr = snrOn;
  gauss = gaussOn;
  errors = errorsOn;
  rmsFactor = factor;
  CString unit;
  {
    AUVXFile f;
    if (f.Open(path, 0)) unit = AEUVUnitText(AEUVBunit(f), true);
  }
  if (!axis) return;
  // The check is needed because AEUVWGraph passes its own kinds through here, and its kind 4 lies
  // past the end of this table. It sets its own name afterwards.
  if (kind >= 0 && kind < 4) axis->setNameOX(kRadiusNames[kind]);
  NameY(unit);
}

// Phase is in degrees whatever the file's unit, so the unit is dropped there.
void AEUVRadius::NameY(const CString& unit) {
  switch (type) {
    case kUVReal: axis->setNameOY("Real part " + unit); break;
    case kUVImag: axis->setNameOY("Imaginary part " + unit); break;
    case kUVAmplitude: axis->setNameOY("Amplitude " + unit); break;
    default: axis->setNameOY("Phase ~[°]"); break;
  }
}

double AEUVRadius::AngularSize() const {
  if (!fit) return 0;
  // Takes the column with the larger value in row 0 and uses its row 1 as the width in
  // wavelengths. The sign of the width has no meaning here, hence fabs.
  const int k = fit->P(0, 0) > fit->P(0, 1) ? 0 : 1;
  const double w = std::fabs(fit->P(1, k));
  // The constant is the number of arcseconds in a radian. A width of 1,000,000 wavelengths gives
  // 206264.8 / (1.6651 * 1,000,000), about 0.124 arcseconds.
  return 206264.80624709636 / (2 * std::sqrt(std::log(2.0)) * w);
}

CString AEUVRadius::getHeaderText(int line) {
  if (line == 0) return "  ";
  if (type != kUVAmplitude || !gauss) return title;
  // With the Gaussian switched on but no fit made yet, the line stays empty instead of showing a
  // size of 0.
  if (!fit) return CString();
  return title + ", angular size is " + nValToStr(AngularSize(), 3) + "[as]";
}

int AEUVRadius::BinCount() const { return fit && bins ? bins->n : 0; }

void AEUVRadius::ValueRange(const AUVXMinMax& m0, TMnMx& y) const {
  AUVXMinMax m = m0;
  const double s = snr ? m.weight().max : 1.0;
  switch (type) {
    case kUVReal:
    case kUVImag: {
      const TMnMx& p = type == kUVReal ? m.re() : m.im();
      // Leaves 5 percent of the span free at both ends: -2 to 6 becomes -2.4 to 6.4.
      const double lo = p.min * s, hi = p.max * s, d = 0.05 * (hi - lo);
      y = TMnMx(lo - d, hi + d);
      break;
    }
    case kUVAmplitude: {
      // An upper bound, since the extremes of the two parts may belong to different visibilities.
      // The lower end is 0 because an amplitude is not negative.
      const double A = Span(m.re()), B = Span(m.im());
      y = TMnMx(0, 1.05 * std::sqrt(A * A + B * B) * s);
      break;
    }
    default: y = TMnMx(-180, 180); break;
  }
}

void AEUVRadius::getMinMax(TMinMax& r) {
  r.init();
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  AEUVRanges h;
  AEUVReadRanges(f, setup, h);
  AUVXMinMax& m = h.mnmx;
  // Picks the two coordinates that kind combines: u and v for 0, u and w for 1, v and w for 2.
  // Kind 3 takes all three, and b is then not used.
  const double a = Span(kind == 2 ? m.v() : m.u()), b = Span(kind == 0 ? m.v() : m.w()),
               c = kind == 3 ? Span(m.w()) : 0;
  // Combines extremes that may come from different records, so the reach can exceed the longest
  // distance present but does not cut it off. Spans 3 and 4 with fmax 10 give 50.
  double reach = kind == 3 ? std::sqrt(a * a + Span(m.v()) * Span(m.v()) + c * c) : std::sqrt(a * a + b * b);
  r.x = TMnMx(0, reach * h.fmax);
  ValueRange(m, r.y);
  r.z = TMnMx(0, 1);
}

double AEUVRadius::Abscissa(const AUVXGroup& g, double f) const {
  const double u = g.u(), v = g.v(), w = g.w();
  switch (kind) {
    case 1: return std::sqrt(u * u + w * w) * f;
    case 2: return std::sqrt(v * v + w * w) * f;
    case 3: return std::sqrt(u * u + v * v + w * w) * f;
    default: return std::sqrt(u * u + v * v) * f;
  }
}

int AEUVRadius::KeptBin(double r) const {
  if (keptOf.empty() || !bins) return 0;
  const int n0 = (int)keptOf.size();
  int k = 0;
  if (bins->high != bins->low && n0 > 1) {
    // Rounds to the nearest of n0 bin positions running from low to high, both included. With 101
    // bins from 0 to 1000, r = 256 gives 25.6 + 0.5 = 26.1 and so bin 26. Values beyond the ends
    // go to the first or last bin.
    const double v = (n0 - 1) * (r - bins->low) / (bins->high - bins->low) + 0.5;
    k = v < 0 ? 0 : (v >= n0 ? n0 - 1 : (int)v);
  }
  // Turns the original bin number into an index into the bins left after Finish, which is how rms
  // is ordered.
  return keptOf[(size_t)k];
}

void AEUVRadius::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis) return;
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  const bool amplitude = type == kUVAmplitude;
  const bool binning = amplitude && recompute && gauss;
  {
    AEUVShown shown(progress);
    if (amplitude && recompute) {
      // The old fit goes before the walk starts, so a stopped walk leaves no fit instead of one
      // that no longer matches the data.
      delete bins;
      delete fit;
      bins = nullptr;
      fit = nullptr;
      rms.clear();
      keptOf.clear();
      TMinMax full;
      // The bins cover the full range of the file and not the visible one, so zooming does not
      // alter the fit.
      getMinMax(full);
      double xr[2] = {full.x.min, full.x.max};
      bins = new AMeanIntervals(kBins, xr);
    }
    AEUVWalk(f, source, setup, progress, baselines, axis->getStopFlag(),
             [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
               const int n = std::min(fq.freqs(), vis.freqs());
               for (int k = 0; k < n; ++k) {
                 if (!AEUVMarked(mask, k)) continue;
                 const AUVXComplex& c = vis(k, stokes);
                 double value = Value(c), r = Abscissa(g, fq(k));
                 // Must come before the range test below, so that points outside the view still
                 // count in the fit.
                 if (binning && c.weight > 0) bins->Add(&r, &value);
                 if (!Inside(r, range.x) || !Inside(value, range.y)) continue;
                 const bool bad = c.weight <= 0 || g.flags != 0;
                 axis->pointCross(axis->RPXtoGPX(r), axis->RPYtoGPY(value), axis->workColor(bad ? 3 : 1));
               }
               return false;
             });
  }
  const int* stop = axis->getStopFlag();
  // A stopped walk has filled the bins only in part. Returning here leaves recompute set, so the
  // next draw starts again.
  if ((stop && *stop) || !amplitude || !gauss) return;
  if (recompute && bins) {
    // The numbers of the filled bins have to be noted before Finish, which can change bins->n;
    // from then on counts[i] is read as the abscissa of bin i.
    std::vector<int> kept;
    for (int i = 0; i < bins->n; ++i)
      if (bins->counts[i] != 0) kept.push_back(i);
    const int n0 = bins->n;
    bins->Finish();
    // Fewer than 10 bins are not fitted. As fit is still null and recompute still set, the next
    // draw tries again.
    if (bins->n < 10) return;
    keptOf.assign((size_t)n0, 0);
    // Maps each original bin to the nearest kept one. As both i and kept ascend, j only has to
    // move forward, and a tie stays with the lower bin. With kept = {2, 5}, bin 3 maps to index 0
    // and bin 4 to index 1.
    for (int i = 0, j = 0; i < n0; ++i) {
      while (j + 1 < (int)kept.size() && std::abs(kept[(size_t)j + 1] - i) < std::abs(kept[(size_t)j] - i)) ++j;
      keptOf[(size_t)i] = j;
    }
    fit = new ARSearch(bins->counts, bins->sums, bins->n);
    RunGaussFit(fit);
    recompute = 0;
    rms.assign((size_t)bins->n, 0);
    for (int i = 0; i < bins->n; ++i) {
      const double m = GaussModel(fit, bins->counts[i]), N = bins->counts2[i];
      // The mean squared distance from the model value m, expanded so that the stored sums suffice
      // without another walk. Values 1 and 3 with m = 2 give (8 + 10 - 16) / 2 = 1. N must not be
      // zero.
      const double q = (m * m * N + bins->squares[i] - 2 * m * bins->sums2[i]) / N;
      // Rounding can push a tiny q below zero, which the square root would turn into NaN.
      rms[(size_t)i] = std::sqrt(std::max(0.0, q));
    }
  }
  // Without recompute the fit kept from an earlier draw is drawn again.
  if (fit) DrawFit(range);
}

void AEUVRadius::DrawFit(TMinMax& range) {
  // Width and colour belong to the shared axis, so they are saved here and put back at the end.
  const int width = axis->getLineWidth();
  const DWORD colour = axis->getColor();
  axis->setLineWidth((int)std::lround(axis->getFHeight() / 6.0));
  axis->setColor(axis->workColor(7));
  const double x0 = range.x.min, x1 = range.x.max;
  int px = 0, py = 0;
  // 65 points make 64 segments; the first one only sets the starting position.
  for (int j = 0; j <= 64; ++j) {
    const double x = x0 + j * (x1 - x0) / 64;
    const int gx = axis->RPXtoGPX(x), gy = axis->RPYtoGPY(GaussModel(fit, x));
    if (j > 0) axis->line(px, py, gx, gy);
    px = gx;
    py = gy;
  }
  if (errors && bins) {
    axis->setLineWidth(1);
    const int h = axis->getFHeight() / 5;
    const int n = bins->n;
    // Shows an error bar at every fourth bin and leaves out the incomplete last group: 10 bins
    // give bars at 0 and 4, but not at 8.
    for (int i = 0; i < 4 * (n / 4); i += 4) {
      const double X = bins->counts[i], m = GaussModel(fit, X);
      if (!Inside(X, range.x) || !Inside(m, range.y)) continue;
      // Half the bar length. FlagOutOfSigma builds its limits from the same factor and the same
      // rms values.
      const double d = rmsFactor * BinRms(i);
      const int gx = axis->RPXtoGPX(X), top = axis->RPYtoGPY(m + d), bottom = axis->RPYtoGPY(m - d);
      axis->line(gx, top, gx, bottom);
      axis->line(gx - h, top, gx + h, top);
      axis->line(gx - h, bottom, gx + h, bottom);
    }
  }
  axis->setLineWidth(width);
  axis->setColor(colour);
}

int AEUVRadius::FlagInRect(CDC& dc, double* rmin, double* ymin, double* rmax, double* ymax, int unflag) {
  changedRecords = 0;
  AUVXFile f;
  if (!f.Open(path, 0)) {
    // The failure is shown to the user here, and the caller then gets kWalkDone.
    AfxMessageBox("-----??");
    return kWalkDone;
  }
  if (!axis) return kWalkDone;
  AEUVShown shown(progress);
  AEUVDirectDrawing direct(axis, dc);
  TMinMax& visible = axis->getMinMax();
  const int result = AEUVWalk(f, source, setup, progress, baselines, axis->getStopFlag(),
                              [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
                                if (g.flags != 0) return false;
                                bool changed = false;
                                const int n = std::min(fq.freqs(), vis.freqs());
                                for (int k = 0; k < n; ++k) {
                                  if (!AEUVMarked(mask, k)) continue;
                                  AUVXComplex& c = vis(k, stokes);
                                  const double r = Abscissa(g, fq(k)), value = Value(c);
                                  if (r < *rmin || r > *rmax || value < *ymin || value > *ymax) continue;
                                  // Only the sign changes, so a later unflag brings the old weight
                                  // back.
                                  const float w = unflag ? std::fabs(c.weight) : -std::fabs(c.weight);
                                  if (w == c.weight || c.weight == 0) continue;
                                  c.weight = w;
                                  changed = true;
                                  // Amplitude crosses are not repainted here. On the radius graph
                                  // the fit has to be made again as well, which the next draw does
                                  // through recompute.
                                  if (type != kUVAmplitude && Inside(r, visible.x) && Inside(value, visible.y))
                                    axis->pointCross(axis->RPXtoGPX(r), axis->RPYtoGPY(value),
                                                     axis->workColor(w < 0 ? 3 : 1));
                                }
                                if (changed) ++changedRecords;
                                return changed;
                              });
  if (changedRecords && !uvwMode) recompute = 1;
  return result;
}

AEUVRPosArray* AEUVRadius::PointsInRect(double* rmin, double* ymin, double* rmax, double* ymax) {
  auto* list = new AEUVRPosArray;
  AUVXFile f;
  if (!f.Open(path, 0)) return list;
  AEUVWalk(f, source, setup, progress, baselines, nullptr,
           [&](int record, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
             if (g.flags != 0) return false;
             const int n = std::min(fq.freqs(), vis.freqs());
             for (int k = 0; k < n; ++k) {
               if (!AEUVMarked(mask, k)) continue;
               const AUVXComplex& c = vis(k, stokes);
               // In this mode points of zero weight are left out of the list, just as
               // AEUVWGraph::draw leaves them out of the picture. AEUVRadius::draw does show them,
               // so there they can be listed.
               if (uvwMode && c.weight == 0) continue;
               const double r = Abscissa(g, fq(k)), value = Value(c);
               if (r >= *rmin && r <= *rmax && value >= *ymin && value <= *ymax) list->Add(AEUVRPosRec{record, k});
             }
             return false;
           });
  return list;
}

int AEUVRadius::FlagOutOfSigma() {
  // Needs the fit and bins of an earlier draw; without them there is no limit to test against, and
  // the file is not opened.
  if (!fit || !bins || bins->n < 1) return kWalkDone;
  AUVXFile f;
  if (!f.Open(path, 0)) return kWalkReadFailed;
  changedRecords = 0;
  const double k = rmsFactor;
  AEUVShown shown(progress);
  const int result = AEUVWalk(f, source, setup, progress, baselines, nullptr,
                              [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
                                bool changed = false;
                                const int n = std::min(fq.freqs(), vis.freqs());
                                for (int j = 0; j < n; ++j) {
                                  if (!AEUVMarked(mask, j)) continue;
                                  AUVXComplex& c = vis(j, stokes);
                                  if (c.weight == 0) continue;
                                  // Asks for the amplitude explicitly, because the fit was made to
                                  // amplitudes whatever type is set now.
                                  const double a = AEUVValue(kUVAmplitude, c, snr ? c.weight : 1.0);
                                  const double r = Abscissa(g, fq(j));
                                  // The limits are the model value plus and minus the factor times
                                  // the scatter of the nearest kept bin. Model 2, rms 0.1 and
                                  // factor 3 keep 1.7 to 2.3, both ends included.
                                  const double m = GaussModel(fit, r), d = k * BinRms(KeptBin(r));
                                  if (!(a < m - d || a > m + d)) continue;
                                  // This can only flag: a weight that is already negative stays as
                                  // it is and does not mark the record as changed.
                                  const float w = -std::fabs(c.weight);
                                  if (w == c.weight) continue;
                                  c.weight = w;
                                  changed = true;
                                }
                                if (changed) ++changedRecords;
                                return changed;
                              });
  // The fit stays the same throughout the walk, so all points are judged by the same curve. The
  // next draw makes a new one from what is left.
  if (changedRecords) recompute = 1;
  return result;
}

double AEUVRadius::Integral(double x0, double x1) {
  if (!fit) return -1;
  // A sum over 128 equal steps, sampled at the left end of each: from 0 to 1280 the step is 10 and
  // the last sample lies at 1270. The result is negative when x1 is below x0.
  const double h = (x1 - x0) / 128;
  double s = 0;
  for (int i = 0; i < 128; ++i) s += GaussModel(fit, x0 + i * h);
  return h * s;
}

// ---- (u, v, w)
void AEUVWGraph::SetParameters(const CString& p, int t, int stokesIndex, int setupId, ABitArray* m, ABaseLine* b,
                               int sourceNo, int k, double positionAngle, int snrOn) {
  // Passes 0 for the Gaussian and the errors, as the fit belongs to the radius graph only.
  AEUVRadius::SetParameters(p, t, stokesIndex, setupId, m, b, sourceNo, k, snrOn, 0, 0, 1);
  // Kind 3 depends on theta in both Abscissa and getMinMax, so it must be set before either is
  // used.
  theta = AEUVTheta(positionAngle);
  if (axis && kind >= 0 && kind < 5) axis->setNameOX(kUVWNames[kind]);
}

double AEUVWGraph::Abscissa(const AUVXGroup& g, double f) const {
  switch (kind) {
    case 0: return g.u() * f;
    case 1: return g.v() * f;
    case 2: return g.w() * f;
    case 3: return (std::cos(theta) * g.u() - std::sin(theta) * g.v()) * f;
    // Time does not scale with frequency, so all points of a record share one abscissa.
    default: return g.uvTime();
  }
}

void AEUVWGraph::getMinMax(TMinMax& r) {
  r.init();
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  AEUVRanges h;
  AEUVReadRanges(f, setup, h);
  AUVXMinMax& m = h.mnmx;
  switch (kind) {
    case 0: r.x = TMnMx(m.u().min * h.fmax, m.u().max * h.fmax); break;
    case 1: r.x = TMnMx(m.v().min * h.fmax, m.v().max * h.fmax); break;
    case 2: r.x = TMnMx(m.w().min * h.fmax, m.w().max * h.fmax); break;
    case 3:
      r.x = TMnMx((std::cos(theta) * m.u().min - std::sin(theta) * m.v().min) * h.fmax,
                  (std::cos(theta) * m.u().max - std::sin(theta) * m.v().max) * h.fmax);
      break;
    default: r.x = m.time(); break;
  }
  ValueRange(m, r.y);
  r.z = TMnMx(0, 1);
}

void AEUVWGraph::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis) return;
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  AEUVShown shown(ownProgress ? ownProgress : progress);
  AEUVWalk(f, source, setup, progress, baselines, axis->getStopFlag(),
           [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
             const int n = std::min(fq.freqs(), vis.freqs());
             for (int k = 0; k < n; ++k) {
               if (!AEUVMarked(mask, k)) continue;
               const AUVXComplex& c = vis(k, stokes);
               // Zero weights are skipped altogether, while negative ones are drawn in the colour
               // of flagged points.
               if (c.weight == 0) continue;
               const double r = Abscissa(g, fq(k));
               if (!Inside(r, range.x)) continue;
               const bool good = c.weight > 0 && g.flags == 0;
               axis->pointCross(axis->RPXtoGPX(r), axis->RPYtoGPY(Value(c)), axis->workColor(good ? 1 : 3));
             }
             return false;
           });
}
