#include "RatehuntSearch.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <memory>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/CProgressCtrl.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXPosIndex.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include <tbb/task_group.h>

using cf = std::complex<float>;

const char* const kRatehuntTables[5] = {"fr.txt", "dl.txt", "SNR.txt", "ampl.txt", "ed.txt"};

namespace {

// Metres of light travel per second over one Earth diameter (12,756,000 m).
constexpr double kLightSpeed = 2.997925e8;
constexpr double kPerEarthDiameter = 7.839448102853559e-8;
constexpr int kColumnBlock = 16;

bool usableStep(double s) { return std::isfinite(s) && s > 0 && s < 1e37; }

}  // namespace

// ---- notes

void RatehuntNotes::Note(Kind kind, const CString& text) {
  if (count_[kind]++ == 0) text_[kind] = text;
}

void RatehuntNotes::Show() {
  for (int k = 0; k < kKinds; ++k) {
    if (count_[k] == 0) continue;
    CString text = text_[k];
    if (count_[k] > 1) text += toStr(count_[k] - 1, "\n(%d further)");
    AfxMessageBox(text, MB_OK);
  }
  Clear();
}

void RatehuntNotes::Merge(const RatehuntNotes& later) {
  for (int k = 0; k < kKinds; ++k) {
    if (later.count_[k] == 0) continue;
    if (count_[k] == 0) text_[k] = later.text_[k];
    count_[k] += later.count_[k];
  }
}

void RatehuntNotes::Clear() {
  for (int k = 0; k < kKinds; ++k) {
    count_[k] = 0;
    text_[k].Empty();
  }
}

void RatehuntColumns::Clear() {
  for (AArray<double>* a : {&time, &rate, &delay, &snr, &ampl, &length}) a->Free();
}

// ---- one interval

int IntervalResult(AMatrix<cf>& C, AMatrix<int>& K, const DftPlan& X, const DftPlan& Y, double df, double step,
                   int V, RatehuntCell& out, RatehuntNotes* notes, std::vector<cf>& work) {
  out = RatehuntCell();
  const int M = (int)C.rows(), N = (int)C.columns();
  if (M < 1 || N < 1 || (int)K.rows() != M || (int)K.columns() != N) return 0;
  int B = 0;
  thread_local std::vector<char> filledRow;
  filledRow.assign((size_t)M, 0);
  for (int r = 0; r < M; ++r) {
    cf* row = &C(r, 0);
    const int* k = &K(r, 0);
    int inRow = 0;
    for (int c = 0; c < N; ++c) {
      if (k[c] <= 0) continue;
      if (k[c] > 1) {
        row[c] /= (float)k[c];
        if (notes) notes->Note(RatehuntNotes::kAveragedCell, toStr(r, "%d") + toStr(c, " %d") + toStr(k[c], " %d"));
      }
      ++inRow;
    }
    B += inRow;
    filledRow[(size_t)r] = inRow > 0;
  }
  out.filled = B;
  if (B == 0) return 0;

  // A row without data stays zero: its transform is skipped.
  for (int r = 0; r < M; ++r)
    if (filledRow[(size_t)r]) X.Backward(&C(r, 0));
  // Columns a block at a time, gathered into contiguous lines.
  const int block = std::min(kColumnBlock, N);
  if (work.size() < (size_t)block * M + 2 * (size_t)N) work.resize((size_t)block * M + 2 * (size_t)N);
  for (int c0 = 0; c0 < N; c0 += block) {
    const int nb = std::min(block, N - c0);
    for (int r = 0; r < M; ++r) {
      const cf* src = &C(r, c0);
      for (int b = 0; b < nb; ++b) work[(size_t)b * M + r] = src[b];
    }
    for (int b = 0; b < nb; ++b) Y.Forward(&work[(size_t)b * M]);
    for (int r = 0; r < M; ++r) {
      cf* dst = &C(r, c0);
      for (int b = 0; b < nb; ++b) dst[b] = work[(size_t)b * M + r];
    }
  }

  // The peak over the centred matrix, read in place: centred (jj, kk) holds ((jj - M/2) mod M, (kk - N/2) mod N),
  // so a centred row is the source row from N - N/2 on, then its start. Squared magnitudes and magnitudes of a
  // row first, in two plain loops, then the sums and the peak (the last of equal cells).
  float* m2 = reinterpret_cast<float*>(&work[(size_t)block * M]);
  float* mag = m2 + N;
  const int headN = N - N / 2;
  double S1 = 0, S2 = 0;
  float best = -1;
  int rp = 0, cp = 0;
  for (int jj = 0; jj < M; ++jj) {
    const cf* row = &C((unsigned)((jj + M - M / 2) % M), 0);
    for (int k = 0; k < N; ++k) m2[k] = row[k].real() * row[k].real() + row[k].imag() * row[k].imag();
    for (int k = 0; k < N; ++k) mag[k] = std::sqrt(m2[k]);
    float s1 = 0, s2 = 0;
    for (int k = 0; k < N; ++k) {
      s1 += mag[k];
      s2 += m2[k];
    }
    S1 += s1;
    S2 += s2;
    for (int kk = 0; kk < N; ++kk) {
      const float v = m2[kk < N / 2 ? kk + headN : kk - N / 2];
      if (v >= best) {
        best = v;
        rp = jj;
        cp = kk;
      }
    }
  }
  const double inv = 1.0 / B;
  const double P = std::sqrt((double)best) * inv;
  S1 *= inv;
  S2 *= inv * inv;
  const double T = (double)M * N - 1;
  const double var = T > 0 ? ((S2 - P * P) - (S1 - P) * (S1 - P) / T) / T : 0;
  out.snr = var > 0 && std::isfinite(var) ? P / std::sqrt(var) : 0;
  out.amplitude = std::isfinite(P) ? P : 0;
  out.delay = df != 0 && std::isfinite(df) ? (cp - N / 2) / (df * N) : 0;
  out.rate = step > 0 && V > 0 ? (rp - M / 2) / (V * step) : 0;
  return 1;
}

