// Small ZID files for the merge tests: dates, IF setups, sources, antennas, records and tables
// chosen per test.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "test_util.h"
#include "zid_tables_test_util.h"

namespace jtest {

// Turns a Recipe into a ZID file on disk and reads a file's records back for comparison.
// writeRecipe writes the header, then the records, then the tables that tablesOf builds from the
// same Recipe, so the header's counts and the tables' columns agree. Visibilities come from
// value(), which a test can call again to know what to expect. readAllRecords returns the groups
// and visibilities in file order.
struct Rec {
  double t;
  int a1, a2;
  int src = 1;
  int fq = 1;
  float u = 1, v = 2, w = 3;
  float base = 0;   // value (IF k, channel c, Stokes s) = base + 100 k + 10 c + s, imaginary part the negative
};

// Its time is in days, unlike Rec's t, which is in seconds; source and antenna are the file's own
// numbers, not row positions.
struct ImRow {
  double time;   // days
  float interval;
  int source, antenna;
};

// The defaults describe a complete small file with one setup of two IFs, one source, two antennas
// and no records, so a test sets just what it is about.
struct Recipe {
  double jd = 2451545.5;
  int channels = 2, stokes = 2;
  // Per setup (ids 1, 2, ...), per IF: absolute frequency and channel width, Hz.
  std::vector<std::vector<std::pair<double, double>>> setups{{{1.0e9, 1.0e6}, {1.1e9, 1.0e6}}};
  std::vector<std::pair<std::string, int>> sources{{"A", 1}};
  int ifluxValues = -1;   // values of the per-IF flux column; -1: the IF count
  std::vector<std::pair<std::string, int>> antennas{{"P", 1}, {"Q", 2}};
  std::vector<Rec> recs;
  std::vector<ImRow> im;
  int slMJD0 = -1;   // -1: no scan list
  std::vector<AUVXSkanListItem> scans;

