/*
 * Plots visibilities as crosses on the (u, v) plane, flags or lists those in a rectangle,
 * estimates the beam from the coverage, and paints baseline tracks straight into a bitmap.
 * SetParameters stores the path and the selection; the file-based methods then open that path anew
 * and hand AEUVWalk a callback that sees one record at a time and returns true when it has changed
 * it. The flag of a single visibility is the sign of its weight, so flagging loses no data. The
 * track graph reads no file and works from the lists given to SetData.
 */
#include "AEUVPlane.h"

#include "AEUVDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <platcore/threads.h>
#include <platgui/CPaintDC.h>

#include "axes/A2_3DAxis.h"
#include "colour/APalette.h"
#include "interaction/dialogs/ABeamInfoDlg.h"
#include "foundation/ABitArray.h"
#include "numerics/AUVBeamMoments.h"
#include "colour/ADIBase.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"

namespace {

// Takes the bounds in either order, so a reversed range still works: 50 is inside both (0, 100)
// and (100, 0). Both ends count as inside.
bool Inside(double x, const TMnMx& r) { return x >= std::min(r.min, r.max) && x <= std::max(r.min, r.max); }

}  // namespace

AEUVPlane::AEUVPlane(ABAxis* a) : AGraph(a) {}

void AEUVPlane::SetParameters(const CString& p, int, int stokesIndex, int setupId, ABitArray* m, ABaseLine* b,
                              int sourceNo, int snrOn) {
  path = p;
  stokes = stokesIndex;
  setup = setupId;
  mask = m;
  baselines = b;
  source = sourceNo;
  snr = snrOn;
  // Each call goes back to amplitude, so a quantity chosen through SetType has to be chosen again
  // afterwards.
  type = kUVAmplitude;
  {
    // The block ends the life of the file object as soon as the unit is read. A file that does not
    // open leaves the unit empty.
    AUVXFile f;
    unit = f.Open(path, 0) ? AEUVUnitText(AEUVBunit(f), false) : CString();
  }
  if (!axis) return;
  axis->setNameOX("U [%sWaveLengths]");
  axis->setNameOY("V [%sWaveLengths]");
  NameColorAxis();
}

// Works from type and unit, so it has to run after either changes. An axis that is not an
// A2_3DAxis is left as it is.
void AEUVPlane::NameColorAxis() {
  auto* a = dynamic_cast<A2_3DAxis*>(axis);
  if (!a) return;
  if (type == kUVPhase)
    a->setNameOZ("~[°]");
  else if (type == kUVNone)
    a->setNameOZ("");
  else
    a->setNameOZ(unit);
}

int AEUVPlane::SetType(int t) {
  if (t == type) return 0;
  // The type is set first because getMinMax and NameColorAxis both choose by it. Only z goes to
  // the axis, so the current x and y ranges survive the change.
  type = t;
  TMinMax r;
  getMinMax(r);
  if (axis) axis->getMinMax().z = r.z;
  NameColorAxis();
  return 1;
}

// Both ends of the palette range count: 10 to 19 gives 10 colours.
int AEUVPlane::getNColors() { return glPalPar().colorLast - glPalPar().colorFirst + 1; }
int AEUVPlane::getFirstColor() { return glPalPar().colorFirst; }
int AEUVPlane::getPlusColor() { return glPalPar().colorZero; }