// ---- names

void BuildPrefixes(const ABaseLineItem& baseline, const AUVXStokes& stokes, int IF, AObjArray<CString>& prefixes) {
  prefixes.Free();
  for (int p = 0; p < stokes.count() && p < 8; ++p) {
    CString part;
    switch (stokes(p)) {
      case -1: part = "_RR-POL_"; break;
      case -2: part = "_LL-POL_"; break;
      case -3: part = "_RL-POL_"; break;
      case -4: part = "_LR-POL_"; break;
      default: break;
    }
    prefixes.Add(baseline.asString() + part + toStr(IF, "IF%d_"));
  }
}

void RatehuntSearch::BuildPrefixes() { ::BuildPrefixes(baseline, header.stokes, IF, prefixes); }

// ---- input

bool RatehuntSearch::ReadInput(const CString& path) {
  // A file that does not open leaves the current input as it was.
  {
    AUVXFile probe;
    if (!probe.Open(path, 0)) {
      AfxMessageBox("Can`t open file: " + path, MB_OK);
      return false;
    }
  }
  file.Close();
  if (!file.Open(path, 0)) {
    AfxMessageBox("Can`t open file: " + path, MB_OK);
    return false;
  }
  inputPath = path;
  return ReadOpened();
}

double RatehuntSearch::RecordTimeStep(AUVXFile& f, const AUVXHeader& h) {
  if (usableStep(h.minTimeStep)) return h.minTimeStep;
  std::vector<double> times;
  times.reserve((size_t)std::max(0, f.count()));
  for (int n = 0; n < f.count(); ++n) {
    AUVXGroup g;
    if (!f.SeekUVGroup(n) || !g.load(f)) break;
    if (std::isfinite(g.uvTime())) times.push_back(g.uvTime());
  }
  std::sort(times.begin(), times.end());
  double best = 0;
  for (size_t k = 1; k < times.size(); ++k) {
    const double d = times[k] - times[k - 1];
    if (d > 0 && (best == 0 || d < best)) best = d;
  }
  return usableStep(best) ? best : 0;
}

bool RatehuntSearch::ReadOpened() {
  header = AUVXHeader(file);
  sources = AUVXSources();
  if (std::unique_ptr<AUVXTable> su(file.GetTable("SU")); su) sources.Init(*su);
  const int first = sources.count() > 0 ? sources(0).ID : 0;
  baselines.Free();
  if (std::unique_ptr<AUVXTable> bl(file.GetTable("BL")); bl) {
    AUVXBaseLines all(*bl);
    for (int k = 0; k < all.count(); ++k) {
      const AUVXBaseLineItem& e = all(k);
      if (e.source == first && e.flag == 0 && e.ant1 != e.ant2) baselines.checkBase(ABaseLineItem(e.ant1, e.ant2, false));
    }
  }
  freqs.Init(file);
  dt = RecordTimeStep(file, header);
  start = stop = 0;
  AUVXGroup g;
  if (file.count() > 0 && file.SeekUVGroup(0) && g.load(file)) start = g.uvTime();
  if (file.count() > 0 && file.SeekUVGroup(file.count() - 1) && g.load(file)) stop = g.uvTime();
  const double span = stop - start + dt;
  if (step > span) step = std::trunc(span * 10000) / 10000;
  sourceId = first;
  fqId = 1;
  return true;
}

