/*
 * Keeps two telescope lists in order by binary search on upper-cased names, and reads and writes
 * the telescopes of an observation. The catalogue list is ordered by Sort and searched by Find,
 * while the observation's list is ordered by its own Add. Load and Store must transfer the fields
 * in the same sequence, since the records carry no tags.
 */
#include "model/AMTlscArray.h"

#include <algorithm>
#include <vector>

#include <foundation/AFile.h>

#include "model/ObsText.h"

namespace {

constexpr int kTextChars = 127;
// Parameters, three empty lines and two flags: the least a stored telescope takes.
constexpr int kMinStored = 64 + 3 + 8;

// Works on a copy, so comparing never changes the case of a stored name.
CString upper(const CString& s) {
  CString u = s;
  return u.MakeUpper();
}

int compareInfo(const AMTlscInfoItem& a, const CString& name, const CString& id) {
  int c = upper(a.name).Compare(upper(name));
  if (c) return c;
  return upper(a.idName).Compare(upper(id));
}

}  // namespace

void AMTlscInfoArray::Sort() {
  std::vector<AMTlscInfoItem> v(lpArray(), lpArray() + count());
  std::stable_sort(v.begin(), v.end(), [](const AMTlscInfoItem& a, const AMTlscInfoItem& b) {
    return compareInfo(a, b.name, b.idName) < 0;
  });
  for (int i = 0; i < count(); ++i) (*this)(i) = v[(size_t)i];
}

// The list must already be sorted, or the halving may miss an entry. For an absent entry lo ends
// at the first greater item, or at count() when there is none, so inserting there keeps the order.
int AMTlscInfoArray::Find(const CString& name, const CString& idName, int& index) const {
  int lo = 0, hi = count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = compareInfo((*this)(mid), name, idName);
    if (c == 0) {
      index = mid;
      return 1;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  index = lo;
  return 0;
}

void AMTlscInfoArray::ClearMarks() {
  for (int i = 0; i < count(); ++i) (*this)(i).mark = 0;
}

int AMTlscArray::Add(const AMTlscItem& item) {
  CString key = upper(item.name);
  int lo = 0, hi = count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = upper((*this)(mid).name).Compare(key);
    // The complement is negative even for index 0: ~0 is -1 and ~2 is -3. Applying ~ to the result
    // again gives the index of the present entry.
    if (c == 0) return ~mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return InsertAt(lo, item);
}

// The old list goes first, so a failure leaves the telescopes read up to that point.
int AMTlscArray::Load(ABFile& f) {
  Free();
  int32_t n = 0;
  if (!f.ReadL(&n, 4)) return 0;
  // Refuses an impossible count before the loop starts: with 700 bytes left at most 700 / 75 = 9
  // telescopes fit, so a count of 10 fails.
  if (n < 0 || (int64_t)n > f.Remaining() / kMinStored) return 0;
  for (int k = 0; k < n; ++k) {
    AMTlscItem t;
    if (!f.ReadL(t.par, sizeof t.par)) return 0;
    if (!skysim::ReadObsLine(f, t.name, kTextChars) || !skysim::ReadObsLine(f, t.idName, kTextChars)) return 0;
    if (!f.ReadL(&t.ground, 4) || !f.ReadL(&t.useOrbFile, 4)) return 0;
    if (!skysim::ReadObsLine(f, t.orbFile, kTextChars)) return 0;
    // The base Add appends, which keeps the file's order and skips the name search of this class's
    // Add.
    if (AObjArray<AMTlscItem>::Add(t) < 0) return 0;
  }
  return 1;
}

int AMTlscArray::Store(ABFile& f) const {
  int32_t n = count();
  if (!f.Write(&n, 4)) return 0;
  for (int k = 0; k < n; ++k) {
    const AMTlscItem& t = (*this)(k);
    if (!f.Write(t.par, sizeof t.par)) return 0;
    if (!skysim::WriteObsLine(f, t.name, kTextChars) || !skysim::WriteObsLine(f, t.idName, kTextChars)) return 0;
    if (!f.Write(&t.ground, 4) || !f.Write(&t.useOrbFile, 4)) return 0;
    if (!skysim::WriteObsLine(f, t.orbFile, kTextChars)) return 0;
  }
  return 1;
}