void AEUVPlane::getMinMax(TMinMax& r) {
  r.init();
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  AEUVRanges h;
  AEUVReadRanges(f, setup, h);
  AUVXMinMax& m = h.mnmx;
  // The end with the larger magnitude sets a range symmetric about zero: u from -3 to 2 with fmax
  // 10 gives U = 30, so x runs from -30 to 30.
  double U = std::max(std::fabs(m.u().min), m.u().max) * h.fmax;
  double V = std::max(std::fabs(m.v().min), m.v().max) * h.fmax;
  r.x = TMnMx(-U, U);
  r.y = TMnMx(-V, V);
  double s = snr ? m.weight().max : 1.0;
  switch (type) {
    case kUVReal: r.z = TMnMx(m.re().min * s, m.re().max * s); break;
    case kUVImag: r.z = TMnMx(m.im().min * s, m.im().max * s); break;
    case kUVAmplitude: {
      // The extremes of the two parts may come from different visibilities, so the root is an
      // upper bound and not the largest amplitude present. Extremes 3 and 4 give 5, which the
      // margin raises to 5.25.
      double a = std::max(std::fabs(m.re().min), m.re().max), b = std::max(std::fabs(m.im().min), m.im().max);
      r.z = TMnMx(0, 1.05 * std::sqrt(a * a + b * b) * s);
      break;
    }
    case kUVPhase: r.z = TMnMx(-180, 180); break;
    default: r.z = TMnMx(0, 1); break;
  }
}

DWORD AEUVPlane::PointColor(const AUVXComplex& c, bool flagged) {
  // Tested first, so that a flagged point keeps its colour whatever quantity is shown, "None"
  // included.
  if (flagged) return axis->workColor(3);
  if (type == kUVNone) return axis->workColor(1);
  auto* a = dynamic_cast<A2_3DAxis*>(axis);
  double s = snr ? c.weight : 1.0;
  return a ? a->getColor(AEUVValue(type, c, s)) : axis->workColor(1);
}

void AEUVPlane::draw(CDC&, CRect&, TMinMax& range) {
  if (!axis) return;
  AEUVShown shown(progress);
  AEUVCrossSize cross(16);
  AUVXFile f;
  if (!f.Open(path, 0)) return;
  const int* stop = axis->getStopFlag();
  AEUVWalk(f, source, setup, progress, baselines, stop,
           [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
             // The smaller count keeps k valid for both fq and vis.
             const int n = std::min(fq.freqs(), vis.freqs());
             for (int k = 0; k < n; ++k) {
               if (!AEUVMarked(mask, k)) continue;
               const double u = g.u() * fq(k), v = g.v() * fq(k);
               if (!Inside(u, range.x) || !Inside(v, range.y)) continue;
               const AUVXComplex& c = vis(k, stokes);
               // A point is shown as flagged through its own weight, zero included, or through the
               // flags of its whole record.
               axis->pointCross(axis->RPXtoGPX(u), axis->RPYtoGPY(v), PointColor(c, c.weight <= 0 || g.flags != 0));
             }
             return false;
           });
}

int AEUVPlane::FlagInRect(CDC& dc, double umin, double vmin, double umax, double vmax, int unflag) {
  changedRecords = 0;
  AUVXFile f;
  if (!f.Open(path, 0)) return kWalkReadFailed;
  if (!axis) return kWalkDone;
  AEUVShown shown(progress);
  AEUVCrossSize cross(16);
  // Locals are destroyed in reverse order, so the axis gets its own device context and bitmap back
  // before the cross size is restored and the progress window hidden.
  AEUVDirectDrawing direct(axis, dc);
  TMinMax& visible = axis->getMinMax();
  int result = AEUVWalk(f, source, setup, progress, baselines, axis->getStopFlag(),
                        [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
                          if (g.flags != 0) return false;
                          bool changed = false;
                          const int n = std::min(fq.freqs(), vis.freqs());
                          for (int k = 0; k < n; ++k) {
                            if (!AEUVMarked(mask, k)) continue;
                            const double u = g.u() * fq(k), v = g.v() * fq(k);
                            // Unlike Inside, this test does not swap the bounds: umin and vmin
                            // must not exceed umax and vmax, or nothing matches.
                            if (u < umin || u > umax || v < vmin || v > vmax) continue;
                            AUVXComplex& c = vis(k, stokes);
                            // Zero has no sign to carry a flag, so such a visibility is left
                            // alone.
                            if (c.weight == 0) continue;
                            // Keeping the magnitude lets unflagging restore the weight: 2.5
                            // becomes -2.5 and later 2.5 again. A weight that already has the
                            // wanted sign does not mark the record as changed.
                            const float w = unflag ? std::fabs(c.weight) : -std::fabs(c.weight);
                            if (w == c.weight) continue;
                            c.weight = w;
                            changed = true;
                            // Points outside the visible ranges are changed too, just not
                            // repainted.
                            if (Inside(u, visible.x) && Inside(v, visible.y))
                              axis->pointCross(axis->RPXtoGPX(u), axis->RPYtoGPY(v), PointColor(c, w < 0));
                          }
                          // Counts records, not points: five points changed in one record add 1.
                          if (changed) ++changedRecords;
                          return changed;
                        });
  return result;
}