// ---- the search

int RatehuntSearch::Search() {
  BuildPrefixes();
  notes.Clear();
  intervals = 0;
  const int S = std::min((int)header.stokes.count(), file.stokes());
  columns.assign((size_t)std::max(0, S), RatehuntColumns());
  if (!(dt > 0) || S < 1) {
    AfxMessageBox("Invalid time step.", MB_OK);
    return 0;
  }
  // Rows of an interval from the record time step, in doubles until they are known to fit: a step near zero makes
  // 1 / dt infinite.
  const double rdt = 1.0 / dt;
  if (!std::isfinite(rdt)) {
    CString text;
    text.Format("Invalid record time step: the records are %g s apart.", dt);
    AfxMessageBox(text, MB_OK);
    return 0;
  }
  if (IF < 0 || IF >= std::max(1, file.IFs()) || V < 1 || !(step > 0)) return 0;
  const double rowsD = std::trunc(step * rdt) * V;
  if (!std::isfinite(rowsD) || rowsD < 1 || rowsD > 2147483647.0) {
    CString text;
    text.Format("Invalid record time step: records %g s apart give %g rows in an interval of %g s.", dt, rowsD, step);
    AfxMessageBox(text, MB_OK);
    return 0;
  }
  const int64_t rows = (int64_t)rowsD;
  const int64_t cols = (int64_t)file.channels() * V;
  const double bytesD = rowsD * (double)cols * 8;
  if (bytesD >= 2147483647.0) {
    AfxMessageBox("Map sizes too match (" + toStr((int64_t)std::min(bytesD, 9e18), "%" PRId64) + " bytes)", MB_OK);
    return 0;
  }
  const int M = (int)rows, N = (int)cols;
  DftPlan X, Y;
  if (!X.Init(N)) {
    AfxMessageBox("Error create fftX plan", MB_OK);
    return 0;
  }
  if (!Y.Init(M)) {
    AfxMessageBox("Error create fftY plan", MB_OK);
    return 0;
  }
  // Two sets of matrices: an interval is finished on other threads while the next one is read into the other set.
  struct Cells {
    std::vector<std::unique_ptr<AMatrix<cf>>> C;
    std::vector<std::unique_ptr<AMatrix<int>>> K;
  };
  Cells sets[2];
  for (Cells& set : sets)
    for (int s = 0; s < S; ++s) {
      set.C.push_back(std::make_unique<AMatrix<cf>>());
      if (!set.C.back()->reSize((unsigned)M, (unsigned)N)) {
        AfxMessageBox("Invalid allocale memory for <cmatr>", MB_OK);
        return 0;
      }
      set.K.push_back(std::make_unique<AMatrix<int>>());
      if (!set.K.back()->reSize((unsigned)M, (unsigned)N)) {
        AfxMessageBox("Invalid allocale memory for <sum>", MB_OK);
        return 0;
      }
      set.C.back()->Zero();
      set.K.back()->Zero();
    }
  const double df = freqs.GetDeltaIFFq(IF, std::max(0, freqs.GetFreqSelNum(fqId)));
  // The products of an interval are independent: each is finished by a task of its own, with its own buffer and
  // notes. The reading keeps notes of its own kinds apart.
  std::vector<std::vector<cf>> work((size_t)S);
  std::vector<RatehuntCell> cells((size_t)S);
  std::vector<char> done((size_t)S);
  std::vector<RatehuntNotes> productNotes((size_t)S);
  RatehuntNotes readNotes;
  // One task per product: its interval result goes to its own column, then its matrices are cleared for the
  // interval after next. What the tasks of an interval found is taken in (notes in product order, the count of
  // intervals with a line) once they are all done.
  auto finish = [&](Cells& set, int s, double Ms, double Me, int k, double L) {
    RatehuntCell& cell = cells[s];
    done[s] = (char)IntervalResult(*set.C[s], *set.K[s], X, Y, df, step, V, cell, &productNotes[s], work[s]);
    if (done[s]) {
      RatehuntColumns& col = columns[s];
      col.time.Add((Ms + Me) / 2);
      col.rate.Add(cell.rate);
      col.delay.Add(cell.delay);
      col.snr.Add(cell.snr);
      col.ampl.Add(cell.amplitude);
      col.length.Add(L / k);
    }
    set.C[s]->Zero();
    set.K[s]->Zero();
  };
  int current = 0;
  bool pending = false;
  tbb::task_group finishing;
  // Whatever way the search ends, the interval being finished is waited for before the sets go.
  struct Waiter {
    tbb::task_group& group;
    ~Waiter() { group.wait(); }
  } waiter{finishing};
  auto settle = [&] {
    finishing.wait();
    if (!pending) return;
    pending = false;
    bool any = false;
    for (int s = 0; s < S; ++s) {
      notes.Merge(productNotes[s]);
      productNotes[s].Clear();
      any = any || done[s];
    }
    if (any) ++intervals;
  };
  // An interval that took no record left its set zero: nothing to finish.
  auto launch = [&](double Ms, double Me, int k, double L) {
    if (k <= 0) return;
    settle();
    Cells* set = &sets[current];
    for (int s = 0; s < S; ++s) finishing.run([&finish, set, s, Ms, Me, k, L] { finish(*set, s, Ms, Me, k, L); });
    pending = true;
    current ^= 1;
  };

  AUVXPosIndex_FqS index(&file, sourceId, 1, progress);
  AUVXVisibility vis;
  vis.GrowBy(file);
  const int channels = file.channels();
  // Records are read a block at a time: the index gives them in runs.
  const int recSize = file.recSize();
  const int blockRecords = std::clamp((1 << 20) / std::max(1, recSize), 1, 256);
  std::vector<char> block;
  int blockFirst = 0, blockCount = 0;
  auto fetch = [&](int record) -> char* {
    if (record < blockFirst || record >= blockFirst + blockCount) {
      const int n = std::min(blockRecords, file.count() - record);
      blockCount = 0;
      if (n < 1 || recSize < 1) return nullptr;
      block.resize((size_t)n * recSize);
      if (!file.ReadUVGroups(record, n, block.data())) return nullptr;
      blockFirst = record;
      blockCount = n;
    }
    return block.data() + (size_t)(record - blockFirst) * recSize;
  };
  const double b = start - dt / 2;
  double Ms = b, Me = b + step, L = 0;
  int64_t n = 0;
  int k = 0, record = 0, seen = 0, used = 0;
  while (index.GetIndex(record)) {
    if (onRecord) onRecord(seen);
    ++seen;
    if (breakFlag) return 2;
    AUVXGroup g;
    char* bytes = fetch(record);
    if (!bytes) {
      AfxMessageBox(toStr(record, "Can`t read record %d"), MB_OK);
      return 0;
    }
    char* values = g.load(bytes);
    const double t = g.uvTime();
    if (t > stop) break;
    if (g.tlsc1() != baseline.tlsc1() || g.tlsc2() != baseline.tlsc2() || g.flags != 0 || !(t >= Ms)) continue;
    if (t >= Me) {
      launch(Ms, Me, k, L);
      const double q = std::trunc((t - b) / step);
      const int64_t next = q < 9e18 ? (int64_t)q : INT64_MAX;
      if (next <= n) readNotes.Note(RatehuntNotes::kIntervalOrder, "Error interval");
      n = next;
      Ms = b + (double)n * step;
      Me = Ms + step;
      k = 0;
      L = 0;
    }
    vis.load(values);
    const double rr = std::floor((t - Ms) * rdt);
    const int64_t r = rr > -1e9 && rr < 1e9 ? (int64_t)rr : -1;
    const double len = std::sqrt((double)g.u() * g.u() + (double)g.v() * g.v()) * kLightSpeed * kPerEarthDiameter;
    if (std::isfinite(len)) L += len;
    ++k;
    if (r < 0 || r >= M) {
      readNotes.Note(RatehuntNotes::kRowOutside, "y = err");
      continue;
    }
    Cells& set = sets[current];
    for (int s = 0; s < S; ++s) {
      cf* row = &(*set.C[s])((unsigned)r, 0);
      int* cnt = &(*set.K[s])((unsigned)r, 0);
      for (int c = 0; c < channels; ++c) {
        const AUVXComplex& v = vis(c, IF, s);
        if (!(v.weight >= 0.25f) || !std::isfinite(v.re) || !std::isfinite(v.im)) continue;
        row[c] += v.FC();
        ++cnt[c];
        ++used;
      }
    }
  }
  if (breakFlag) return 2;
  launch(Ms, Me, k, L);
  settle();
  if (used == 0) {
    notes.Clear();
    AfxMessageBox(NoDataMessage(), MB_OK);
    return 0;
  }
  notes.Merge(readNotes);
  notes.Show();
  return 1;
}

