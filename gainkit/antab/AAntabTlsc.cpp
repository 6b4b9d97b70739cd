/*
 * Holds the rows and gain curve of one station and answers two questions at a given time: its
 * system temperature and its gain. AddRow collects rows in file order, SortRows orders them, and
 * FixDate moves their days onto the Modified Julian Day scale that the lookups expect. Each of the
 * three clears m_indexed, so the next GetTsys rebuilds its lookup lists through Index. GetGain
 * needs no rows, but for a curve of two or more coefficients it needs the station's coordinates.
 */
#include "antab/AAntabTlsc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include <foundation/TimeFunc.h>
#include <zid/AUVXSources.h>

namespace {

// "hh:mm:ss" of the time of day of a Modified Julian Day.
CString TimeOfDay(double mjd) {
  double s = (mjd - std::floor(mjd)) * 86400.0;
  int t = (int)std::floor(s + 0.5);
  // Rounding can reach a full day: 23:59:59.7 becomes 86400 and would print as 24:00:00.
  if (t >= 86400) t = 86399;
  CString text;
  text.Format("%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
  return text;
}

}  // namespace

// At least one IF is kept, and a negative polarisation count becomes 0, so rowSize() is never
// below 2 and rows() cannot divide by zero.
AAntabTlsc::AAntabTlsc(const CString& station, int nPol, int nIF)
    : m_name(station), m_nPol(nPol > 0 ? nPol : 0), m_nIF(nIF > 0 ? nIF : 1) {}

bool AAntabTlsc::ColumnInfoParse(CString& entry, AColumnInfo& info) {
  info = AColumnInfo{};
  CString e = entry;
  e.Remove('\'');
  e.Trim();
  if (e.IsEmpty()) return true;
  const char c = e[0];
  if (c == 'X') return true;
  // R1:4 gives -1 with IFs 1 to 4, and L3 gives -2 with IF 3 alone. Without a number after the
  // letter firstIF stays -1 and the entry fills nothing.
  info.pol = c == 'R' ? -1 : c == 'L' ? -2 : 0;
  const char* p = e.GetString() + 1;
  char* end = nullptr;
  const long first = std::strtol(p, &end, 10);
  if (end == p) return true;
  // The limit keeps a huge number from changing its value in the narrowing to 32 bits.
  info.firstIF = (int32_t)std::clamp(first, -1000000L, 1000000L);
  info.lastIF = info.firstIF;
  if (*end == ':') {
    const char* q = end + 1;
    const long last = std::strtol(q, &end, 10);
    if (end != q) info.lastIF = (int32_t)std::clamp(last, -1000000L, 1000000L);
  }
  return true;
}

double* AAntabTlsc::AddRow(double day, double time) {
  const size_t at = m_tsys.size();
  m_tsys.resize(at + (size_t)rowSize(), 0.0);
  // Adding the current offset puts a row that arrives after FixDate on the same scale as the older
  // ones.
  m_tsys[at] = day + m_dayOffset;
  m_tsys[at + 1] = time;
  m_indexed = false;
  return m_tsys.data() + at;
}

void AAntabTlsc::SortRows() {
  const int n = rows(), w = rowSize();
  // Sorts row numbers rather than rows, because a row is a run of w doubles in one flat vector;
  // the rows are then copied in the new order.
  std::vector<int> order((size_t)n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const double* ra = row(a);
    const double* rb = row(b);
    return ra[0] + ra[1] < rb[0] + rb[1];
  });
  std::vector<double> sorted((size_t)n * (size_t)w);
  for (int k = 0; k < n; ++k) std::copy_n(row(order[(size_t)k]), w, sorted.data() + (size_t)k * (size_t)w);
  m_tsys.swap(sorted);
  m_indexed = false;
}