  // Taken from the first setup, so setups must not be empty.
  int IFs() const { return (int)setups[0].size(); }
};

// Gives each cell its own number: base 0, IF 1, channel 1, Stokes 1 makes 111 with imaginary part
// -111.5. The extra -0.5 keeps the imaginary part from being zero at x = 0, where a change of sign
// would not show.
inline AUVXComplex value(const Rec& r, int k, int c, int s) {
  float x = r.base + 100.0f * k + 10.0f * c + s;
  return AUVXComplex(x, -x - 0.5, 1.0);
}

// The caller owns the returned tables and must delete them.
inline std::vector<AUVXTable*> tablesOf(const Recipe& s) {
  using zidtest::makeTable;
  std::vector<AUVXTable*> out;
  const int n = s.IFs();
  const std::string nd = std::to_string(n);
  // The repeat count comes before the type letter, so two IFs give "2D", "2E" and "2J". The
  // temporary strings behind c_str() live until the end of this whole statement, long enough for
  // the call.
  auto fq = makeTable("FQ", {{"FREQID", "", "1J"}, {"BANDFREQ", "HZ", (nd + "D").c_str()},
                             {"CH_WIDTH", "HZ", (nd + "E").c_str()}, {"TOTAL_BANDWIDTH", "HZ", (nd + "E").c_str()},
                             {"SIDEBAND", "", (nd + "J").c_str()}},
                      (int)s.setups.size(), 0);
  for (int r = 0; r < (int)s.setups.size(); ++r) {
    fq->SetNumber(r, 0, 0, r + 1);
    for (int k = 0; k < n; ++k) {
      // Frequencies are stored as offsets from the first IF of the first setup, which writeRecipe
      // puts in the header as freq0: 1.1e9 becomes 1.0e8.
      fq->SetNumber(r, 1, k, s.setups[(size_t)r][(size_t)k].first - s.setups[0][0].first);
      fq->SetNumber(r, 2, k, s.setups[(size_t)r][(size_t)k].second);
      fq->SetNumber(r, 3, k, s.setups[(size_t)r][(size_t)k].second * s.channels);
      fq->SetNumber(r, 4, k, 1);
    }
  }
  out.push_back(fq.release());
  // May differ from the IF count on purpose, giving a source table whose flux column does not fit
  // the file's IFs.
  const int fl = s.ifluxValues < 0 ? n : s.ifluxValues;
  const std::string fls = std::to_string(fl) + "E";
  auto su = makeTable("SU", {{"ID. NO.", "", "1J"}, {"SOURCE", "", "16A"}, {"IFLUX", "JY", fls.c_str()},
                             {"RAEPO", "DEGREES", "1D"}, {"DECEPO", "DEGREES", "1D"}},
                      (int)s.sources.size(), 0);
  for (int r = 0; r < (int)s.sources.size(); ++r) {
    su->SetNumber(r, 0, 0, s.sources[(size_t)r].second);
    su->SetText(r, 1, s.sources[(size_t)r].first.c_str());
    // The flux tells source and element apart: source number 2 gets 20, 21 and so on.
    for (int k = 0; k < fl; ++k) su->SetNumber(r, 2, k, 10 * s.sources[(size_t)r].second + k);
    su->SetNumber(r, 3, 0, 15.0 * r);
    su->SetNumber(r, 4, 0, 40.0);
  }
  out.push_back(su.release());
  auto an = makeTable("AN", {{"ANNAME", "", "8A"}, {"STABXYZ", "METERS", "3D"}, {"NOSTA", "", "1J"}},
                      (int)s.antennas.size(), 0);
  for (int r = 0; r < (int)s.antennas.size(); ++r) {
    an->SetText(r, 0, s.antennas[(size_t)r].first.c_str());
    for (int k = 0; k < 3; ++k) an->SetNumber(r, 1, k, 1000.0 * (r + 1) + k);
    an->SetNumber(r, 2, 0, s.antennas[(size_t)r].second);
  }
  out.push_back(an.release());
  if (!s.im.empty()) {
    auto im = makeTable("IM", {{"TIME", "DAYS", "1D"}, {"TIME_INTERVAL", "DAYS", "1E"}, {"SOURCE_ID", "", "1J"},
                               {"ANTENNA_NO", "", "1J"}, {"DELAY", "SECONDS", "1D"}},
                        (int)s.im.size(), 0);
    for (int r = 0; r < (int)s.im.size(); ++r) {
      im->SetNumber(r, 0, 0, s.im[(size_t)r].time);
      im->SetNumber(r, 1, 0, s.im[(size_t)r].interval);
      im->SetNumber(r, 2, 0, s.im[(size_t)r].source);
      im->SetNumber(r, 3, 0, s.im[(size_t)r].antenna);
      // The delay grows with the row, so a row can be recognised after merging and renumbering.
      im->SetNumber(r, 4, 0, 1e-9 * r);
    }
    out.push_back(im.release());
  }
  if (s.slMJD0 >= 0) {
    AUVXSkanList sl;
    for (const auto& it : s.scans) sl.Add(it);
    sl.SetStartMJD(s.slMJD0);
    sl.SetSolutionInterval(2.0);
    out.push_back(sl.ToZIDTable());
  }
  return out;
}

// Returns false at the first step that fails, possibly leaving a partly written file at path.
inline bool writeRecipe(const std::string& path, const Recipe& s) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 1)) return false;
  AUVXHeader h = zidtest::makeHeader({s.stokes, s.IFs(), s.channels, (int)s.recs.size()});
  h.info.obsDate = s.jd;
  h.freq0 = s.setups[0][0].first;
  if (!f.Write(h)) return false;
  AUVXVisibility vis(s.IFs(), s.channels, s.stokes);
  for (int n = 0; n < (int)s.recs.size(); ++n) {
    const Rec& r = s.recs[(size_t)n];
    AUVXGroup g;
    // The group's fields are narrow: setup and antenna numbers must stay within 127, source
    // numbers within 32767.
    g.fqSel = (int8_t)r.fq;
    g.source = (int16_t)r.src;
    g.U = r.u;
    g.V = r.v;
    g.W = r.w;
    g.time = r.t;
    g.ant1 = (int8_t)r.a1;
    g.ant2 = (int8_t)r.a2;
    // The visibility is indexed channel first and value() IF first, so k and c change places
    // between the two.
    for (int k = 0; k < s.IFs(); ++k)
      for (int c = 0; c < s.channels; ++c)
        for (int st = 0; st < s.stokes; ++st) vis(c, k, st) = value(r, k, c, st);
    // The visibility follows its group directly, with no seek between them; readAllRecords relies
    // on the same order.
    if (!f.SeekUVGroup(n) || !g.store(f) || !vis.store(f)) return false;
  }
  for (AUVXTable* t : tablesOf(s)) {
    f.AddTable(*t);
    delete t;
  }
  return !f.Failed() && f.Close();
}

// One record of an open file.
struct Read {
  AUVXGroup g;
  std::unique_ptr<AUVXVisibility> vis;
};

// Stops at the first record that cannot be read and returns those before it, so compare the size
// with the expected count before indexing.
inline std::vector<Read> readAllRecords(AUVXFile& f) {
  std::vector<Read> out;
  for (int n = 0; n < f.count(); ++n) {
    Read r;
    r.vis = std::make_unique<AUVXVisibility>(f);
    if (!f.SeekUVGroup(n) || !r.g.load(f) || !r.vis->load(f)) break;
    // Moved, because the unique_ptr inside cannot be copied.
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace jtest