RatehuntScratch::~RatehuntScratch() { Drop(); }

void RatehuntScratch::Prepare() {
  failed = -1;
  for (size_t k = 0; k < targets.size(); ++k) {
    files.push_back(std::make_unique<AFile>());
    paths.emplace_back();
    // A folder in a table's place would fail its move after the others were moved.
    if (plat::isDirectory(targets[k]) || !OpenScratchFile(targets[k], *files.back(), paths.back())) {
      failed = (int)k;
      return;
    }
  }
}

void RatehuntScratch::Drop() {
  for (size_t k = 0; k < paths.size(); ++k) {
    if (files[k]) files[k]->Close();
    if (!paths[k].IsEmpty()) plat::removeFile(paths[k]);
    paths[k].Empty();
  }
}

RatehuntScratch RatehuntSearch::TableScratch() const {
  RatehuntScratch t;
  for (int p = 0; p < prefixes.count(); ++p)
    for (const char* table : kRatehuntTables) t.targets.push_back(outputFolder + prefixes(p) + table);
  return t;
}

int RatehuntSearch::WriteTables() {
  RatehuntScratch scratch = TableScratch();
  scratch.Prepare();
  return WriteTables(scratch);
}

int RatehuntSearch::WriteTables(RatehuntScratch& scratch) {
  // Every product's five scratch files are written first, then all are moved over the tables at once (their
  // syncs shared). A product that cannot be written ends the writing: the products before it are still moved.
  const int P = std::min(prefixes.count(), (int)columns.size());
  const int used = std::min(5 * P, (int)scratch.targets.size());
  int failed = scratch.failed >= 0 && scratch.failed < used ? scratch.failed : -1;  // the table that could not be made
  int made = failed < 0 ? used : failed;  // the scratch files there are to fill
  for (int k = 0; k < made; ++k) {
    const RatehuntColumns& col = columns[(size_t)k / 5];
    const AArray<double>* values[5] = {&col.rate, &col.delay, &col.snr, &col.ampl, &col.length};
    CString text = inputPath + "\n";
    for (int i = 0; i < col.count(); ++i)
      text += toStr(col.time(i), "%23.15e\t") + toStr((*values[k % 5])(i), "%23.15e\t") + "\n";
    AFile& out = *scratch.files[(size_t)k];
    bool ok = out.Write(text.GetString(), text.GetLength()) != 0;
    ok = out.Close() != 0 && ok;
    if (!ok) failed = made = k;
  }
  const int whole = failed < 0 ? used : failed / 5 * 5;  // the tables of complete products
  std::vector<const char*> from, to;
  for (int k = 0; k < whole; ++k) {
    from.push_back(scratch.paths[(size_t)k]);
    to.push_back(scratch.targets[(size_t)k]);
  }
  const int moved = plat::renameFiles(from.data(), to.data(), whole);
  if (moved < whole) failed = moved;
  for (int k = 0; k < moved; ++k) scratch.paths[(size_t)k].Empty();
  scratch.Drop();
  if (failed >= 0) {
    AfxMessageBox("Can`t create out file: " + scratch.targets[(size_t)failed], MB_OK);
    return 0;
  }
  return 1;
}