void AAntabTlsc::FixDate(double jd) {
  int d = 0, m = 0, y = 0;
  jdToDateStrFull(jd, &d, &m, &y);
  // Gives the day before 1 January, so that day 1 lands on it: for 2000 it is 24 + 36500 - 0.5 +
  // 15019.5 = 51543, and day 1 becomes 51544. The division counts the leap days of earlier years
  // and holds for 1901 to 2100.
  const double offset = (y - 1901) / 4 + (y - 1900) * 365.0 - 0.5 + 2415020 - 2400000.5;
  // Only the difference from the offset already applied is added, so a second call does not shift
  // the rows twice.
  const double shift = offset - m_dayOffset;
  const int n = rows(), w = rowSize();
  for (int k = 0; k < n; ++k) m_tsys[(size_t)k * (size_t)w] += shift;
  m_dayOffset = offset;
  m_indexed = false;
}

// Uses the same cell rule as DataLine in AAntabData; change both together. With 4 IFs, hole = 5
// means the second slot, second IF.
bool AAntabTlsc::Covered(int& hole) const {
  const int cells = m_nPol * m_nIF;
  std::vector<char> filled((size_t)cells, 0);
  auto mark = [&](const AArray<AColumnInfo>& list) {
    for (int k = 0; k < list.count(); ++k) {
      const AColumnInfo& c = list(k);
      if (c.firstIF < 0 || (c.pol != -1 && c.pol != -2)) continue;
      const int base = c.pol == -2 ? (m_nPol - 1) * m_nIF : 0;
      for (int i = std::max(c.firstIF - 1, 0); i <= c.lastIF - 1 && i < m_nIF; ++i)
        if (base + i >= 0 && base + i < cells) filled[(size_t)(base + i)] = 1;
    }
  };
  mark(m_index);
  mark(m_index2);
  for (int k = 0; k < cells; ++k)
    if (!filled[(size_t)k]) {
      hole = k;
      return false;
    }
  return true;
}

void AAntabTlsc::Index() {
  const int cols = m_nPol * m_nIF, n = rows();
  m_instant.resize((size_t)n);
  for (int k = 0; k < n; ++k) m_instant[(size_t)k] = row(k)[0] + row(k)[1];
  m_usable.assign((size_t)cols, {});
  m_allUsable.assign((size_t)cols, 1);
  // Remembered positions refer to the old lists and must start again at 0.
  m_lastAfter.assign((size_t)cols, 0);
  // row by row: one pass over the table for all its columns
  bool some = false;
  for (int k = 0; k < n; ++k) {
    const double* r = row(k) + 2;
    for (int c = 0; c < cols; ++c)
      if (!(r[c] > 0)) m_allUsable[(size_t)c] = 0, some = true;
  }
  if (some)
    for (int k = 0; k < n; ++k) {
      const double* r = row(k) + 2;
      for (int c = 0; c < cols; ++c)
        if (!m_allUsable[(size_t)c] && r[c] > 0) m_usable[(size_t)c].push_back(k);
    }
  m_indexed = true;
}

