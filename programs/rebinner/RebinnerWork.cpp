#include "RebinnerWork.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <platcore/files.h>

#include "foundation/ABlockBuffer.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "numerics/APhJustify.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTIRead.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDLayout.h"
#include "zid/ZIDProgress.h"
#include "zid/ZIDTransform.h"

int RebinnerSourceArray::Build(AUVXFile& file) {
  Free();
  std::unique_ptr<AUVXTable> su(file.GetTable("SU")), nx(file.GetTable("NX"));
  if (!su || !nx) return 0;
  AUVXSources sources(*su);
  AUVXPosition index(*nx);
  AUVXHeader header(file);
  for (int r = 0; r < sources.count(); ++r) {
    RebinnerSourceItem item;
    item.number = sources(r).ID;
    CString name = sources(r).Name();
    std::strncpy(item.name, name.GetString(), sizeof item.name - 1);
    item.records = index.CountForSrc(item.number);
    if (item.records <= 0) continue;
    AArray<int> setups;
    index.GetFreqSels(item.number, setups);
    for (int k = 0; k < setups.count(); ++k) {
      RebinnerTimeIntervalItem ti;
      ti.fqId = setups(k);
      ti.ti.Load(file, item.number, ti.fqId);
      ti.ti.TD *= 5;
      ti.ti.AT = 0;
      item.items.Add(ti);
    }
    Add(item);
  }
  return count() > 0;
}

int RebinnerSourceArray::Build(const CString& path) {
  AUVXFile f;
  if (!f.Open(path.GetString(), 0)) {
    Free();
    return 0;
  }
  return Build(f);
}

int RebinnerSourceArray::IndexOf(int number) const {
  int lo = 0, hi = count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int n = (*this)(mid).number;
    if (n == number) return mid;
    if (n < number) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

int RebinnerSourceArray::TickedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i) n += (*this)(i).ticked ? 1 : 0;
  return n;
}

double RebinnerCentreTime(double start, double end, double jd) {
  double c = (start + end) / 2;
  double t = ((c / 86400 + jd) - jd) * 86400;
  return std::trunc(100 * t + 0.5) * 0.01;
}

// What becomes of each input record: kept as it is, dropped, or the slot of a mean; the scan that
// finds it out, reading ahead of the write as far as the write needs, and the records of its blocks
// handed to the write (a block dropped to bound the memory is read again when the write comes to it).
class RebinnerSetupAverager;

class RebinnerPlan : public zid::RecordSource {
public:
  enum { kKeep = -1, kDrop = -2, kPending = -3 };
  RebinnerPlan(const RebinnerSourceArray& sources, int vector, int* stop, size_t keptBytes);
  ~RebinnerPlan() override;

  // Reads the records of in, which the caller keeps open until Finish; 0 when they are not laid
  // out as its header says.
  int Open(AUVXFile& in, CProgressCtrl* bar);
  // The next record that is written, with its mean and centre time when it carries one.
  int Next(AUVXGroup& group, AUVXVisibility& vis, int& record) override;
  int Failed() const override { return failed; }
  // The output's descriptor: the disk is given what was written every few megabytes, so that the
  // sync before the output replaces the target finds little left to write.
  void WriteBackTo(int fd) { m_outFd = fd; }
  // Scans to the end; 0 when the scan failed or was stopped.
  int Finish();

  // A slot for the values of a mean, taken again once released.
  int32_t Put(const AUVXComplex* v, double time);
  void Release(int32_t slot) { free_.push_back(slot); }
  const char* Means(int32_t slot) const {
    return chunks_[(size_t)slot / kChunk].get() + ((size_t)slot % kChunk) * (size_t)values * sizeof(AUVXComplex);
  }

  std::vector<int32_t> action;  // per input record
  std::vector<double> times;    // centre time per slot
  int values = 0;
  int failed = 0;
  int unknown = 0, firstUnknown = 0;  // records of sources not in the list, the first such number

private:
  struct Block {
    int first = 0, count = 0;
    ABlockBuffer data;  // null once dropped
  };
  // One more record of the input; 0 at the end (then every averager is finished) or on failure.
  int Step();
  // The block after the last, read into a buffer given back by the write or a new one.
  int Load();
  // The records of block b into its buffer.
  int Fill(Block& b);
  int Fail() {
    failed = 1;
    return 0;
  }

