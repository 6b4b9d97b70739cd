/*
 * Rewrites a visibility file into a scratch file that takes the output's name only after each step
 * has succeeded. RewriteThrough opens, checks, closes and renames; RunTransform, run as its body,
 * writes the changed header, passes each record through the hooks, appends the kept ones through
 * RecordWriter and writes the header again with the new count and ranges. The loop also gathers an
 * index and the baselines, from which CopyTables then makes or trims the output's tables.
 * ScanValues and its relatives find value ranges, and ValueAverager averages channels and IFs.
 */
#include "zid/ZIDTransform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include <platcore/files.h>

#include "foundation/ABackgroundJob.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"
#include "zid/TMnMx.h"

// scanValues walks the values as one float array in steps of three, which holds only for this
// exact layout.
static_assert(std::is_standard_layout_v<AUVXComplex> && sizeof(AUVXComplex) == 3 * sizeof(float));
static_assert(offsetof(AUVXComplex, im) == 4 && offsetof(AUVXComplex, weight) == 8);

namespace zid {

// A null flag reads as not set. The atomic load lets another thread store to the flag during a
// rewrite without a data race, if that store is atomic too; relaxed order suffices because no
// other data is read on its strength.
int FlagSet(int* flag) { return flag && std::atomic_ref<int>(*flag).load(std::memory_order_relaxed) != 0; }

RecordWriter::RecordWriter(AUVXFile& out, int bytes, bool background)
    : out_(out), size_((size_t)(bytes > 0 ? bytes : 1)) {
  // Without the memory the records go out one by one.
  if (!buf_.Reset(size_)) size_ = 0;
  // Without the second buffer there is no job, and full buffers are written in the caller's
  // thread.
  if (background && size_ > 0 && spare_.Reset(size_)) job_.reset(new ABackgroundJob);
}

// The job goes first, because its write reads spare_. Records still in the buffer are not written
// here; that takes Flush().
RecordWriter::~RecordWriter() { job_.reset(); }

// Sends the filled buffer out. With a job, the previous write is awaited first, since it still
// reads spare_; after the swap the caller fills the emptied buffer while the full one is written.
// One write runs at a time, so records keep their order.
int RecordWriter::Spill() {
  if (used_ == 0) return 1;
  size_t n = used_;
  used_ = 0;
  if (!job_) return out_.Write(buf_.get(), (int)n);
  job_->Wait();
  // A failed write stays known: no further job is started that could overwrite spareFailed_.
  if (spareFailed_) return 0;
  buf_.swap(spare_);
  // The byte count is captured by value, as used_ already counts for the next buffer.
  job_->Start([this, n] { spareFailed_ = !out_.Write(spare_.get(), (int)n); });
  return 1;
}

int RecordWriter::Append(const AUVXGroup& group, const AUVXVisibility& vis) {
  return Append(group, vis.lpArray(), vis.count());
}

int RecordWriter::Append(const AUVXGroup& group, const AUVXComplex* values, int count) {
  size_t bytes = (size_t)(count > 0 ? count : 0) * sizeof(AUVXComplex);
  size_t need = kGroupSize + bytes;
  if (used_ + need > size_ && !Spill()) return 0;
  // A record larger than the buffer goes straight to the file. Spill() has just emptied the
  // buffer, and the wait keeps this write behind the one in the background.
  if (need > size_) {
    if (job_) job_->Wait();
    return out_.Write(&group, kGroupSize) && (bytes == 0 || out_.Write(values, (int)bytes));
  }
  char* at = buf_.get() + used_;
  std::memcpy(at, (const void*)&group, kGroupSize);
  if (bytes) std::memcpy(at + kGroupSize, (const void*)values, bytes);
  used_ += need;
  return 1;
}

// Needed after the last Append: it writes the rest and waits, since a background write shows its
// failure only once it has ended.
int RecordWriter::Flush() {
  int ok = Spill();
  if (!job_) return ok;
  job_->Wait();
  return ok && !spareFailed_;
}

namespace {

// One pass over the values: with Flag, 0 + 0i with a positive weight gets the weight negative; with
// bounds, the lowest and highest real, imaginary and weight parts as the pass ends. Four values
// (twelve floats) at a time; lane j of the twelve holds element j % 3 of four values. Returns 1 when
// a weight is positive afterwards (with Flag only).
template <bool Flag>
int scanValues(AUVXComplex* cells, const int n, ValueBounds* bounds) {
  if (bounds) bounds->any = 0;
  if (n <= 0) return 0;  // a record without values may have no buffer
  float* f = &cells[0].re;
  int valid = 0, j = 0;
  float mn[12], mx[12];
  int nan = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps();
  const __m128i sign = _mm_set1_epi32((int)0x80000000u);
  const __m128i lane1 = _mm_set_epi32(0, 0, -1, 0), lane2 = _mm_set_epi32(0, -1, 0, 0),
                lanes03 = _mm_set_epi32(-1, 0, 0, -1);
  __m128 positive = zero;
  // Infinities as starting bounds give way to the first number in each lane.
  const __m128 inf = _mm_set1_ps(INFINITY), ninf = _mm_set1_ps(-INFINITY);
  __m128 lo0 = inf, lo1 = inf, lo2 = inf, hi0 = ninf, hi1 = ninf, hi2 = ninf, bad = zero;
  for (; j + 4 <= n; j += 4) {
    float* p = f + 3 * j;
    __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
    if constexpr (Flag) {
      // a = r0 i0 w0 r1, b = i1 w1 r2 i2, c = w2 r3 i3 w3
      __m128 re = _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
      __m128 im = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                                 _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
      __m128 w = _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                                _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
      // A negative zero also compares equal to zero. Where the mask is set, the sign bit is
      // flipped in place: 0 + 0i with weight 2.5 ends with weight -2.5.
      __m128 flag = _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(re, zero), _mm_cmpeq_ps(im, zero)), _mm_cmpgt_ps(w, zero));
      __m128i m = _mm_and_si128(_mm_castps_si128(flag), sign);
      // Back to the weights' places: w0 is lane 2 of a, w1 lane 1 of b, w2 and w3 lanes 0 and 3 of c.
      a = _mm_xor_ps(a, _mm_castsi128_ps(_mm_and_si128(_mm_shuffle_epi32(m, _MM_SHUFFLE(0, 0, 0, 0)), lane2)));
      b = _mm_xor_ps(b, _mm_castsi128_ps(_mm_and_si128(_mm_shuffle_epi32(m, _MM_SHUFFLE(1, 1, 1, 1)), lane1)));
      c = _mm_xor_ps(c, _mm_castsi128_ps(_mm_and_si128(_mm_shuffle_epi32(m, _MM_SHUFFLE(3, 0, 0, 2)), lanes03)));
      _mm_storeu_ps(p, a);
      _mm_storeu_ps(p + 4, b);
      _mm_storeu_ps(p + 8, c);
      // Tests the weights after the flip, so a value flagged just now does not count as valid.
      positive = _mm_or_ps(positive, _mm_cmpgt_ps(_mm_xor_ps(w, _mm_castsi128_ps(m)), zero));
    }
    if (bounds) {
      // The operand order matters: min and max return their second operand when either is a NaN,
      // so the bound found so far survives, and bad remembers the NaN.
      lo0 = _mm_min_ps(a, lo0);
      lo1 = _mm_min_ps(b, lo1);
      lo2 = _mm_min_ps(c, lo2);
      hi0 = _mm_max_ps(a, hi0);
      hi1 = _mm_max_ps(b, hi1);
      hi2 = _mm_max_ps(c, hi2);
      bad = _mm_or_ps(bad, _mm_or_ps(_mm_cmpunord_ps(a, a), _mm_or_ps(_mm_cmpunord_ps(b, b), _mm_cmpunord_ps(c, c))));
    }
  }
  if constexpr (Flag) valid = _mm_movemask_ps(positive) != 0;
  if (bounds && j > 0) {
    _mm_storeu_ps(mn, lo0);
    _mm_storeu_ps(mn + 4, lo1);
    _mm_storeu_ps(mn + 8, lo2);
    _mm_storeu_ps(mx, hi0);
    _mm_storeu_ps(mx + 4, hi1);
    _mm_storeu_ps(mx + 8, hi2);
    nan = _mm_movemask_ps(bad) != 0;
  }
#endif
  const int vectored = j;
  // The rest that fills no block of four, or the whole record without SSE2: of 6 values, the last
  // 2.
  if constexpr (Flag)
    for (; j < n; ++j) {
      AUVXComplex& c = cells[j];
      if (c.re == 0 && c.im == 0 && c.weight > 0) c.weight = -c.weight;
      valid |= c.weight > 0;
    }
  if (!bounds) return valid;
  // Without a vector pass the lanes start from the first value. Lanes 3 to 11 then hold copies of
  // it and do not disturb the folding below.
  if (vectored == 0)
    for (int l = 0; l < 12; ++l) mn[l] = mx[l] = f[l % 3];
  // The remaining floats go into lanes 0 to 2, whose k % 3 matches the real, imaginary and weight
  // order.
  for (int k = 3 * vectored; k < 3 * n; ++k) {
    float x = f[k];
    int l = k % 3;
    nan |= x != x;
    mn[l] = x < mn[l] ? x : mn[l];
    mx[l] = x > mx[l] ? x : mx[l];
  }
  bounds->any = 1;
  // A NaN keeps the exact order of TMnMx::check: the values are taken one by one.
  bounds->nan = nan || mn[0] != mn[0] || mn[1] != mn[1] || mn[2] != mn[2];
  if (bounds->nan) return valid;
  // Folds the lanes into three bounds: the real parts sit in lanes 0, 3, 6 and 9, the other two
  // parts one and two lanes further.
  for (int c = 0; c < 3; ++c) {
    float lo = mn[c], hi = mx[c];
    for (int l = c + 3; l < 12; l += 3) {
      lo = mn[l] < lo ? mn[l] : lo;
      hi = mx[l] > hi ? mx[l] : hi;
    }
    bounds->lo[c] = lo;
    bounds->hi[c] = hi;
  }
  return valid;
}

}  // namespace

