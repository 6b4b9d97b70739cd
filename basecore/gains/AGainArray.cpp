#include "gains/AGainArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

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
  DropIndex();
  AObjArray<AGainArrayItem>::operator=(o);
  IFs_ = o.IFs_;
  S_ = o.S_;
  return *this;
}

int AGainArray::Add(const AGainArrayItem& item) {
  DropIndex();
  return AObjArray<AGainArrayItem>::Add(item);
}

int AGainArray::Add(const AGainItem& sol) {
  DropIndex();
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
  DropIndex();
  if (count_ > 1) QuickSort(&data_, 0, count_ - 1, byTime);
}

void AGainArray::SortByTlsc() {
  DropIndex();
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
  DropIndex();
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

// The items of each (source, antenna) in array order, with their ends; bisection needs the ends ascending.
struct AGainArray::TlscIndex {
  struct List {
    std::vector<int> items;
    std::vector<double> ends;
    bool ascending = true;
  };
  const AGainArrayItem* data = nullptr;
  int count = 0;
  std::unordered_map<int64_t, List> lists;
  static int64_t Key(int source, int antenna) { return (int64_t)source << 32 | (uint32_t)antenna; }
};

void AGainArray::BuildIndex() {
  auto index = std::make_shared<TlscIndex>();
  index->data = data_, index->count = count_;
  for (int k = 0; k < count_; ++k) {
    TlscIndex::List& l = index->lists[TlscIndex::Key(data_[k].source, data_[k].antenna)];
    const double end = data_[k].time + data_[k].length;
    if (!l.ends.empty() && !(end >= l.ends.back())) l.ascending = false;
    l.items.push_back(k);
    l.ends.push_back(end);
  }
  index_ = std::move(index);
}

int AGainArray::SearchForTlsc(AUVXGroup& group, int antenna, int, int source) {
  if (source < 0) source = group.source;
  double t = group.time;
  int fq = group.fqSel;
  int found = 0;
  auto matches = [&](const AGainArrayItem& it) { return it.freqSel < 0 || it.freqSel == fq; };
  if (index_ && index_->data == data_ && index_->count == count_) {
    const auto at = index_->lists.find(TlscIndex::Key(source, antenna));
    if (at == index_->lists.end()) return 0;
    const TlscIndex::List& l = at->second;
    size_t from = 0;
    if (l.ascending && std::isfinite(t)) {
      // Items ending well before t cannot hold it; the test itself is the one of the pass over all.
      const double margin = 1e-9 * (std::fabs(t) + 1);
      from = (size_t)(std::lower_bound(l.ends.begin(), l.ends.end(), t - margin) - l.ends.begin());
    }
    for (size_t j = from; j < l.items.size(); ++j) {
      const AGainArrayItem& it = data_[l.items[j]];
      if (matches(it) && t - it.time < it.length) return l.items[j] + 1;
    }
    for (size_t j = l.items.size(); j-- > 0;)
      if (matches(data_[l.items[j]])) return ~l.items[j];
    return 0;
  }
  for (int k = 0; k < count_; ++k) {
    const AGainArrayItem& it = data_[k];
    if (it.source != source || (it.freqSel >= 0 && it.freqSel != fq) || it.antenna != antenna) continue;
    if (t - it.time < it.length) return k + 1;
    found = ~k;
  }
  return found;
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The difference b - a of two phases along the shorter arc.
double shorterArc(double a, double b) {
  double d = std::remainder(b - a, kTwoPi);
  return std::isfinite(d) ? d : 0.0;
}

// One parameter record at a time t: its terms in the time offset folded into the constant and frequency terms,
// c[0..1] the constant, c[2..3] the df term and c[4..5] the df^2 term (pairs for model 0, first of each for model 1).
void atTime(const AGainParItem& p, double t, double out[6]) {
  const double dt = t - p.t0;
  for (int h = 0; h < 2; ++h) {
    out[h] = p.c[h] + p.c[2 + h] * dt + p.c[8 + h] * dt * dt;
    out[2 + h] = p.c[4 + h] + p.c[6 + h] * dt;
    out[4 + h] = p.c[10 + h];
  }
}

// The gain between the end of a and the start of b at t: amplitude and phase linear in time, the phase along the
// shorter arc, the frequency terms blended alike; the result is referred to t. Items of different models give
// the nearer one.
AGainArrayItem* between(const AGainArrayItem& a, const AGainArrayItem& b, double t) {
  const double t1 = a.end(), t2 = b.time;
  const double q = t2 > t1 ? (t - t1) / (t2 - t1) : 0.0;
  if (a.model != b.model) return new AGainArrayItem(q < 0.5 ? a : b);
  AGainArrayItem* g = new AGainArrayItem(a);
  g->time = t1;
  g->length = t2 - t1;
  const int n = a.pars.count() < b.pars.count() ? a.pars.count() : b.pars.count();
  for (int k = 0; k < n; ++k) {
    const AGainParItem &pa = a.pars(k), &pb = b.pars(k);
    AGainParItem& out = g->pars(k);
    out = AGainParItem();
    out.t0 = t;
    out.f0 = pa.f0 + (pb.f0 - pa.f0) * q;
    if (a.model != 0 && a.model != 1) {  // dispersive (c0), or a leakage pair (c0, c1): blended linearly
      for (int j = 0; j < 2; ++j) out.c[j] = (float)(pa.c[j] + (pb.c[j] - pa.c[j]) * q);
      continue;
    }
    double A[6], B[6];
    atTime(pa, t1, A);
    atTime(pb, t2, B);
    for (int j = 2; j < 6; ++j) out.c[j == 2 || j == 3 ? j + 2 : j + 6] = (float)(A[j] + (B[j] - A[j]) * q);
    if (a.model == 1) {
      out.c[0] = (float)(A[0] + shorterArc(A[0], B[0]) * q);
      continue;
    }
    const std::complex<double> ga(A[0], A[1]), gb(B[0], B[1]);
    const double amp = std::abs(ga) + (std::abs(gb) - std::abs(ga)) * q;
    const double ph = std::arg(ga) + shorterArc(std::arg(ga), std::arg(gb)) * q;
    out.c[0] = (float)(amp * std::cos(ph));
    out.c[1] = (float)(amp * std::sin(ph));
  }
  return g;
}

}  // namespace

namespace {

// The last gain interpolated for each antenna in this thread, with the two solutions it came from: the records of
// all baselines at one time take the same gain of an antenna, made once.
struct LinearMemo {
  struct Entry {
    bool valid = false;
    double t = 0;
    int fqSel = 0;
    AGainArrayItem prev, next, item;
  };
  std::vector<Entry> entries;
};
thread_local LinearMemo linearMemo;

bool sameItem(const AGainArrayItem& a, const AGainArrayItem& b) {
  return a.time == b.time && a.length == b.length && a.source == b.source && a.freqSel == b.freqSel &&
         a.antenna == b.antenna && a.model == b.model && a.refAnt == b.refAnt && a.pars.count() == b.pars.count() &&
         (a.pars.count() == 0 ||
          std::memcmp(a.pars.lpArray(), b.pars.lpArray(), sizeof(AGainParItem) * (size_t)a.pars.count()) == 0);
}

}  // namespace

AGainArrayItem* AGainArray::GetGainForTlscLinear(AUVXGroup& group, int antenna, int source) {
  int r = SearchForTlsc(group, antenna, 0, source);
  if (r == 0) return nullptr;
  if (r > 0) {
    const AGainArrayItem& next = data_[r - 1];
    const double t = group.time;
    if (t < next.time) {
      LinearMemo::Entry* e = nullptr;
      if (antenna >= 0 && antenna < 4096) {
        std::vector<LinearMemo::Entry>& entries = linearMemo.entries;
        if ((size_t)antenna >= entries.size()) entries.resize((size_t)antenna + 1);
        e = &entries[(size_t)antenna];
      }
      // In a gap: the latest earlier solution of the antenna that ended by t, if any.
      const int src = source < 0 ? group.source : source;
      for (int k = r - 2; k >= 0; --k) {
        const AGainArrayItem& it = data_[k];
        if (it.source != src || (it.freqSel >= 0 && it.freqSel != group.fqSel) || it.antenna != antenna) continue;
        if (it.end() <= t) {
          if (e && e->valid && e->t == t && e->fqSel == group.fqSel && sameItem(e->prev, it) && sameItem(e->next, next))
            return new AGainArrayItem(e->item);
          AGainArrayItem* g = between(it, next, t);
          if (e && g) e->valid = true, e->t = t, e->fqSel = group.fqSel, e->prev = it, e->next = next, e->item = *g;
          return g;
        }
      }
    }
    return new AGainArrayItem(next);
  }
  AGainArrayItem* g = new AGainArrayItem(data_[~r]);
  double t = group.time;
  if (t == g->end()) return g;
  // Past the last solution: restart it on the item's interval grid, keeping its rate terms.
  double aligned = g->length > 0 ? g->time + std::trunc((t - g->time) / g->length) * g->length : t;
  g->time = aligned;
  for (int k = 0; k < g->pars.count(); ++k) g->pars(k).t0 = aligned;
  return g;
}
