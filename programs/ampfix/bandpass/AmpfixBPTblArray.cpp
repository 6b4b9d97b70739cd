/*
 * Turns the rows of a bandpass table into items that point into the table's own row bytes, then
 * finds and averages those items by source, setup and antenna. LoadBPTable places the columns once
 * from their formats and walks the rows with that list; the element counts it leaves in the array
 * bound the loops of AverageBandpass. FindNearestRow and AverageBandpass match the same three keys
 * exactly. AverageBandpass reads through the stored pointers, so the table must still be in memory
 * when it runs.
 */
#include "bandpass/AmpfixBPTblArray.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <platcore/CString.h>
#include <zid/AUVXTable.h>

namespace {

// A substring match that heeds case, so SOURCE also finds a column called SOURCE ID or one padded
// with blanks.
bool has(const CString& name, const char* part) { return std::strstr(name.GetString(), part) != nullptr; }

}  // namespace

int LoadBPTable(const AUVXTable& table, AmpfixBPTblArray& rows) {
  rows.Free();
  rows.shifts = rows.points1 = rows.points2 = 0;
  const int C = table.columns(), R = table.rows(), size = table.rowSize();
  if (C < 1 || R < 1 || size < 1 || !table.data()) return 0;
  // The columns and their places, found once.
  struct Column {
    char type;
    int repeat, offset;
    CString name;
  };
  std::vector<Column> cols;
  int64_t offset = 0;
  // Offsets add up from the formats: 1D, 1E and 1J lie at 0, 8 and 12. Text counts one byte an
  // element, because it moves the columns after it.
  for (int c = 0; c < C; ++c) {
    const AXTblFormat f = table.ParseFormat(c);
    const int bytes = f.type == 'D' ? 8 : f.type == 'E' || f.type == 'J' ? 4 : f.type == 'I' ? 2
                    : f.type == 'A' ? 1 : 0;
    if (bytes == 0 || f.repeat < 0) break;  // a type of unknown size: the columns after it cannot be placed
    // The product is taken in 64 bits, so a huge repeat cannot wrap round and pass as lying inside
    // the row.
    if (offset + (int64_t)bytes * f.repeat > size) break;
    cols.push_back({f.type, f.repeat, (int)offset, table.ColumnName(c)});
    offset += (int64_t)bytes * f.repeat;
  }
  int w1 = -1, r1 = -1, i1 = -1, w2 = -1, r2 = -1, i2 = -1;
  for (const Column& c : cols) {
    // -1 stands for a column not seen, and the least repeat wins. Repeats 64, 64 and 32 give 32
    // points; with one of the three columns missing, the -1 is raised to 0 below.
    auto count = [&](int& n) { n = n < 0 ? c.repeat : std::min(n, c.repeat); };
    if (has(c.name, "CHN_SHIFT") && c.type == 'D') rows.shifts = c.repeat;
    if (c.type != 'E') continue;
    if (has(c.name, "WEIGHT 1")) count(w1);
    if (has(c.name, "REAL 1")) count(r1);
    if (has(c.name, "IMAG 1")) count(i1);
    if (has(c.name, "WEIGHT 2")) count(w2);
    if (has(c.name, "REAL 2")) count(r2);
    if (has(c.name, "IMAG 2")) count(i2);
  }
  rows.points1 = std::max(0, std::min({w1, r1, i1}));
  rows.points2 = std::max(0, std::min({w2, r2, i2}));

  // Lives outside the loop, so even a refused row leaves its values here until the next row's
  // columns overwrite them.
  AmpfixBPTblItem work;
  for (int r = 0; r < R; ++r) {
    const char* row = table.row(r);
    if (!row) break;
    bool refused = false;
    for (const Column& c : cols) {
      // A column of 0 elements takes no bytes, so reading its first element would take bytes of
      // the next column.
      if (c.repeat < 1) continue;
      const char* at = row + c.offset;
      double v = 0;
      switch (c.type) {
        case 'D': v = BPValue((const double*)at, 0); break;
        case 'E': v = BPValue((const float*)at, 0); break;
        case 'I': v = BPValue((const int16_t*)at, 0); break;
        case 'J': v = BPValue((const int32_t*)at, 0); break;
        default: continue;  // text gives no value
      }
      // Keys may come in any numeric type: 3.0 becomes 3, and a value that is not finite or too
      // large for the cast becomes -1, the value of an unset key.
      const int whole = std::isfinite(v) && std::fabs(v) < 2e9 ? (int)(v + 0.5) : -1;
      if (has(c.name, "TIME")) {
        work.time = v;
      } else if (has(c.name, "INTERVAL")) {
        work.interval = v;
      } else if (has(c.name, "SOURCE")) {
        work.source = whole;
      } else if (has(c.name, "ANTENNA")) {
        work.antenna = whole;
      } else if (has(c.name, "FREQ ID")) {
        work.freqID = whole;
      } else if (has(c.name, "CHN_SHIFT") && c.type == 'D') {
        work.chnShift = (const double*)at;
        // The negated comparison refuses NaN too, since NaN >= 0 is false.
        refused |= !(v >= 0);
      } else if (has(c.name, "WEIGHT 1") && c.type == 'E') {
        work.weight1 = (const float*)at;
        refused |= !(v > 0);
      }
      if (c.type != 'E') continue;
      if (has(c.name, "WEIGHT 2")) {
        work.weight2 = (const float*)at;
        refused |= !(v >= 0);
      }
      const float** p = has(c.name, "REAL 1") ? &work.real1 : has(c.name, "IMAG 1") ? &work.imag1
                       : has(c.name, "REAL 2") ? &work.real2 : has(c.name, "IMAG 2") ? &work.imag2 : nullptr;
      if (p) {
        *p = (const float*)at;
        refused |= !std::isfinite(v);
      }
    }
    if (!refused) rows.Add(work);
  }
  return rows.count();
}

