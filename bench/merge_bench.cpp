// Merging two ZID files of 200 MB each, dated one day apart and renumbered, beside reading both with
// AUVXFastRead and writing the same records once. The medians of five runs of each and their ratio are
// printed at the end. The files live in /dev/shm when it has room.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <zid/AUVXFastRead.h>
#include <zid/ZIDTransform.h>

#include "MergeLog.h"
#include "MergeZIDFiles.h"
#include "bench_files.h"

namespace {

using benchfiles::Median;

constexpr int64_t kBytes = 200LL << 20;
constexpr int kIFs = 4, kChannels = 16, kStokes = 2;  // 1562-byte records
constexpr double kStep = 2.0;

// The frequency, source and antenna tables of one input; b shifts its IFs by one and its antenna names.
void addTables(const std::string& path, bool b) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return;
  const double f0 = 22.2e9 + (b ? 8e6 : 0);
  std::unique_ptr<AUVXTable> fq(new AUVXTable()), su(new AUVXTable()), an(new AUVXTable());
  fq->SetID(AUVXTable::toHash("FQ", 0));
  fq->AddColumn("FREQID", "", "1J");
  fq->AddColumn("BANDFREQ", "HZ", "4D");
  fq->AddColumn("CH_WIDTH", "HZ", "4E");
  fq->SetRows(1);
  fq->SetNumber(0, 0, 0, 1);
  for (int k = 0; k < kIFs; ++k) {
    // Offsets from 22.2 GHz: 0, 8, 16 and 24 MHz in the first file, 8, 16, 24 and 32 MHz in the
    // second, so three of the four IFs coincide.
    fq->SetNumber(0, 1, k, f0 - 22.2e9 + 8e6 * k);
    fq->SetNumber(0, 2, k, 0.5e6);
  }
  su->SetID(AUVXTable::toHash("SU", 0));
  su->AddColumn("ID. NO.", "", "1J");
  su->AddColumn("SOURCE", "", "16A");
  su->SetRows(1);
  su->SetNumber(0, 0, 0, 1);
  su->SetText(0, 1, b ? "B" : "A");
  an->SetID(AUVXTable::toHash("AN", 0));
  an->AddColumn("ANNAME", "", "8A");
  an->AddColumn("NOSTA", "", "1J");
  an->SetRows(8);
  for (int r = 0; r < 8; ++r) {
    // T0 to T7 in one file and S4 to S11 in the other: both number their antennas 1 to 8, but no
    // name occurs in both.
    an->SetText(r, 0, (std::string(b ? "S" : "T") + std::to_string(r + (b ? 4 : 0))).c_str());
    an->SetNumber(r, 1, 0, r + 1);
  }
  f.AddTable(*fq);
  f.AddTable(*su);
  f.AddTable(*an);
  f.Close();
}

struct Inputs {
  std::string a, b, out, copy;
  bool ok = false;

  Inputs() {
    // The two inputs, the merged file and the plain copy come to 2 + 2 + 2 times kBytes; the other
    // 256 MB are margin.
    const std::string folder = benchfiles::RoomyFolder(6 * kBytes + (256LL << 20));
    if (folder.empty()) {
      std::fprintf(stderr, "no room for the files in /dev/shm or /tmp\n");
      return;
    }
    // The process id keeps runs at the same time from sharing files.
    std::string tag = folder + "/mergebench-" + std::to_string(getpid());
    a = tag + "-a.zid";
    b = tag + "-b.zid";
    out = tag + "-out.zid";
    copy = tag + "-copy.zid";
    ok = Make(a, 2460100.5, false) && Make(b, 2460101.5, true);
    if (!ok) std::fprintf(stderr, "the inputs could not be written\n");
  }
  ~Inputs() {
    for (const std::string& p : {a, b, out, copy}) std::remove(p.c_str());
  }