int ScanValues(AUVXComplex* values, int n, bool flag, ValueBounds* bounds) {
  return flag ? scanValues<true>(values, n, bounds) : scanValues<false>(values, n, bounds);
}

// Widens three ranges that lie one after another in memory: real, imaginary, weight. Callers pass
// the address of the first, so AUVXMinMax has to keep them adjacent in that order.
void WidenRanges(TMnMx* ranges, const ValueBounds& b, const AUVXComplex* values, int n) {
  if (!b.any) return;
  // With a NaN the result depends on the order, which two bounds cannot tell: from empty, the
  // values 1, NaN, 5 end as the range 5 to 5.
  if (b.nan) {
    for (int k = 0; k < n; ++k) {
      ranges[0].check(values[k].re);
      ranges[1].check(values[k].im);
      ranges[2].check(values[k].weight);
    }
    return;
  }
  for (int c = 0; c < 3; ++c) {
    ranges[c].check(b.lo[c]);
    ranges[c].check(b.hi[c]);
  }
}

void CheckValues(const AUVXVisibility& vis, AUVXMinMax& ranges) {
  ValueBounds b;
  // The scan without Flag never writes to the values, so the cast keeps the promise of const.
  AUVXComplex* values = const_cast<AUVXComplex*>(vis.lpArray());
  scanValues<false>(values, vis.count(), &b);
  WidenRanges(&ranges.re(), b, values, vis.count());
}

