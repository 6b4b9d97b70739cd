// Helpers for the reader, transform and rewrite tests: files made of explicit records and tables.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXPosition.h"
#include "zid_tables_test_util.h"

namespace zidtest {

// U, V and W follow from the arguments, so a reader can check them: antennas 1 and 2 at time 10
// give U = 2e-6, V = -3e-6 and W = 1e-6. Antenna numbers and freqSel are narrowed to int8_t and
// must stay within 127.
inline AUVXGroup rec(double time, int source, int a1, int a2, int freqSel = 1, int flags = 0) {
  AUVXGroup g;
  g.flags = (uint8_t)flags;
  g.fqSel = (int8_t)freqSel;
  g.source = (int16_t)source;
  g.U = (float)(1e-6 * (a1 + 1));
  g.V = (float)(-1e-6 * (a2 + 1));
  g.W = (float)(1e-7 * time);
  g.time = time;
  g.ant1 = (int8_t)a1;
  g.ant2 = (int8_t)a2;
  return g;
}

using ValueFn = std::function<void(int record, AUVXVisibility& vis)>;

// Values that tell record, IF, channel and Stokes product apart.
inline void markedValues(int n, AUVXVisibility& vis) {
  // IFs of 0 means no IF axis; the loop still runs once, with i = 0.
  int nI = vis.IFs() >= 1 ? vis.IFs() : 1;
  // Record 2, IF 1, channel 3, product 1 gets 2103.1, -2.5 and weight 2. The real parts stay
  // distinct while there are fewer than 100 channels, 10 IFs and 10 products.
  for (int i = 0; i < nI; ++i)
    for (int c = 0; c < vis.channels(); ++c)
      for (int s = 0; s < vis.stokes(); ++s)
        vis(c, i, s) = AUVXComplex(1000.0 * n + 100 * i + c + 0.1 * s, -(double)n - 0.5 * i, 1.0 + s);
}

// The index of the records, as the transforms build it.
inline std::unique_ptr<AUVXTable> indexOf(const std::vector<AUVXGroup>& recs, double obsDate) {
  AUVXPosition p;
  // The position in recs serves as the record number, so recs must be in file order.
  for (size_t n = 0; n < recs.size(); ++n) p.CheckUVGroup(recs[n], (int)n);
  p.AddStartTime(obsDate);
  return std::unique_ptr<AUVXTable>(p.ToZIDTable());
}

inline std::unique_ptr<AUVXTable> baselinesOf(const std::vector<AUVXGroup>& recs) {
  AUVXBaseLines b(0, 128);
  for (auto& g : recs) b.checkBase(AUVXBaseLineItem(g));
  return std::unique_ptr<AUVXTable>(b.ToZIDTable());
}

// One row per number, in the order given, so gaps are possible: {3, 7} gives ANT3 at X = 3000 and
// ANT7 at X = 7000. Y and Z are left at zero.
inline std::unique_ptr<AUVXTable> antennaTable(std::initializer_list<int> numbers) {
  auto t = makeTable("AN", {{"ANNAME", "", "8A"}, {"STABXYZ", "METERS", "3D"}, {"NOSTA", "", "1J"}}, (int)numbers.size());
  int r = 0;
  for (int n : numbers) {
    t->SetText(r, 0, ("ANT" + std::to_string(n)).c_str());
    t->SetNumber(r, 1, 0, 1000.0 * n);
    t->SetNumber(r, 2, 0, n);
    ++r;
  }
  return t;
}

inline std::unique_ptr<AUVXTable> sourceTable(std::initializer_list<int> numbers) {
  auto t = makeTable("SU", {{"ID. NO.", "", "1J"}, {"SOURCE", "", "16A"}, {"RAEPO", "DEGREES", "1D"}}, (int)numbers.size());
  int r = 0;
  for (int n : numbers) {
    t->SetNumber(r, 0, 0, n);
    t->SetText(r, 1, ("SRC" + std::to_string(n)).c_str());
    t->SetNumber(r, 2, 0, 10.0 * n);
    ++r;
  }
  return t;
}

// An "FQ" table as the suite writes it: IF i of setup row r at offset 1e6 * (i + 10 r),
// channel width 1e5 * (i + 1), bandwidth channels x width, sideband 1.
inline std::unique_ptr<AUVXTable> freqTable(int ifs, int channels, int setups = 1) {
  int n = ifs >= 1 ? ifs : 1;
  // Named strings, because Col keeps only the pointers and makeTable reads them during the call.
  std::string d = std::to_string(n) + "D", e = std::to_string(n) + "E", j = std::to_string(n) + "J";
  auto t = makeTable("FQ",
                     {{"FRQSEL", "", "1J"},
                      {"IF FREQ", "HZ", d.c_str()},
                      {"CH WIDTH", "HZ", e.c_str()},
                      {"TOTAL BANDWIDTH", "HZ", e.c_str()},
                      {"SIDEBAND", "", j.c_str()}},
                     0);
  t->AddKeyWord("NO_IF", std::to_string(n).c_str(), 1);
  t->SetRows(setups);
  for (int r = 0; r < setups; ++r) {
    t->SetNumber(r, 0, 0, r + 1);
    for (int i = 0; i < n; ++i) {
      // IF 1 of row 1 lies at 11e6 with width 2e5; 16 channels make its bandwidth 3.2e6.
      t->SetNumber(r, 1, i, 1e6 * (i + 10 * r));
      t->SetNumber(r, 2, i, 1e5 * (i + 1));
      t->SetNumber(r, 3, i, channels * 1e5 * (i + 1));
      // Even IFs get sideband 1, odd ones -1.
      t->SetNumber(r, 4, i, i % 2 ? -1 : 1);
    }
  }
  return t;
}

// A complete file of the records, with values from fn and the tables, in that order.
inline int writeRecords(const std::string& path, const Shape& shape, const std::vector<AUVXGroup>& recs,
                        const ValueFn& fn, std::initializer_list<AUVXTable*> tables,
                        const std::function<void(AUVXHeader&)>& tweak = nullptr) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 1)) return 0;
  Shape s = shape;
  // The record count comes from recs; the one in shape is ignored.
  s.count = (int)recs.size();
  AUVXHeader h = makeHeader(s);
  AUVXVisibility vis(s.IFs, s.channels, s.stokes);
  AUVXMinMax ranges;
  ranges.init();
  // The header goes out before the records, so a first pass gathers the ranges. fn runs twice for
  // each record and must give the same values both times.
  for (size_t n = 0; n < recs.size(); ++n) {
    fn((int)n, vis);
    recs[n].check(ranges);
    vis.check(ranges);
  }
  h.mnmx = ranges;
  // Runs last, so it can override any header field, the ranges included. vis already has its size
  // from shape and does not follow changes to the axes.
  if (tweak) tweak(h);
  // One seek is enough, as the records are then stored back to back.
  if (!f.Write(h) || !f.SeekUVGroup(0)) return 0;
  for (size_t n = 0; n < recs.size(); ++n) {
    AUVXGroup g = recs[n];
    fn((int)n, vis);
    if (!g.store(f) || !vis.store(f)) return 0;
  }
  for (AUVXTable* t : tables) f.AddTable(*t);
  return f.Failed() ? 0 : f.Close();
}