// The list is empty, not null, when the file does not open. Points with a negative weight are
// listed as well, so flagged points can be found.
AEUVRPosArray* AEUVPlane::PointsInRect(double umin, double vmin, double umax, double vmax) {
  auto* list = new AEUVRPosArray;
  AUVXFile f;
  if (!f.Open(path, 0)) return list;
  AEUVWalk(f, source, setup, progress, baselines, nullptr,
           [&](int record, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
             if (g.flags != 0) return false;
             const int n = std::min(fq.freqs(), vis.freqs());
             for (int k = 0; k < n; ++k) {
               if (!AEUVMarked(mask, k) || vis(k, stokes).weight == 0) continue;
               const double u = g.u() * fq(k), v = g.v() * fq(k);
               if (u >= umin && u <= umax && v >= vmin && v <= vmax) list->Add(AEUVRPosRec{record, k});
             }
             return false;
           });
  return list;
}

int EstimateBeam(const CString& path, int source, int setup, int stokes, ABitArray* mask, ABaseLine* baselines,
                 double* major, double* minor, double* angle, CProgressCtrl* progress, AUVBeamMoments* out, int show) {
  CWaitCursor wait;
  AUVXFile f;
  if (!f.Open(path, 0)) return -1;
  AUVBeamMoments m;
  int used = 0;
  {
    // The block hides the progress window before the modal dialog below opens.
    AEUVShown shown(progress);
    AEUVWalk(f, source, setup, progress, baselines, nullptr,
           [&](int, AUVXGroup& g, AUVXVisibility& vis, const AUVXFreqs& fq) {
             if (g.flags != 0) return false;
             const int n = std::min(fq.freqs(), vis.freqs());
             double one = 1;
             for (int k = 0; k < n; ++k) {
               if (!AEUVMarked(mask, k) || !(vis(k, stokes).weight > 0)) continue;
               // Adding each point with its mirror image puts the centroid at the origin. The pair
               // still counts as one in the returned total.
               double u = g.u() * fq(k), v = g.v() * fq(k), mu = -u, mv = -v;
               m.Add(&u, &v, &one);
               m.Add(&mu, &mv, &one);
               ++used;
             }
             return false;
           });
  }
  m.Calc();
  if (major) *major = m.major;
  if (minor) *minor = m.minor;
  if (angle) *angle = m.angle;
  if (out) *out = m;
  if (show) {
    ABeamInfoDlg dlg(nullptr);
    dlg.SetParameters(m.major, m.minor, m.angle);
    dlg.DoModal();
  }
  return used;
}

// ---- baseline tracks
void AEUVPlaneFast::SetData(const AArray<AEXYItem>& p, const AArray<AEBLRange>& r, const ABaseLine& b,
                            const TMinMax& bx) {
  // The three lists belong together: ranges holds indices into both points and baselines.
  points = p;
  ranges = r;
  baselines = b;
  box = bx;
}