// Flags and measures in one pass, so the ranges see the weights after their sign was changed.
// Returns 1 while a positive weight is left, 0 for a record without values.
int FlagZeroValues(AUVXVisibility& vis, AUVXMinMax* ranges) {
  if (!ranges) return scanValues<true>(vis.lpArray(), vis.count(), nullptr);
  ValueBounds b;
  int valid = scanValues<true>(vis.lpArray(), vis.count(), &b);
  WidenRanges(&ranges->re(), b, vis.lpArray(), vis.count());
  return valid;
}

// Success without a replacement tells CopyTables to keep the table it has read.
int TransformHooks::ReplaceTable(AUVXTable&, std::unique_ptr<AUVXTable>& replacement) {
  replacement.reset();
  return 1;
}

namespace {

int Refuse(AUVXFile& out, const char* why) {
  out.SetFailed(why);
  return 0;
}

// The table's code must match the low 16 bits of the directory's id; otherwise the entry points at
// something else and the copy stops.
int ReadTable(AUVXFile& in, const AUVXTableItem e, AUVXTable& t) {
  return in.Seek(e.offset()) && t.Load(*in.GetFile(), e.size()) && t.code() == (e.id() & 0xFFFF);
}

}  // namespace

// Reads from source when one is given, else from the input through AUVXFastRead. A refusal leaves
// its reason on out and returns 0; discarding the partial output is up to the caller.
int RunTransform(AUVXFile& in, AUVXFile& out, CProgressCtrl* progress, TransformHooks& hooks, RecordSource* source) {
  AUVXHeader header;
  if (!header.load(in)) return Refuse(out, "the input header cannot be read");
  hooks.ChangeHeader(header, in);
  // The changed header must be in out before the values are sized from it and compared with its
  // record size.
  if (!out.Write(header)) return Refuse(out, "the output header cannot be written");

  AUVXPosition index;
  AUVXBaseLines baselines(0, 128);
  AUVXBaseLineCheck pairs;
  AUVXMinMax ranges;
  ranges.init();
  std::unique_ptr<AUVXFastRead> reader(source ? nullptr : new AUVXFastRead(&in, progress));
  AUVXVisibility vis(in);
  AUVXVisibility second;
  if (hooks.separateOutput) second.GrowBy(out);
  // Without a separate output the hooks work in place, and the same object is read, changed and
  // written.
  AUVXVisibility& values = hooks.separateOutput ? second : vis;
  if ((long long)values.count() * kComplexSize != out.visSize())
    return Refuse(out, "the output values do not fit the output records");

  if (!hooks.Init()) return Refuse(out, "the transform refused to start");
  if (!out.SeekUVGroup(0)) return Refuse(out, "cannot seek to the first output record");

  RecordWriter writer(out);
  AUVXGroup group;
  int record = 0, written = 0;
  double previous = 0, minStep = 1e38;
  while (source ? source->Next(group, vis, record) : reader->GetUVGVis(group, vis, record)) {
    if (hooks.IsCancel()) return Refuse(out, "cancelled");
    // A record the hooks turn down leaves no trace in the ranges, baselines, index or count.
    if (!hooks.Working(group, vis, values, record)) continue;
    group.check(ranges);
    CheckValues(values, ranges);
    pairs.Check(baselines, group);
    // The index gets the number in the output, which falls behind the input's number once a record
    // is left out.
    index.CheckUVGroup(group, written);
    if (!writer.Append(group, values)) return Refuse(out, "a record could not be written");
    if (hooks.trackTimeStep) {
      double t = group.uvTime();
      if (written == 0) {
        previous = t;
      } else if (t != previous) {
        // Only forward steps: records need not be in time order.
        double d = t - previous;
        // Times 0, 10, 10, 30, 20 give steps of 10 and 20, then a backward one that is passed
        // over; the smallest is 10.
        if (d > 0 && d < minStep) minStep = d;
        previous = t;
      }
    }
    ++written;
  }
  // The loop ends the same way at the last record and on a read error, so the reader is asked
  // which it was.
  if (source ? source->Failed() : reader->Failed()) return Refuse(out, "the input records could not be read whole");
  if (!writer.Flush()) return Refuse(out, "a record could not be written");

  // The count and the ranges are known only now, so the header is written a second time.
  header.count = written;
  header.mnmx = ranges;
  if (hooks.trackTimeStep) header.minTimeStep = minStep;
  if (!out.Write(header)) return Refuse(out, "the output header cannot be written");
  if (!CopyTables(in, out, header, index, &baselines, &hooks)) return Refuse(out, "the tables could not be copied");
  return 1;
}

