/*
 * Reads a file once and reduces its records to averaged items per baseline, IF and time interval,
 * then supplies the values and abscissas that graphs take from them. Read first creates the
 * arrays, then adds each record's channel means to the last item of the matching array, and after
 * the pass turns the sums into quotients or means. The items are therefore ready for RRLLValue and
 * RRLLAxisX only when Read has returned 0.
 */
#include "rrll/ARRLL_T_Data.h"

#include <cmath>
#include <complex>
#include <limits>

#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "workspace/AViewIntervalRead.h"

namespace {

using cd = std::complex<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The quotient of two values; not a number when the divisor is zero or not finite.
cd quotient(cd x, cd y) {
  if (!std::isfinite(y.real()) || !std::isfinite(y.imag()) || std::norm(y) == 0) return {kNaN, kNaN};
  return x / y;
}

}  // namespace

// The phase comes from atan2 in degrees, between -180 and 180. Kind 2 has no value of its own and
// falls to the default 0; MakeRRLLAxis splits that choice into kinds 1 and 0.
double RRLLValue(const ARRLL_T_Item& it, int kind) {
  switch (kind) {
    case 0: return std::hypot((double)it.xRe, (double)it.xIm);
    case 1: return std::atan2((double)it.xIm, (double)it.xRe) * 180 * 0.3183098861837907;
    case 3: return it.xRe;
    case 4: return it.xIm;
    case 5: return it.xW;
    default: return 0;
  }
}

double RRLLAxisX(const ARRLL_T_Item& it, int xAxis) {
  switch (xAxis) {
    case 1: return it.u;
    case 2: return it.v;
    case 3: return std::hypot((double)it.u, (double)it.v);
    default: return (it.start + it.end) / 2;
  }
}

int ARRLL_T_Reader::Read(const std::atomic<int32_t>* breakFlag, const std::function<void(int)>& progress) {
  results.Free();
  if (!file || !fq) return -1;
  ABaseLine chosen;
  for (int i = 0; i < baselines.count(); ++i)
    if (baselines(i).flag == 0) chosen.checkBase(baselines(i));

  AUVXVisibility vis(*file);
  const int fileIFs = vis.IFs() >= 1 ? vis.IFs() : 1;
  if (firstChannel < 1 || firstChannel > lastChannel || lastChannel > vis.channels()) return -1;
  if (xProduct < 0 || xProduct > vis.stokes() || yProduct < 0 || yProduct > vis.stokes()) return -1;
  // Arrays are made before any record is seen, so a baseline without data still has its full set
  // of empty ones. MakeRRLLAxis depends on this regular order when it cuts the results into
  // groups.
  for (int b = 0; b < chosen.count(); ++b)
    for (int l = 0; l < fileIFs; ++l)
      if (IFs && l < IFs->count() && (*IFs)(l)) results.Add(new ARRLL_T_Array(l, chosen(b).ant1, chosen(b).ant2));

  // U and V of an IF in wavelengths: seconds of light travel at the mean of its first and last channel.
  const int row = 0;
  // Both ends count: channels 3 to 10 are 8 channels, visited below as indices 2 to 9.
  const int g = lastChannel - firstChannel + 1;
  auto meanFreq = [&](int IF) {
    return (fq->GetFreq(firstChannel - 1, IF, row) + fq->GetFreq(lastChannel - 1, IF, row)) / 2;
  };
  auto value = [&](int IF, int c, int product) {
    // Product 0 needs no data: its value is 1 with weight 1, so dividing by it leaves the other
    // product unchanged.
    if (product <= 0) return std::pair<cd, double>{cd(1, 0), 1.0};
    const AUVXComplex& v = vis(c, IF, product - 1);
    return std::pair<cd, double>{cd(v.re, v.im), (double)v.weight};
  };

  const AViewIntervalRead pass{source, &chosen, start, stop, step, breakFlag, progress, onRecord};
  const int code = pass.Read(*file, vis, [&](const AUVXGroup& gr, double curStart, double curEnd, bool) {
    const double t = gr.time;
    for (int a = 0; a < results.count(); ++a) {
      ARRLL_T_Array& arr = *results(a);
      if (arr.ant1 != gr.ant1 || arr.ant2 != gr.ant2 || arr.IF >= fileIFs) continue;
      const int j = arr.IF;
      cd sx = 0, sy = 0;
      double swx = 0, swy = 0;
      for (int c = firstChannel - 1; c < lastChannel; ++c) {
        const auto [x, wx] = value(j, c, xProduct);
        const auto [y, wy] = value(j, c, yProduct);
        if (sumRatio) {
          // An unusable divisor gives NaN, which carries through the sums and makes the whole item
          // NaN; the graph then skips it.
          sx += quotient(x, y);
          swx += wx / wy;
          sy += cd(1, 0);
          swy += 1;
        } else {
          sx += x, swx += wx;
          sy += y, swy += wy;
        }
      }
      sx /= (double)g, sy /= (double)g, swx /= g, swy /= g;
      const double f = meanFreq(j);
      // Seconds times frequency gives wavelengths: 1e-5 s at 8 GHz is 80000.
      const float u = (float)(gr.U * f), v = (float)(gr.V * f);
      // Only the last item is compared, so records must come in time order. The interval is half
      // open: with 0 to 300, a record at 299 is added and one at 300 starts a new item.
      if (arr.count() > 0 && arr(arr.count() - 1).start <= t && t < arr(arr.count() - 1).end) {
        ARRLL_T_Item& it = arr(arr.count() - 1);
        it.xRe += (float)sx.real(), it.xIm += (float)sx.imag(), it.xW += (float)swx;
        it.yRe += (float)sy.real(), it.yIm += (float)sy.imag(), it.yW += (float)swy;
        it.u += u, it.v += v;
        ++it.count;
      } else {
        ARRLL_T_Item it;
        it.xRe = (float)sx.real(), it.xIm = (float)sx.imag(), it.xW = (float)swx;
        it.yRe = (float)sy.real(), it.yIm = (float)sy.imag(), it.yW = (float)swy;
        it.count = 1;
        it.u = u, it.v = v;
        it.start = curStart, it.end = curEnd;
        arr.Add(it);
      }
    }
  });
  // A pass that was broken or failed leaves here with raw sums in results, not with finished
  // items.
  if (code != 0) return code;

  for (int a = 0; a < results.count(); ++a) {
    ARRLL_T_Array& arr = *results(a);
    for (int k = 0; k < arr.count(); ++k) {
      ARRLL_T_Item& it = arr(k);
      const double n = it.count > 0 ? it.count : 1;
      // Two records with X = 2 and 6 and Y = 1 and 2 show the difference: sumRatio averages 2 and
      // 3 to 2.5, the other way divides 8 by 3 and gives 2.67.
      if (sumRatio) {
        it.xRe = (float)(it.xRe / n), it.xIm = (float)(it.xIm / n), it.xW = (float)(it.xW / n);
      } else {
        const cd q = quotient(cd(it.xRe, it.xIm), cd(it.yRe, it.yIm));
        it.xRe = (float)q.real(), it.xIm = (float)q.imag();
        it.xW = it.yW != 0 ? (float)(it.xW / it.yW) : (float)kNaN;
      }
      it.u = (float)(it.u / n), it.v = (float)(it.v / n);
      // The item now holds means, no longer sums over count records.
      it.count = 1;
    }
  }
  return 0;
}
