/*
 * Turns table rows into time ranges with a level code per antenna and finds the range that applies
 * to a record. Load gives each column a role by its name and then fills one item per row. FindItem
 * scans in row order, so that order decides between overlapping ranges. Correct rewrites the codes
 * in place, and a second call raises them again: 2 becomes 4, then 8.
 */
#include "digitiser/AAIShortTbl.h"

#include <cmath>
#include <memory>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXTable.h>

namespace {

const double kEfficiency[8] = {0.63662, 0.88, 0.94, 0.96, 0.98, 0.99, 0.996, 0.998};

// (int)(log2(v) + 0.5), kept within int; 0 for no positive value.
int32_t Log2Code(double v) {
  // The negated test sends NaN to 0 along with zero and negative values. For 3 levels, log2 is
  // 1.585 and the code is floor(2.085) = 2.
  if (!(v > 0)) return 0;
  const double c = std::floor(std::log2(v) + 0.5);
  return c > 1e6 ? 1000000 : c < -1e6 ? -1000000 : (int32_t)c;
}

int32_t ToInt(double v) {
  // Non-finite and oversized values are caught before the cast, which is undefined for a value
  // that an int cannot hold.
  if (!std::isfinite(v)) return 0;
  return v > 2e9 ? 2000000000 : v < -2e9 ? -2000000000 : (int32_t)v;
}

}  // namespace

double QuantisationEfficiency(int code) { return code >= 1 && code <= 8 ? kEfficiency[code - 1] : 1.0; }

AAIShortTbl::AAIShortTbl() : AArray<AAIShortTblItem>(0, 0, 256) {}

AAIShortTbl::AAIShortTbl(AUVXTable* table) : AAIShortTbl() { Load(table); }

void AAIShortTbl::Load(AUVXTable* table) {
  Free();
  // Rows of no bytes carry nothing (a table may claim any number of them).
  if (!table || !table->CheckLayout() || table->rowSize() <= 0 || !table->data()) return;
  enum { kNone, kInterval, kTime, kAntenna, kLevels, kFqId };
  const int cols = table->columns();
  AArray<int> role(0, 0, 16);
  for (int c = 0; c < cols; ++c) {
    const CString name = table->ColumnName(c);
    // TIME_INTERVAL has to be tested before TIME, since its name contains TIME as well.
    role.Add(name.Find("TIME_INTERVAL") >= 0 ? kInterval
             : name.Find("TIME") >= 0        ? kTime
             : name.Find("ANTENNA_NO") >= 0  ? kAntenna
             : name.Find("NO_LEVELS") >= 0   ? kLevels
             : name.Find("FREQID") >= 0      ? kFqId
                                             : kNone);
  }
  for (int r = 0; r < table->rows(); ++r) {
    AAIShortTblItem it{0, 0, 0, 0, 0};
    double time = 0, interval = 0;
    for (int c = 0; c < cols; ++c) {
      double v = 0;
      if (role(c) == kNone || !table->GetNumber(r, c, 0, v)) continue;
      switch (role(c)) {
        case kInterval: interval = v; break;
        case kTime: time = v; break;
        case kAntenna: it.antenna = ToInt(v); break;
        case kLevels: it.code = Log2Code(v); break;
        case kFqId: it.fqId = ToInt(v); break;
        default: break;
      }
    }
    // The row's time is the middle of its range, in days: time 0.5 with interval 0.25 gives 32400
    // to 54000 s.
    it.start = (time - interval / 2) * 86400;
    it.end = (time + interval / 2) * 86400;
    Add(it);
  }
}

AAIShortTblItem* AAIShortTbl::FindItem(AUVXGroup& group, bool first) {
  const int a = first ? group.ant1 : group.ant2;
  AAIShortTblItem* last = nullptr;
  for (int k = 0; k < count(); ++k) {
    AAIShortTblItem& it = (*this)(k);
    if (it.antenna != a || it.fqId != group.fqSel) continue;
    // Only the end is compared, so a record in a gap between two ranges gets the later one.
    if (it.end > group.time) return &it;
    last = &it;
  }
  return last;
}

bool AAIShortTbl::IsOK(AUVXTable* table) {
  std::unique_ptr<AUVXAntenns> antennas(table ? new AUVXAntenns(*table) : new AUVXAntenns());
  for (int k = 0; k < count(); ++k) {
    const AAIShortTblItem& it = (*this)(k);
    if (it.code < 1) return false;
    const int a = antennas->IndexForID(it.antenna);
    // An antenna that is not found in the list is held to the stricter limit of 4.
    const bool ra = a >= 0 && (*antennas)(a).Name().Left(2) == "RA";
    if (!ra && it.code < 4) return false;
  }
  return true;
}

void AAIShortTbl::Correct() {
  for (int k = 0; k < count(); ++k) {
    int32_t& c = (*this)(k).code;
    if (c < 1) continue;
    // Code 3 gives 2 + 1 = 3 and becomes 8. The cap at 1 << 30 keeps the shift within a 32-bit
    // int.
    const int e = Log2Code(c) + 1;
    c = e >= 31 ? 1 << 30 : 1 << e;
  }
}