// Success is read from the directory: its count must have grown by exactly one.
int AddTableChecked(AUVXFile& out, AUVXTable& table) {
  int before = AUVXTableHeader(out).count();
  out.AddTable(table);
  return !out.Failed() && AUVXTableHeader(out).count() == before + 1;
}

// Copies the tables in directory order. NX is always made anew from the index, because record
// numbers have changed. With baselines, BL is made from them, AN may lose rows, and other tables
// go to the hooks or have their sources checked. Without baselines the hooks are not asked and
// tables other than NX are copied as read.
int CopyTables(AUVXFile& in, AUVXFile& out, const AUVXHeader& header, AUVXPosition& index,
               const AUVXBaseLines* baselines, TransformHooks* hooks) {
  AUVXTableHeader dir;
  if (!dir.Load(in)) return 0;
  std::unique_ptr<AArray<short>> sources(baselines ? baselines->getSourceMap() : nullptr);
  const int nx = AUVXTable::toHash("NX", 0), bl = AUVXTable::toHash("BL", 0), an = AUVXTable::toHash("AN", 0);
  bool shifted = false;
  for (int k = 0; k < dir.count(); ++k) {
    AUVXTable t;
    if (!ReadTable(in, dir(k), t)) return 0;
    std::unique_ptr<AUVXTable> made;
    if (t.code() == nx) {
      // The start time goes into the index once, even when the input holds several NX tables.
      if (!shifted) index.AddStartTime(header.info.obsDate);
      shifted = true;
      made.reset(index.ToZIDTable());
      if (!made) return 0;
    } else if (baselines && t.code() == bl) {
      made.reset(baselines->ToZIDTable());
      if (!made) return 0;
    } else if (baselines && t.code() == an) {
      AUVXAntenns antennas(t);
      // Row numbers from the antenna list fit the table only when each row gave an antenna;
      // otherwise the table keeps its rows.
      if (antennas.count() == t.rows()) {
        std::unique_ptr<AArray<int>> rows(antennas.GetDeleteRows(*baselines));
        t.DeleteRows(*rows);
      }
    } else if (baselines) {
      if (hooks && !hooks->ReplaceTable(t, made)) return 0;
      if (!made) t.CheckSources(sources.get());
    }
    if (!AddTableChecked(out, made ? *made : t)) return 0;
  }
  return 1;
}