  static constexpr size_t kChunk = 64;
  static constexpr size_t kWriteBackBytes = (size_t)4 << 20;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::vector<int32_t> free_;

  const RebinnerSourceArray& m_sources;
  const int m_vector;
  int* m_pStop;
  const size_t m_keptBytes;
  AUVXFile* m_in = nullptr;
  CProgressCtrl* m_bar = nullptr;
  int m_lastPercent = -1;
  int m_total = 0, m_recSize = 0, m_blockRecords = 1;
  std::deque<Block> m_blocks;  // from the block of the write's next record to the scan's
  std::vector<ABlockBuffer> m_spare;
  size_t m_held = 0;          // bytes of the blocks that have their records
  int m_scan = 0, m_write = 0;  // next record of the scan and of the write
  int m_outFd = -1;
  size_t m_unsynced = 0;  // bytes handed to the write since the disk was last given them
  std::vector<std::unique_ptr<RebinnerSetupAverager>> m_averagers;
  std::unordered_map<int, RebinnerSetupAverager*> m_bySetup;  // source << 8 | setup
  int m_end = 0;
  int m_lastKey = -1, m_lastSource = INT_MIN, m_lastTicked = 0;
  RebinnerSetupAverager* m_last = nullptr;
};

RebinnerSQWork2ZID::RebinnerSQWork2ZID(RebinnerPlan& plan, double step, int* cancel)
    : m_plan(plan), m_step(step), m_pCancel(cancel) {}

void RebinnerSQWork2ZID::ChangeHeader(AUVXHeader& header, AUVXFile&) {
  // Without a positive interval every record kept its own time: so does the header's step.
  if (m_step < 1e38) header.minTimeStep = m_step;
}

int RebinnerSQWork2ZID::IsCancel() { return zid::FlagSet(m_pCancel) || m_plan.failed; }

// The plan gives only the records written, the means already in.
int RebinnerSQWork2ZID::Working(AUVXGroup&, AUVXVisibility&, AUVXVisibility&, int) { return 1; }

namespace {
constexpr double kTolerance = 1e-5;
}  // namespace

// One setup of one source: its records in file order cut into intervals on the chosen grid, as
// the interval reader cuts them; flagged records stay out of the sums. A closed interval gives
// each baseline's mean to its first unflagged record and drops the baseline's other records.
class RebinnerSetupAverager {
public:
  RebinnerSetupAverager(const AUVXTIntervalPM& ti, int vector, double jd, RebinnerPlan& plan)
      : m_start(ti.TS), m_end(ti.TE), m_length(ti.TD), m_jd(jd), m_vector(vector), m_plan(plan) {}

  void Add(const AUVXGroup& g, const char* v, int record) {
    switch (m_state) {
      case kEnded:
        return;
      case kBefore:
        if (g.time < m_start) return;
        Open(g, v, record);
        return;
      default:
        if (g.time < m_limit) {
          Join(g, v, record);
          return;
        }
        Close();
        if (m_limit > m_end) {
          m_state = kEnded;
          return;
        }
        Open(g, v, record);
    }
  }
  void Finish() {
    if (m_state == kOpen) Close();
    m_state = kEnded;
  }

private:
  enum { kBefore, kOpen, kEnded };
  static AUVXComplex At(const char* v, int k) {
    AUVXComplex x;
    std::memcpy((void*)&x, v + (size_t)k * sizeof(AUVXComplex), sizeof x);
    return x;
  }
  struct Sums {
    int written = 0;
    std::vector<AUVXComplex> v;
    std::vector<int> n;
    std::vector<APhJustify> j;
  };
  struct Member {
    int record, key, flagged;
  };

  void Open(const AUVXGroup& g, const char* v, int record) {
    const double t = g.time;
    if (m_length > 0) {
      double k = std::trunc((t - m_start) / m_length + kTolerance);
      m_from = m_start + k * m_length;
      m_to = m_from + m_length;
      m_limit = m_to;
    } else {
      m_from = m_to = t;
      m_limit = t + kTolerance;
    }
    if (m_from > m_end) {
      m_state = kEnded;
      return;
    }
    if (m_limit == m_end) m_limit += kTolerance;
    m_state = kOpen;
    Join(g, v, record);
  }