struct Record {
  AUVXGroup g;
  std::vector<AUVXComplex> v;
};

// Every record of a file, or nothing when it does not open.
inline std::vector<Record> readRecords(const std::string& path) {
  // Also empty for a file without records.
  std::vector<Record> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return out;
  AUVXFastRead r(&f, nullptr);
  // Reused for every record, hence the copy of its values into each Record.
  AUVXVisibility vis(f);
  AUVXGroup g;
  int n;
  while (r.GetUVGVis(g, vis, n)) out.push_back(Record{g, std::vector<AUVXComplex>(vis.lpArray(), vis.lpArray() + vis.count())});
  return out;
}

inline std::unique_ptr<AUVXTable> tableOf(const std::string& path, const char* code) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return nullptr;
  return std::unique_ptr<AUVXTable>(f.GetTable(code));
}

// Codes of a file's tables in directory order.
inline std::vector<std::string> tableCodes(const std::string& path) {
  std::vector<std::string> out;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return out;
  AUVXTableHeader dir(f);
  for (int k = 0; k < dir.count(); ++k) {
    // The first letter is in the low byte: low bits 0x5146 give "FQ". Bits above the lowest 16 are
    // dropped.
    int id = dir(k).id();
    out.push_back(std::string{(char)(id & 0xFF), (char)((id >> 8) & 0xFF)});
  }
  return out;
}

// Subfolders are listed by name but not entered; a missing dir throws.
inline std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Exact comparison without tolerance; a NaN in any field makes it false.
inline bool sameValue(const AUVXComplex& a, const AUVXComplex& b) {
  return a.re == b.re && a.im == b.im && a.weight == b.weight;
}

}  // namespace zidtest