int IsFreqOffsetColumn(const CString& name) { return name.Find("IF FREQ") >= 0 || name.Find("BANDFREQ") >= 0; }
int IsChanWidthColumn(const CString& name) { return name.Find("CH WIDTH") >= 0 || name.Find("CH_WIDTH") >= 0; }
int IsBandwidthColumn(const CString& name) {
  return name.Find("TOTAL BANDWIDTH") >= 0 || name.Find("TOTAL_BANDWIDTH") >= 0;
}

// A column counts as per IF when its repeat equals ifs: with ifs 4 and n 2, 4E becomes 2E and 1J
// stays. Types A and X are left out, so a text of 4 characters is not cut.
std::vector<int> PerIFRepeats(const AUVXTable& src, int ifs, int n) {
  std::vector<int> repeat((size_t)src.columns());
  for (int c = 0; c < src.columns(); ++c) {
    AXTblFormat f = src.ParseFormat(c);
    bool perIF = f.repeat == ifs && f.type != 'A' && f.type != 'X';
    repeat[(size_t)c] = perIF ? n : f.repeat;
  }
  return repeat;
}

// Builds a table with the same columns and rows but new repeats. Elements come from src through
// pick, then cell may overwrite them and key may change keyword values. Returns null when the
// layout is bad or an addition fails; the caller owns the result.
AUVXTable* ReshapeTable(const AUVXTable& src, const std::vector<int>& repeat, const std::vector<int>& pick,
                        const CellRule& cell, const KeyRule& key) {
  if (!src.CheckLayout() || (int)repeat.size() != src.columns()) return nullptr;
  std::unique_ptr<AUVXTable> t(new AUVXTable);
  t->SetID(src.id());
  for (int i = 0; i < src.keyWords(); ++i) {
    CString name = src.KeyWordName(i), value = src.KeyWordValue(i);
    if (key) key(name, value);
    if (t->AddKeyWord(name, value, src.keyWord(i).type) < 0) return nullptr;
  }
  const int cols = src.columns();
  std::vector<AXTblFormat> from((size_t)cols);
  for (int c = 0; c < cols; ++c) {
    from[(size_t)c] = src.ParseFormat(c);
    CString format;
    format.Format("%d%c", repeat[(size_t)c], from[(size_t)c].type);
    // Column numbers must match between both tables, as the loops below use one c for both.
    if (t->AddColumn(src.ColumnName(c), src.ColumnUnit(c), format) != c) return nullptr;
  }
  if (!t->SetRows(src.rows())) return nullptr;
  for (int c = 0; c < cols; ++c) {
    const AXTblFormat f = from[(size_t)c];
    const int so = src.ColumnOffset(c), to = t->ColumnOffset(c), n = repeat[(size_t)c];
    const int es = AXTblFormat::ElementSize(f.type);
    for (int r = 0; r < src.rows(); ++r) {
      const char* a = src.row(r) + so;
      char* b = t->row(r) + to;
      // An unchanged repeat copies the whole cell and ignores pick. Otherwise element k comes from
      // element pick[k]: with pick 1, 3, the new elements 0 and 1 are the old 1 and 3.
      if (n == f.repeat) {
        std::memcpy(b, a, (size_t)src.ColumnSize(c));
      } else {
        for (int k = 0; k < n && k < (int)pick.size(); ++k)
          if (pick[(size_t)k] >= 0 && pick[(size_t)k] < f.repeat)
            std::memcpy(b + (size_t)k * es, a + (size_t)pick[(size_t)k] * es, (size_t)es);
      }
      // Comes after the copy, so a computed number replaces the picked one; a rule that returns 0
      // leaves it.
      if (!cell) continue;
      for (int k = 0; k < n; ++k) {
        double v;
        if (cell(r, c, k, v)) t->SetNumber(r, c, k, v);
      }
    }
  }
  return t.release();
}