  static bool Make(const std::string& path, double jd, bool reversed) {
    // With 4 x 16 x 2 = 128 visibilities a record takes 26 + 12 * 128 = 1562 bytes, so 209715200 /
    // 1562 rounds down to 134260 records.
    const int recSize = 26 + 12 * AUVXVisibility(kIFs, kChannels, kStokes).count();
    AUVXHeader h = benchfiles::DualPolarHeader(jd, kIFs, kChannels, 22.2e9);
    h.minTimeStep = kStep;
    h.count = (int)(kBytes / recSize);
    const int antennas = 8, pairs = antennas * (antennas - 1) / 2;
    bool ok = benchfiles::WriteZIDRecords(path, h, [&](int n, AUVXGroup& g, AUVXVisibility& vis) {
      // Turns the pair index into two antennas by walking rows of 7, 6, 5 and so on partners: n =
      // 9 gives k = 9, less 7 leaves 2 in row a1 = 2, hence antennas 2 and 5.
      int k = n % pairs, a1 = 1;
      while (k >= antennas - a1) k -= antennas - a1++;
      g.fqSel = 1;
      g.source = 1;
      // The integer division gives the 28 pairs of one step the same time; the second file's times
      // start at -43200 instead of 0.
      g.time = kStep * (n / pairs) - (reversed ? 43200 : 0);
      // The second file stores the larger number first, so the pair 2 and 5 becomes 5 and 2.
      g.ant1 = (int8_t)(reversed ? a1 + 1 + k : a1);
      g.ant2 = (int8_t)(reversed ? a1 : a1 + 1 + k);
      g.U = (float)(1e-4 * n);
      for (int v = 0; v < vis.count(); ++v) vis.lpArray()[v] = AUVXComplex(0.5 + 1e-6 * v, 1e-3 * (n % 97), 1.0);
    });
    if (ok) addTables(path, reversed);
    return ok;
  }
};

Inputs& inputs() {
  static Inputs i;
  return i;
}

std::map<std::string, std::vector<double>>& seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

// Both inputs read through the block reader and their records written once into one file.
bool readAndWrite(const Inputs& f) {
  AUVXFile out;
  if (!out.Open(f.copy.c_str(), 1)) return false;
  bool headerDone = false;
  std::unique_ptr<zid::RecordWriter> writer;
  for (const std::string& p : {f.a, f.b}) {
    AUVXFile in;
    if (!in.Open(p.c_str(), 0)) return false;
    AUVXHeader h(in);
    if (!headerDone) {
      // The copy takes the first input's header; its count doubles because both inputs hold the
      // same number of records.
      h.count *= 2;
      if (!out.Write(h) || !out.SeekUVGroup(0)) return false;
      // Made once, after the header is written and the file stands at record 0, so that the second
      // input's records follow the first's.
      writer = std::make_unique<zid::RecordWriter>(out);
      headerDone = true;
    }
    AUVXFastRead rd(&in, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(in);
    int n;
    while (rd.GetUVGVis(g, vis, n))
      if (!writer->Append(g, vis)) return false;
  }
  bool ok = writer && writer->Flush();
  out.Abandon();
  return ok;
}

void BM_MergeBesideReadAndWrite(benchmark::State& state) {
  // The first call writes both inputs, which keeps that work out of the timed loop.
  Inputs& f = inputs();
  if (!f.ok) {
    state.SkipWithError("no inputs");
    return;
  }
  for (auto _ : state) {
    double copy = benchfiles::TimedSeconds([&] { return readAndWrite(f); });
    // Opening the inputs is timed here as it is in the baseline, along with the run itself.
    double merge = benchfiles::TimedSeconds([&] {
      MergeLog log;
      JoinRun run({f.a.c_str(), f.b.c_str()}, f.out.c_str(), false);
      return run.Open(log) && run.Run(nullptr, nullptr, log);
    });
    if (copy < 0 || merge < 0) {
      state.SkipWithError("a run failed");
      return;
    }
    // Stored only when both runs succeeded, so the two lists stay paired.
    seconds()["copy"].push_back(copy);
    seconds()["merge"].push_back(merge);
  }
}

// The time the library prints covers copy and merge together; the separate figures are the ones
// kept in seconds().
BENCHMARK(BM_MergeBesideReadAndWrite)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Report {
  ~Report() {
    double m = Median(seconds()["merge"]), c = Median(seconds()["copy"]);
    if (m > 0 && c > 0)
      std::printf("median of 5: merge %.3f s, read and write %.3f s, ratio %.2f (target 2.00 or less)\n", m, c, m / c);
  }
} report;

}  // namespace
