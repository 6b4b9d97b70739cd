#include "gains/AGainArray.h"

#include <cmath>

#include "foundation/AFile.h"
#include "foundation/ASort.h"
#include "zid/AUVXGroup.h"
#include "zid/ZIDLayout.h"

namespace {

constexpr int kItemMinBytes = 30;  // keys and parameter count of an item in the file

template <class T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int byTime(const AGainArrayItem* a, const AGainArrayItem* b) {
  if (int r = order(a->time, b->time)) return r;
  if (int r = order(a->source, b->source)) return r;
  if (int r = order(a->freqSel, b->freqSel)) return r;
  return order(a->antenna, b->antenna);
}

int byTlsc(const AGainArrayItem* a, const AGainArrayItem* b) {
  if (int r = order(a->antenna, b->antenna)) return r;
  if (int r = order(a->source, b->source)) return r;
  if (int r = order(a->freqSel, b->freqSel)) return r;
  return order(a->time, b->time);
}

void insertSorted(AArray<int>& map, int key) {
  ASort<int> s(map.lpArray());
  int at = 0;
  if (!s.Search(map.count() - 1, key, at)) map.InsertAt(at, key);
}

// Copies the solution's records with a finite first coefficient into the item at Stokes s.
void mergeRecords(const AGainArray& a, AGainArrayItem& item, const AGainItem& sol) {
  int n = a.GetIFs() < sol.pars.count() ? a.GetIFs() : sol.pars.count();
  for (int i = 0; i < n; ++i) {
    const AGainParItem& p = sol.pars(i);
    int k = a.Index(i, sol.stokes);
    if (std::isfinite(p.c[0]) && k < item.pars.count()) item.pars(k) = p;
  }
}

}  // namespace

AGainArray::AGainArray(int IFs, int stokes) : AObjArray<AGainArrayItem>(0, 0, 256), IFs_(IFs), S_(stokes) {}

AGainArray::AGainArray(const AGainArray& o) : AObjArray<AGainArrayItem>(o), IFs_(o.IFs_), S_(o.S_) {}

AGainArray& AGainArray::operator=(const AGainArray& o) {
  if (this == &o) return *this;
  AObjArray<AGainArrayItem>::operator=(o);
  IFs_ = o.IFs_;
  S_ = o.S_;
  return *this;
}

int AGainArray::Add(const AGainArrayItem& item) { return AObjArray<AGainArrayItem>::Add(item); }

int AGainArray::Add(const AGainItem& sol) {
  if (sol.stokes < 0 || sol.stokes >= S_) return -1;
  int at = count_;
  for (int k = 0; k < count_; ++k) {
    AGainArrayItem& it = data_[k];
    if (it.time > sol.time) {
      at = k;
      break;
    }
    if (it.time == sol.time && it.source == sol.source && it.freqSel == sol.freqSel && it.antenna == sol.antenna) {
      mergeRecords(*this, it, sol);
      return k;
    }
  }
  AGainArrayItem item;
  item.time = sol.time;
  item.length = sol.length;
  item.source = (int16_t)sol.source;
  item.freqSel = (int16_t)sol.freqSel;
  item.antenna = (int16_t)sol.antenna;
  item.model = 0;
  item.refAnt = (int16_t)sol.refAnt;
  int n = IFs_ * S_;
  if (n > 0) {
    item.pars.GrowBy(n);
    if (item.pars.count() != n) return -1;
    AGainParItem unit;
    unit.c[0] = 1;
    for (int k = 0; k < n; ++k) item.pars(k) = unit;
  }
  mergeRecords(*this, item, sol);
  return InsertAt(at, item);
}

void AGainArray::SortByTime() {
  if (count_ > 1) QuickSort(&data_, 0, count_ - 1, byTime);
}

void AGainArray::SortByTlsc() {
  if (count_ > 1) QuickSort(&data_, 0, count_ - 1, byTlsc);
}

int AGainArray::GetTelescopeMap(AArray<int>& map) const {
  map.Free();
  for (int k = 0; k < count_; ++k) insertSorted(map, data_[k].antenna);
  return map.count();
}

int AGainArray::GetSourceMap(AArray<int>& map) const {
  map.Free();
  for (int k = 0; k < count_; ++k) insertSorted(map, data_[k].source);
  return map.count();
}

int AGainArray::Store(ABFile& file) const {
  int32_t head[3] = {IFs_, S_, count_};
  if (!file.WriteL(head, sizeof(head))) return 0;
  for (int k = 0; k < count_; ++k)
    if (!data_[k].Store(file)) return 0;
  return 1;
}

int AGainArray::Load(ABFile& file) {
  int32_t dims[2];
  if (!file.ReadL(dims, sizeof(dims)) || dims[0] < 0 || dims[0] > zid::kMaxIFs || dims[1] < 0 ||
      dims[1] > zid::kMaxStokes)
    return 0;
  IFs_ = dims[0];
  S_ = dims[1];
  Free();
  int32_t n = 0;
  if (!file.ReadL(&n, sizeof(n)) || n < 0 || (int64_t)n > file.Remaining() / kItemMinBytes) return 0;
  if (n == 0) return 1;
  GrowBy(n, 0);
  if (count_ != n) {
    Free();
    return 0;
  }
  // Every solution has one parameter record per IF and Stokes product.
  for (int k = 0; k < n; ++k)
    if (!data_[k].Load(file) || data_[k].pars.count() != IFs_ * S_) return 0;
  return 1;
}

int AGainArray::SearchForTlsc(AUVXGroup& group, int antenna, int, int source) {
  if (source < 0) source = group.source;
  double t = group.time;
  int fq = group.fqSel;
  int found = 0;
  for (int k = 0; k < count_; ++k) {
    const AGainArrayItem& it = data_[k];
    if (it.source != source || (it.freqSel >= 0 && it.freqSel != fq) || it.antenna != antenna) continue;
    if (t - it.time < it.length) return k + 1;
    found = ~k;
  }
  return found;
}

AGainArrayItem* AGainArray::GetGainForTlscLinear(AUVXGroup& group, int antenna, int source) {
  int r = SearchForTlsc(group, antenna, 0, source);
  if (r == 0) return nullptr;
  if (r > 0) return new AGainArrayItem(data_[r - 1]);
  AGainArrayItem* g = new AGainArrayItem(data_[~r]);
  double t = group.time;
  if (t == g->end()) return g;
  // Past the last solution: restart it on the item's interval grid, keeping its rate terms.
  double aligned = g->length > 0 ? g->time + std::trunc((t - g->time) / g->length) * g->length : t;
  g->time = aligned;
  for (int k = 0; k < g->pars.count(); ++k) g->pars(k).t0 = aligned;
  return g;
}