// Makes an empty file beside the output, so that the later rename stays within one folder. A taken
// name leads to another attempt, up to 100; a dated name then gets _1, _2 and so on.
int CreateScratch(const CString& outPath, int dated, CString& path) {
  CString folder = getfPath(outPath);
  plat::removeStaleScratch(folder.IsEmpty() ? "." : folder.GetString());
  for (int attempt = 0; attempt < 100; ++attempt) {
    CString name;
    if (dated) {
      name = GetNameAsDT();
      if (attempt) name.AppendFormat("_%d", attempt);
      name += ".zid";
    } else {
      name = GetTempFileNameA();
    }
    CString p = folder + name;
    // Exclusive creation claims the name in one step, so two rewrites cannot end up with the same
    // scratch file.
    int fd = plat::fileOpen(p, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive | plat::kOpenBinary);
    if (fd >= 0) {
      plat::fileClose(fd);
      path = p;
      return 1;
    }
    // The folder cannot take it: the system's reason stays in errno.
    const int error = errno;
    // fileExists may change errno, so the saved value is put back before giving up.
    if (!plat::fileExists(p)) return errno = error, 0;
  }
  return 0;
}

// A positive size selects a buffered stream, else a plain file. The file object is released to
// Attach once it has been opened; on failure to open it is freed here.
int OpenForReading(AUVXFile& file, const CString& path, int bufferSize) {
  std::unique_ptr<ABFile> f;
  if (bufferSize > 0) {
    auto s = std::make_unique<AStreamFile>();
    if (!s->Open(path, "rb", bufferSize)) return 0;
    f = std::move(s);
  } else {
    auto d = std::make_unique<AFile>();
    if (!d->Open(path, 0x8000)) return 0;
    f = std::move(d);
  }
  return file.Attach(f.release(), 0, 1);
}

// Runs body on the input and a scratch file, then renames the scratch to outPath. As the old
// output is untouched until the rename, inPath and outPath may be the same file. The check runs
// before the scratch is created, so a refused input leaves nothing behind.
int RewriteThrough(const CString& inPath, const CString& outPath, int bufferSize, int dated,
                   const std::function<int(AUVXFile&)>& check,
                   const std::function<int(AUVXFile& in, AUVXFile& out)>& body) {
  AUVXFile in;
  if (!OpenForReading(in, inPath, bufferSize)) return 0;
  if (check && !check(in)) return 0;
  CString scratch;
  if (!CreateScratch(outPath, dated, scratch)) return 0;
  int ok;
  {
    AUVXFile out;
    ok = bufferSize > 0 ? out.OpenBuff(scratch, 1, bufferSize) : out.Open(scratch, 1);
    if (ok) ok = body(in, out);
    in.Close();
    if (ok)
      ok = out.Close();
    else
      out.Abandon();
  }
  // The input is closed before it may be replaced.
  if (ok && plat::renameFile(scratch, outPath) != 0) ok = 0;
  // Whichever step failed, the scratch file goes and the output stays as it was.
  if (!ok) plat::removeFile(scratch);
  return ok;
}

}  // namespace zid