int FindNearestRow(const AmpfixBPTblArray& rows, int source, int freqID, int antenna, double t) {
  // Row times are days, so 0.5 is 43200 s; a t of 43200.9 is cut to 43200 and lies at distance 0.
  // The strict < below keeps the first of equal distances.
  const double ts = std::trunc(t);
  int best = -1;
  double dist = 0;
  AmpfixBPTblArray& all = const_cast<AmpfixBPTblArray&>(rows);
  for (int k = 0; k < all.count(); ++k) {
    const AmpfixBPTblItem& r = all(k);
    if (r.source != source || r.freqID != freqID || r.antenna != antenna) continue;
    const double d = std::fabs(ts - r.time * 86400);
    if (best < 0 || d < dist) best = k, dist = d;
  }
  return best;
}

int AverageBandpass(const AmpfixBPTblArray& rows, int n, int source, int freqID, int antenna, int averaging,
                    ABPAverage& out) {
  out = ABPAverage();
  if (n < 1) return 0;
  for (std::vector<float>* v : {&out.re1, &out.im1, &out.re2, &out.im2, &out.sum1, &out.sum2})
    v->assign((size_t)n, 0.0f);
  AmpfixBPTblArray& all = const_cast<AmpfixBPTblArray&>(rows);
  // Points past the length of the columns get nothing added; their sums stay 0 and they end as
  // NaN.
  const int n1 = std::min(n, rows.points1), n2 = std::min(n, rows.points2);
  int found = 0;
  for (int k = 0; k < all.count(); ++k) {
    const AmpfixBPTblItem& r = all(k);
    if (r.source != source || r.freqID != freqID || r.antenna != antenna) continue;
    ++found;
    if (r.real1 && r.imag1 && r.weight1)
      for (int p = 0; p < n1; ++p) {
        // With averaging 2, values 2 and 4 of weights 1 and 3 give (2 + 12) / 4 = 3.5; otherwise
        // each row counts 1 and the mean is 3.
        const float w = averaging == 2 ? BPValue(r.weight1, p) : 1.0f;
        out.re1[(size_t)p] += w * BPValue(r.real1, p);
        out.im1[(size_t)p] += w * BPValue(r.imag1, p);
        out.sum1[(size_t)p] += w;
      }
    if (r.real2 && r.imag2 && r.weight2) {
      out.second = true;
      for (int p = 0; p < n2; ++p) {
        const float w = averaging == 2 ? BPValue(r.weight2, p) : 1.0f;
        out.re2[(size_t)p] += w * BPValue(r.real2, p);
        out.im2[(size_t)p] += w * BPValue(r.imag2, p);
        out.sum2[(size_t)p] += w;
      }
    }
  }
  if (!found) return 0;
  // NaN marks a point whose weights sum to 0, which a mean of 0 could not be told from. A matching
  // row without usable columns therefore still returns 1, with NaN at its points.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int p = 0; p < n; ++p) {
    const size_t q = (size_t)p;
    const bool one = out.sum1[q] != 0, two = out.sum2[q] != 0;
    out.re1[q] = one ? out.re1[q] / out.sum1[q] : nan;
    out.im1[q] = one ? out.im1[q] / out.sum1[q] : nan;
    out.re2[q] = two ? out.re2[q] / out.sum2[q] : nan;
    out.im2[q] = two ? out.im2[q] / out.sum2[q] : nan;
  }
  return 1;
}