CString RatehuntSearch::NoDataMessage() const {
  const int k = sources.IndexForID(sourceId);
  CString text;
  text.Format("No data: no unflagged value (weight 0.25 or more) of baseline %s of source %s in IF %d between %s and %s."
              " No table was written.",
              baseline.asString().GetString(), k >= 0 ? sources(k).Name().GetString() : toStr(sourceId, "#%d").GetString(),
              IF + 1, dateTimeToStr(start, 0).GetString(), dateTimeToStr(stop, 0).GetString());
  return text;
}

int RatehuntSearch::SearchWorker() {
  // The tables' scratch files are made while the search runs.
  BuildPrefixes();
  RatehuntScratch scratch = TableScratch();
  tbb::task_group making;
  making.run([&scratch] { scratch.Prepare(); });
  const int searched = Search();
  making.wait();
  if (searched != 1) {
    notes.Clear();
    return searched;
  }
  if (!WriteTables(scratch)) return 0;
  if (progress) progress->SetPos(0);
  if (intervals >= 2) {
    if (showGraph) showGraph();
  } else {
    AfxMessageBox("Невозможно построить график так как число полученных точек меньше 2. См. выходные файлы.", MB_OK);
  }
  for (RatehuntColumns& c : columns) c.Clear();
  return 1;
}
