/*
 * Searches the visible cells of a loaded delay and fringe-rate map and turns the result into the
 * title line of its window. GetHeaderStr reads the header, loads the range the axes show, hands
 * Search the oversampling code and formats the peaks it returns. The header fields are read as
 * FRMapWork::FillHeader packs them: obsDate holds the oversampling code and epoch the two antenna
 * numbers.
 */
#include "frmap/AFqTimeAccess.h"

#include <cmath>

#include <axes/ABAxis.h>
#include <foundation/Convert.h>
#include <maps/AMapFile.h>
#include <platcore/files.h>

AFqTimeAccess::~AFqTimeAccess() {
  Close();
  if (ownsFile_ && !fileName.IsEmpty()) plat::removeFile(fileName);
}

AFqTimePeak AFqTimeAccess::Search(const AMatrixRect& rc, double code) {
  AFqTimePeak p;
  const int rows = m_rows, cols = m_columns;
  for (int i = rc.i0; i <= rc.i1; ++i)
    for (int j = rc.j0; j <= rc.j1; ++j) {
      const double z = ReturnZ(j, i);
      if (!std::isfinite(z)) continue;
      if (p.count == 0 || z > p.o) p.o = z, p.oi = i, p.oj = j;
      p.sum += z;
      p.sum2 += z * z;
      ++p.count;
    }
  if (p.count == 0) return p;
  // boxes of 4 x the Y oversampling - 1 cells; none without a code
  const int r = code < 1e30 ? 4 * (int)((code + 0.5) / 128) - 1 : 0;
  // A code of 258, that is 2 x 128 + 2, gives Y oversampling 2 and r = 7; a code below 127.5 gives
  // r = -1 and so no box.
  if (r > 0) {
    double best = 0;
    int bi = -1, bj = -1;
    for (int i = rc.i0; i <= rc.i1 && i < rows - r; ++i)
      for (int j = rc.j0; j <= rc.j1 && j < cols - r; ++j) {
        double s = 0;
        for (int a = 0; a < r; ++a)
          for (int b = 0; b < r; ++b)
            if (const double z = ReturnZ(j + b, i + a); std::isfinite(z)) s += z;
        // The first box is taken whatever its sum, so a map of negative values still gets one.
        if (bi < 0 || s > best) best = s, bi = i, bj = j;
      }
    if (bi >= 0) {
      p.box = r;
      for (int a = 0; a < r; ++a)
        for (int b = 0; b < r; ++b)
          if (const double z = ReturnZ(bj + b, bi + a); std::isfinite(z) && (p.vi < 0 || z > p.v))
            p.v = z, p.vi = bi + a, p.vj = bj + b;
    }
  }
  if (code < 1e30 && p.box > 0 && p.count > 1) {
    // The noise comes from the other count - 1 cells: values 1, 2, 3 and 10 leave a mean of 2 and
    // a variance of 14/3 - 4 = 0.67, so snr is 8 / 0.82 = 9.8.
    const double A = 1.0 / (p.count - 1);
    const double mo = (p.sum - p.o) * A, so2 = (p.sum2 - p.o * p.o) * A - mo * mo;
    const double mv = (p.sum - p.v) * A, sv2 = (p.sum2 - p.v * p.v) * A - mv * mv;
    if (so2 > 0 && sv2 > 0) {
      p.snr = (p.o - mo) / std::sqrt(so2);
      p.boxSnr = p.v / std::sqrt(sv2);
      p.hasSnr = std::isfinite(p.snr) && std::isfinite(p.boxSnr);
    }
  }
  return p;
}

CString AFqTimeAccess::GetHeaderStr(AGraph* graph) {
  AMapFile f;
  if (!openMap(f)) return CString();
  AMapHeader h;
  h.Load(f);
  f.Close();
  TMinMax shown = graph && graph->getAxis() ? graph->getAxis()->getMinMax() : range;
  Assign(shown);
  if (!IsValidWork()) return CString();
  const AFqTimePeak p = Search(GetMatrixRect(shown), h.obsDate);
  Close();
  CString a1, a2;
  a1.Format("%d", h.epoch & 0xFF);
  a2.Format("%d", (h.epoch >> 8) & 0xFF);
  CString s = h.Source() + ", " + h.mix.asString() + ", Start frequency " + MapFreqText(h.freq) + "MHz, Baseline " +
              a1 + "-" + a2;
  if (p.count == 0) return s;
  auto n = [](double v) { return nValToStr(v, 4); };
  s += ", Max. val.: " + n(p.o) + " at (" + n(MPXtoRPX(p.oj)) + "," + n(MPYtoRPY(p.oi)) + ")";
  if (p.box > 0) s += "[" + n(MPXtoRPX(p.vj)) + "," + n(MPYtoRPY(p.vi)) + "]";
  if (p.hasSnr) s += "\n SNR = " + n(p.snr) + "[" + n(p.boxSnr) + "]";
  return s;
}