namespace {
// The grid includes both 0 and 8192, hence the kGrid + 1 table entries. The scales in
// AEUVPlaneFast::draw divide by the same 8192 and must change with it.
constexpr int kGrid = 8192;

// Round half up, kept as 16 bits.
inline int16_t GridToPixel(int g, float s) { return (int16_t)std::floor(g * s + 0.5f); }

inline void Put5(ADIBase& dib, int x, int y, short c) {
  dib.SetPixel(x, y, c);
  dib.SetPixel(x - 1, y, c);
  dib.SetPixel(x + 1, y, c);
  dib.SetPixel(x, y - 1, c);
  dib.SetPixel(x, y + 1, c);
}

// The pixel of every grid value along one axis, as a byte offset into the bitmap (column, or row times the
// scan-line width), -1 where the point or a neighbour would fall outside.
struct AEGridMap {
  std::vector<int32_t> offset;
  AEGridMap(int origin, int sign, float scale, int lo, int hi, int stride, int base)
      : offset(kGrid + 1, -1) {
    for (int g = 0; g <= kGrid; ++g) {
      const int v = origin + sign * GridToPixel(g, scale);
      // With stride -1 and base 0, column 120 gives offset 120; with stride 512 and base 400, row
      // 390 gives 10 * 512 = 5120. Adding a column and a row offset gives the byte of the pixel.
      if (v > lo && v < hi) offset[(size_t)g] = (int32_t)((base - v) * stride);
    }
  }
};
}  // namespace

void AEUVPlaneFast::draw(CDC&, CRect&, TMinMax&) {
  if (!axis || !axis->dib() || axis->dib()->IsEmpty()) return;
  ADIBase& dib = *axis->dib();
  const CRect& r = axis->getGraphRect();
  const CRect d = dib.GetRect();
  const int scan = dib.GetScanLineWidth();
  uint8_t* pixels = dib.lpArray();
  const float sx = (float)(r.right - r.left) / 8192.0f, sy = (float)(r.bottom - r.top) / 8192.0f;
  const AEXYItem* p = points.lpArray();
  const int np = points.count();
  auto pass = [&](short colour, bool mirrored) {
    // Counting back from the right and bottom edges turns the picture by 180 degrees about the
    // centre of the graph, which is the (-u, -v) image when the box is symmetric about zero.
    const int x0 = mirrored ? r.right : r.left, y0 = mirrored ? r.bottom : r.top, sign = mirrored ? -1 : 1;
    // Columns count from the bitmap's left edge; rows are stored bottom-up.
    const AEGridMap cols(x0, sign, sx, d.left, d.right, -1, d.left), rows(y0, sign, sy, d.top, d.bottom, scan, d.bottom);
    const uint8_t c = (uint8_t)colour;
    for (int k = 0; k < ranges.count(); ++k) {
      const AEBLRange& range = ranges(k);
      if (range.baseline < 0 || range.baseline >= baselines.count() || baselines(range.baseline).flag != 0) continue;
      // The last index is inclusive, and both ends are clamped so that a bad range cannot read
      // outside the points.
      const int last = std::min(range.last, np - 1);
      for (int i = std::max(range.first, 0); i <= last; ++i) {
        const int gx = p[i].x, gy = p[i].y;
        // Coordinates are 16-bit and can exceed the grid. Those have no table entry and go the
        // slow way through Put5, as do points at the bitmap's edge.
        const int32_t cx = gx <= kGrid ? cols.offset[(size_t)gx] : -1, ry = gy <= kGrid ? rows.offset[(size_t)gy] : -1;
        if (cx >= 0 && ry >= 0) {
          uint8_t* q = pixels + ry + cx;
          q[0] = q[-1] = q[1] = q[-scan] = q[scan] = c;
        } else {
          Put5(dib, x0 + sign * GridToPixel(gx, sx), y0 + sign * GridToPixel(gy, sy), colour);
        }
      }
    }
  };
  // The mirrored pass goes first so that the direct points stay on top where the two overlap.
  pass((short)(axis->workColor(3) & 0xFFFF), true);
  // Only the second pass is timed. The unsigned difference stays right when the tick counter
  // wraps.
  const DWORD start = GetTickCount();
  pass((short)(axis->workColor(1) & 0xFFFF), false);
  lastSeconds = (GetTickCount() - start) * 0.001;
  if (lastSeconds > 0.5 && owner) owner->SlowRedraw();
}