namespace zid {

ValueAverager::ValueAverager(int chGroup, int ifGroup, int vector)
    : chGroup_(chGroup), ifGroup_(ifGroup), vector_(vector) {}

// Each Stokes is averaged by itself into cells of output IF x channel. The sums are plain means
// over the values with positive weight, not weighted ones, and the new weight is the mean weight.
void ValueAverager::Average(const AUVXVisibility& in, AUVXVisibility& out) {
  const int nI = in.IFs() >= 1 ? in.IFs() : 1, nC = in.channels(), S = in.stokes();
  const int oI = out.IFs() >= 1 ? out.IFs() : 1, oC = out.channels();
  const size_t cells = (size_t)oI * (size_t)oC;
  re_.assign(cells, 0.0);
  im_.assign(cells, 0.0);
  w_.assign(cells, 0.0);
  n_.assign(cells, 0);
  unwrap_.resize(vector_ ? 0 : cells);
  AUVXComplex* o = out.lpArray();
  const AUVXComplex* v = in.lpArray();
  for (int s = 0; s < S; ++s) {
    std::fill(re_.begin(), re_.end(), 0.0);
    std::fill(im_.begin(), im_.end(), 0.0);
    std::fill(w_.begin(), w_.end(), 0.0);
    std::fill(n_.begin(), n_.end(), 0);
    // Each cell starts a new phase sequence per Stokes; for vector averaging the list is empty.
    for (auto& u : unwrap_) u = APhJustify();
    for (int i = 0; i < nI; ++i) {
      int oi = ifGroup_ >= 1 ? i / ifGroup_ : i;
      for (int c = 0; c < nC; ++c) {
        // With groups of 4, channels 0 to 3 go to output channel 0 and 4 to 7 to channel 1. A
        // group size below 1 keeps each channel separate.
        int oc = chGroup_ >= 1 ? c / chGroup_ : c;
        if (oi >= oI || oc >= oC) continue;
        const AUVXComplex x = v[in.index(c, i, s)];
        // Written this way round, the test also leaves out a NaN weight.
        if (!(x.weight > 0)) continue;
        size_t p = (size_t)oi * oC + oc;
        // The vectors 1 + 0i and 0 + 1i average to 0.5 + 0.5i, of amplitude about 0.71, whereas
        // the mean of their amplitudes is 1. In that other mode re_ sums amplitudes and im_
        // phases.
        if (vector_) {
          re_[p] += x.re;
          im_[p] += x.im;
        } else {
          re_[p] += std::sqrt((double)x.re * x.re + (double)x.im * x.im);
          im_[p] += unwrap_[p].Justify(std::atan2((double)x.im, (double)x.re));
        }
        w_[p] += x.weight;
        ++n_[p];
      }
    }
    for (int oi = 0; oi < oI; ++oi)
      for (int oc = 0; oc < oC; ++oc) {
        size_t p = (size_t)oi * oC + oc;
        AUVXComplex& y = o[out.index(oc, oi, s)];
        // A cell with no valid value becomes zero with weight 0, which also avoids dividing by
        // zero.
        if (n_[p] == 0) {
          y = AUVXComplex(0, 0, 0);
          continue;
        }
        double a = re_[p] / n_[p], b = im_[p] / n_[p], w = w_[p] / n_[p];
        y = vector_ ? AUVXComplex(a, b, w) : AUVXComplex(a * std::cos(b), a * std::sin(b), w);
      }
  }
}

}  // namespace zid

namespace zid {

void ClearFlag(int* flag) {
  if (flag) std::atomic_ref<int>(*flag).store(0, std::memory_order_relaxed);
}

int RewriteHooks::IsCancel() { return FlagSet(cancel_); }

// A record whose flags are not 0 is left out of the output; for the others the subclass builds the
// new values.
int RewriteHooks::Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int) {
  if (group.flags != 0) return 0;
  Build(vis, out);
  return 1;
}

// Offers the FQ table to the subclass and lets the others pass. A null from NewFQ returns 0, which
// stops the table copy and so the rewrite.
int RewriteHooks::ReplaceTable(AUVXTable& table, std::unique_ptr<AUVXTable>& replacement) {
  replacement.reset();
  if (table.code() != AUVXTable::toHash("FQ", 0)) return 1;
  replacement.reset(NewFQ(table));
  return replacement != nullptr;
}

}  // namespace zid