// Interpolates between the usable rows on either side of mjd. A column without a value above zero
// is an error, as is one out of range.
bool AAntabTlsc::GetTsys(double mjd, int column, double& tsys) {
  if (!m_indexed) Index();
  const int n = rows();
  const bool inRange = column >= 0 && column < (int)m_usable.size();
  const bool all = inRange && m_allUsable[(size_t)column];
  const int usable = !inRange ? 0 : all ? n : (int)m_usable[(size_t)column].size();
  if (usable == 0) {
    m_errMsg = "Error> <AAntabTlsc> AN=" + m_name + ", TSYS for " + TimeOfDay(mjd) + " not found.";
    return false;
  }
  // The k-th usable row; "after": the first at or after mjd, "before": the last one before it.
  auto rowOf = [&](int k) { return all ? k : m_usable[(size_t)column][(size_t)k]; };
  // k is "after" when the row before it is before mjd and k itself is not
  auto fits = [&](int k) {
    return k >= 0 && k <= usable && (k == 0 || m_instant[(size_t)rowOf(k - 1)] < mjd) &&
           (k == usable || m_instant[(size_t)rowOf(k)] >= mjd);
  };
  int after = m_lastAfter[(size_t)column];
  // Tries the last position, then the next one, which is enough while times advance slowly;
  // otherwise a binary search finds the place.
  if (!fits(after) && !fits(++after)) {
    int lo = 0, hi = usable;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (m_instant[(size_t)rowOf(mid)] < mjd) lo = mid + 1;
      else hi = mid;
    }
    after = lo;
  }
  m_lastAfter[(size_t)column] = after;
  double value;
  // Before the first usable row and after the last one the nearest value is held, not
  // extrapolated.
  if (after == 0) {
    value = row(rowOf(0))[2 + column];
  } else if (after == usable) {
    value = row(rowOf(usable - 1))[2 + column];
  } else {
    const int b = rowOf(after - 1), a = rowOf(after);
    const double vb = row(b)[2 + column], va = row(a)[2 + column];
    // The divisor is above zero, since b lies before mjd and a does not. With 40 at 0.50 and 44 at
    // 0.54, mjd 0.51 gives 41.
    value = vb + (va - vb) * (mjd - m_instant[(size_t)b]) / (m_instant[(size_t)a] - m_instant[(size_t)b]);
  }
  tsys = value * m_FT;
  return true;
}

bool AAntabTlsc::GetGain(double mjd, double freq, AUVXSourceItem& source, double* gain) {
  if (freq > m_freqMax || freq < m_freqMin) {
    m_errMsg = "Error> <AAntabTlsc> AN=" + m_name + ", freq. not in range";
    return false;
  }
  if (m_poly.count() == 0) {
    gain[0] = m_DPFU[0], gain[1] = m_DPFU[1];
    return true;
  }
  if (m_poly.count() == 1) {
    gain[0] = m_DPFU[0] * m_poly(0), gain[1] = m_DPFU[1] * m_poly(0);
    return true;
  }
  // The type selects the variable of the curve, so it matters only from two coefficients on.
  if (m_polyType < 1 || m_polyType > 3) {
    m_errMsg = "Error> <AAntabTlsc> AN=" + m_name + ", m_polyType == 0";
    return false;
  }
  constexpr double kDeg = 3.14159265358979323846 / 180;
  const double lat = std::atan2(m_Z, std::sqrt(m_X * m_X + m_Y * m_Y));
  double lon = std::atan2(m_Y, m_X);
  if (lon < 0) lon += 2 * 3.14159265358979323846;
  const double day = std::floor(mjd), f = mjd - day, J0 = day + 2400000.5;
  const double gmst0 = std::fmod((J0 - 2451545) * 0.06570982513092122 + 6.697374558, 24);
  // The hour angle within (-180, 180] degrees: an equatorial gain curve is a polynomial in it.
  const double H = std::remainder(
      15 * (gmst0 + 24 * f + lon * 3.819718634205488 + 24 * f * 0.002738888888888889 - source.RAApp / 15), 360.0);
  const double d = source.DECApp * kDeg, h = H * kDeg;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  const double cz = std::clamp(std::cos(d) * std::cos(lat) * std::cos(h) + std::sin(d) * std::sin(lat), -1.0, 1.0);
  const double z = std::acos(cz) / kDeg;
  // For a source 30 degrees from the zenith, ELEV uses 60 and ALTAZ uses 30; EQUAT uses the hour
  // angle, also in degrees.
  const double x = m_polyType == 1 ? 90 - z : m_polyType == 2 ? z : H;
  double g = 0, p = 1;
  for (int k = 0; k < m_poly.count(); ++k) g += m_poly(k) * p, p *= x;
  gain[0] = m_DPFU[0] * g, gain[1] = m_DPFU[1] * g;
  return true;
}