  void Join(const AUVXGroup& g, const char* v, int record) {
    const int key = ((int)(uint8_t)g.ant1 << 8) | (int)(uint8_t)g.ant2;
    const int flagged = g.flags & 1;
    m_members.push_back({record, key, flagged});
    m_plan.action[(size_t)record] = RebinnerPlan::kPending;
    if (flagged) return;
    const int n = m_plan.values;
    auto found = m_slot.find(key);
    if (found == m_slot.end()) {
      Sums& s = Take(key);
      for (int k = 0; k < n; ++k) {
        AUVXComplex x = At(v, k);
        if (!m_vector) {
          double amp = std::sqrt((double)x.re * x.re + (double)x.im * x.im);
          s.j[(size_t)k] = APhJustify();
          double ph = s.j[(size_t)k].Justify(std::atan2((double)x.im, (double)x.re));
          x = AUVXComplex(amp, ph, x.weight);
        }
        s.v[(size_t)k] = x;
        s.n[(size_t)k] = 1;
      }
      return;
    }
    Sums& s = m_pool[(size_t)found->second];
    AUVXComplex* o = s.v.data();
    int* c = s.n.data();
    if (m_vector) {
      int k = 0;
#if defined(__SSE2__)
      // Four values (twelve floats) at a time, lane j of the twelve holding element j % 3 of a
      // value; each value's lanes take the sum, the new value or the old one by the two weights.
      const __m128 zero = _mm_setzero_ps();
      const __m128i one = _mm_set1_epi32(1);
      for (; k + 4 <= n; k += 4) {
        const float* xp = (const float*)(const void*)(v + (size_t)k * sizeof(AUVXComplex));
        float* yp = &o[k].re;
        const __m128 x0 = _mm_loadu_ps(xp), x1 = _mm_loadu_ps(xp + 4), x2 = _mm_loadu_ps(xp + 8);
        const __m128 y0 = _mm_loadu_ps(yp), y1 = _mm_loadu_ps(yp + 4), y2 = _mm_loadu_ps(yp + 8);
        const __m128 xw = _mm_shuffle_ps(_mm_shuffle_ps(x0, x1, _MM_SHUFFLE(1, 1, 2, 2)),
                                         _mm_shuffle_ps(x2, x2, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 yw = _mm_shuffle_ps(_mm_shuffle_ps(y0, y1, _MM_SHUFFLE(1, 1, 2, 2)),
                                         _mm_shuffle_ps(y2, y2, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128i gx = _mm_castps_si128(_mm_cmpgt_ps(xw, zero)), gy = _mm_castps_si128(_mm_cmpgt_ps(yw, zero));
        auto pick = [](__m128i m, __m128 a, __m128 b) {
          const __m128 f = _mm_castsi128_ps(m);
          return _mm_or_ps(_mm_and_ps(f, a), _mm_andnot_ps(f, b));
        };
        auto lanes = [&](__m128 x, __m128 y, __m128i mx, __m128i my) {
          return pick(mx, pick(my, _mm_add_ps(y, x), x), y);
        };
        _mm_storeu_ps(yp, lanes(x0, y0, _mm_shuffle_epi32(gx, _MM_SHUFFLE(1, 0, 0, 0)),
                                _mm_shuffle_epi32(gy, _MM_SHUFFLE(1, 0, 0, 0))));
        _mm_storeu_ps(yp + 4, lanes(x1, y1, _mm_shuffle_epi32(gx, _MM_SHUFFLE(2, 2, 1, 1)),
                                    _mm_shuffle_epi32(gy, _MM_SHUFFLE(2, 2, 1, 1))));
        _mm_storeu_ps(yp + 8, lanes(x2, y2, _mm_shuffle_epi32(gx, _MM_SHUFFLE(3, 3, 3, 2)),
                                    _mm_shuffle_epi32(gy, _MM_SHUFFLE(3, 3, 3, 2))));
        __m128i* cp = (__m128i*)(void*)(c + k);
        const __m128i cv = _mm_loadu_si128(cp);
        const __m128i grown = _mm_or_si128(_mm_and_si128(gy, _mm_add_epi32(cv, one)), _mm_andnot_si128(gy, one));
        _mm_storeu_si128(cp, _mm_or_si128(_mm_and_si128(gx, grown), _mm_andnot_si128(gx, cv)));
      }
#endif
      for (; k < n; ++k) {
        const AUVXComplex x = At(v, k);
        if (!(x.weight > 0)) continue;
        AUVXComplex& y = o[k];
        if (!(y.weight > 0)) {
          y = x;
          c[k] = 1;
          continue;
        }
        y.re += x.re;
        y.im += x.im;
        y.weight += x.weight;
        ++c[k];
      }
      return;
    }
    for (int k = 0; k < n; ++k) {
      const AUVXComplex x = At(v, k);
      if (!(x.weight > 0)) continue;
      APhJustify fresh;
      const double ph = fresh.Justify(std::atan2((double)x.im, (double)x.re));
      const AUVXComplex nv(std::sqrt((double)x.re * x.re + (double)x.im * x.im), ph, x.weight);
      AUVXComplex& y = o[k];
      if (!(y.weight > 0)) {
        y = nv;
        c[k] = 1;
        s.j[(size_t)k] = fresh;
        continue;
      }
      y.re += nv.re;
      y.im = (float)(y.im + s.j[(size_t)k].Justify(nv.im));
      y.weight += nv.weight;
      ++c[k];
    }
  }

  // Sums for a new baseline of the interval, from the pool the intervals share.
  Sums& Take(int key) {
    if (m_used == (int)m_pool.size()) {
      m_pool.emplace_back();
      Sums& s = m_pool.back();
      s.v.resize((size_t)m_plan.values);
      s.n.resize((size_t)m_plan.values);
      if (!m_vector) s.j.resize((size_t)m_plan.values);
    }
    m_slot[key] = m_used;
    Sums& s = m_pool[(size_t)m_used++];
    s.written = 0;
    return s;
  }

  void Close() {
    const int n = m_plan.values;
    for (int i = 0; i < m_used; ++i) {
      Sums& s = m_pool[(size_t)i];
      for (int k = 0; k < n; ++k) {
        const int c = s.n[(size_t)k];
        if (c <= 0) continue;
        AUVXComplex& v = s.v[(size_t)k];
        v.re /= (float)c;
        v.im /= (float)c;
        v.weight /= (float)c;
      }
      if (m_vector) continue;
      for (int k = 0; k < n; ++k) {
        AUVXComplex& v = s.v[(size_t)k];
        double a = v.re, p = v.im;
        v.re = (float)(a * std::cos(p));
        v.im = (float)(a * std::sin(p));
      }
    }
    const double centre = RebinnerCentreTime(m_from, m_to, m_jd);
    for (const Member& m : m_members) {
      auto found = m_slot.find(m.key);
      if (found == m_slot.end()) {  // only flagged records: left as they are
        m_plan.action[(size_t)m.record] = RebinnerPlan::kKeep;
        continue;
      }
      Sums& s = m_pool[(size_t)found->second];
      if (s.written || m.flagged) {
        m_plan.action[(size_t)m.record] = RebinnerPlan::kDrop;
        continue;
      }
      m_plan.action[(size_t)m.record] = m_plan.Put(s.v.data(), centre);
      s.written = 1;
    }
    m_members.clear();
    m_slot.clear();
    m_used = 0;
  }

  const double m_start, m_end, m_length, m_jd;
  const int m_vector;
  RebinnerPlan& m_plan;
  int m_state = kBefore;
  double m_from = 0, m_to = 0, m_limit = 0;
  std::vector<Member> m_members;
  std::vector<Sums> m_pool;
  int m_used = 0;
  std::unordered_map<int, int> m_slot;  // baseline key -> sums of the open interval
};

RebinnerPlan::RebinnerPlan(const RebinnerSourceArray& sources, int vector, int* stop, size_t keptBytes)
    : m_sources(sources), m_vector(vector), m_pStop(stop), m_keptBytes(keptBytes) {}

RebinnerPlan::~RebinnerPlan() = default;

int RebinnerPlan::Open(AUVXFile& in, CProgressCtrl* bar) {
  m_in = &in;
  m_bar = bar;
  AUVXHeader header(in);
  values = in.visSize() / (int)sizeof(AUVXComplex);
  m_recSize = in.recSize();
  m_total = in.count() > 0 ? in.count() : 0;
  if (m_recSize != zid::kGroupSize + values * (int)sizeof(AUVXComplex)) return 0;
  // Blocks of a quarter of what is kept, at most those of the readers.
  const size_t block = std::min<size_t>(AUVXBaseRead::kBlockBytes, m_keptBytes / 4);
  m_blockRecords = std::max(1, (int)(block / (size_t)m_recSize));
  action.assign((size_t)m_total, kPending);
  for (int i = 0; i < m_sources.count(); ++i) {
    const RebinnerSourceItem& src = m_sources(i);
    if (!src.ticked) continue;
    for (int k = 0; k < src.items.count(); ++k) {
      const RebinnerTimeIntervalItem& it = src.items(k);
      const int key = (src.number << 8) | (int)(uint8_t)it.fqId;
      if (m_bySetup.count(key)) continue;  // the first item of a setup rules
      m_averagers.emplace_back(new RebinnerSetupAverager(it.ti, m_vector, header.info.obsDate, *this));
      m_bySetup[key] = m_averagers.back().get();
    }
  }
  zid::StartPercent(bar);
  return 1;
}

int32_t RebinnerPlan::Put(const AUVXComplex* v, double time) {
  int32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = (int32_t)times.size();
    times.push_back(0);
    if ((size_t)slot % kChunk == 0) chunks_.emplace_back(new char[kChunk * (size_t)values * sizeof(AUVXComplex)]);
  }
  times[(size_t)slot] = time;
  std::memcpy(const_cast<char*>(Means(slot)), (const void*)v, (size_t)values * sizeof(AUVXComplex));
  return slot;
}

int RebinnerPlan::Fill(Block& b) {
  // Every buffer takes a whole block, so that any may serve any block.
  const size_t bytes = (size_t)m_blockRecords * (size_t)m_recSize;
  if (!m_spare.empty()) {
    b.data = std::move(m_spare.back());
    m_spare.pop_back();
  }
  if ((!b.data.get() && !b.data.Reset(bytes)) || !m_in->ReadUVGroups(b.first, b.count, b.data.get())) return Fail();
  m_held += (size_t)b.count * (size_t)m_recSize;
  return 1;
}

int RebinnerPlan::Load() {
  Block b;
  b.first = m_blocks.empty() ? 0 : m_blocks.back().first + m_blocks.back().count;
  b.count = std::min(m_blockRecords, m_total - b.first);
  if (b.count <= 0 || !Fill(b)) return Fail();
  m_blocks.push_back(std::move(b));
  // Beyond what may be kept, the oldest records are left to be read again.
  for (size_t k = 0; m_held > m_keptBytes && k + 1 < m_blocks.size(); ++k) {
    Block& old = m_blocks[k];
    if (!old.data.get()) continue;
    m_held -= (size_t)old.count * (size_t)m_recSize;
    m_spare.push_back(std::move(old.data));
  }
  return 1;
}

int RebinnerPlan::Step() {
  if (m_end || failed) return 0;
  if (zid::FlagSet(m_pStop)) return Fail();
  if (m_scan >= m_total) {
    for (auto& a : m_averagers) a->Finish();
    m_end = 1;
    return 0;
  }
  const int record = m_scan;
  if (m_blocks.empty() || record >= m_blocks.back().first + m_blocks.back().count)
    if (!Load()) return 0;
  const Block& b = m_blocks.back();
  const char* p = b.data.get() + (size_t)(record - b.first) * (size_t)m_recSize;
  ++m_scan;
  AUVXGroup g;
  std::memcpy((void*)&g, p, zid::kGroupSize);
  if (g.source != m_lastSource) {
    m_lastSource = g.source;
    const int i = m_sources.IndexOf(g.source);
    m_lastTicked = i < 0 ? -1 : m_sources(i).ticked != 0;
  }
  if (m_lastTicked <= 0) {
    if (m_lastTicked < 0 && unknown++ == 0) firstUnknown = g.source;
    action[(size_t)record] = kDrop;
    return 1;
  }
  action[(size_t)record] = kKeep;
  const int key = ((int)g.source << 8) | (int)(uint8_t)g.fqSel;
  if (key != m_lastKey) {
    auto found = m_bySetup.find(key);
    m_last = found == m_bySetup.end() ? nullptr : found->second;
    m_lastKey = key;
  }
  if (m_last) m_last->Add(g, p + zid::kGroupSize, record);
  return 1;
}

int RebinnerPlan::Next(AUVXGroup& group, AUVXVisibility& vis, int& record) {
  if (vis.count() != values) return Fail();
  for (; m_write < m_total; ++m_write) {
    while (action[(size_t)m_write] == kPending)
      if (!Step()) break;
    if (failed || action[(size_t)m_write] == kPending) return Fail();
    while (m_write >= m_blocks.front().first + m_blocks.front().count) {
      Block& done = m_blocks.front();
      if (done.data.get()) {
        m_held -= (size_t)done.count * (size_t)m_recSize;
        m_spare.push_back(std::move(done.data));
      }
      m_blocks.pop_front();
    }
    const int a = action[(size_t)m_write];
    if (a == kDrop) continue;
    Block& b = m_blocks.front();
    if (!b.data.get() && !Fill(b)) return 0;
    const char* p = b.data.get() + (size_t)(m_write - b.first) * (size_t)m_recSize;
    std::memcpy((void*)&group, p, zid::kGroupSize);
    if (a >= 0) {
      group.time = times[(size_t)a];
      std::memcpy((void*)vis.lpArray(), Means(a), (size_t)values * sizeof(AUVXComplex));
      Release(a);
    } else {
      std::memcpy((void*)vis.lpArray(), p + zid::kGroupSize, (size_t)values * sizeof(AUVXComplex));
    }
    record = m_write++;
    m_unsynced += (size_t)m_recSize;
    if (m_outFd >= 0 && m_unsynced >= kWriteBackBytes) {
      plat::fileStartWriteback(m_outFd);
      m_unsynced = 0;
    }
    zid::SendPercent(m_bar, zid::Percent(m_write, m_total), m_lastPercent);
    return 1;
  }
  zid::SendPercent(m_bar, 100, m_lastPercent);
  return 0;
}

int RebinnerPlan::Finish() {
  while (Step()) {
  }
  m_blocks.clear();
  m_spare.clear();
  m_held = 0;
  return !failed;
}

namespace {

void Text(const RebinnerProgress& p, int id, const CString& s) {
  if (p.text) p.text(id, s);
}
void Show(const RebinnerProgress& p, int id, bool shown) {
  if (p.show) p.show(id, shown);
}

}  // namespace

int RunRebinner(const CString& input, const CString& output, RebinnerSourceArray& sources, int vector,
                int* stop, const RebinnerProgress& p, size_t keptBytes) {
  // The header's step: the smallest positive chosen step of the ticked sources.
  double step = 1e38;
  for (int i = 0; i < sources.count(); ++i) {
    if (!sources(i).ticked) continue;
    for (int k = 0; k < sources(i).items.count(); ++k) {
      const double d = sources(i).items(k).ti.TD;
      if (d > 0 && d < step) step = d;
    }
  }

  AUVXFile in;
  RebinnerPlan plan(sources, vector, stop, keptBytes);
  if (!in.Open(input.GetString(), 0) || !plan.Open(in, p.files)) return 0;
  const AWriteWatch writes;
  // A write that failed, told once (not a stop, which says nothing).
  auto tell = [&] {
    const int error = writes.Error();
    if (error != 0 && !zid::FlagSet(stop) && p.message) p.message(WriteFailureText(output, error));
  };

  // One read of the input: the scan finds the interval means a little ahead of the write, which
  // takes the kept records with their means into a scratch file that then replaces the output.
  Show(p, 1005, true);
  Text(p, 1010, "Creating output file...");
  if (zid::FlagSet(stop)) return 0;
  CString scratch;
  int ok = 0;
  {
    AFile* file = new AFile;
    if (!OpenScratchFile(output, *file, scratch)) {
      delete file;
      tell();
      return 0;
    }
    AUVXFile out;
    if (out.Attach(file, 1, 1)) {
      plan.WriteBackTo(file->Handle());
      RebinnerSQWork2ZID work(plan, step, stop);
      ok = zid::RunTransform(in, out, nullptr, work, &plan);
      if (!plan.Finish() || zid::FlagSet(stop)) ok = 0;
      if (ok) ok = out.Close();
      else out.Abandon();
    }
  }
  if (plan.unknown && p.message) {
    CString m;
    m.Format("Error. Can`t find source%d", plan.firstUnknown);
    if (plan.unknown > 1) m.AppendFormat(" (%d records)", plan.unknown);
    p.message(m);
  }
  // The input is closed before the output, which may be the input, is replaced.
  in.Close();
  if (ok && plat::renameFile(scratch.GetString(), output.GetString()) != 0) ok = 0;
  if (!ok) {
    plat::removeFile(scratch.GetString());
    tell();
  }
  return ok;
}
