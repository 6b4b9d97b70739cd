// The exports of a ZID file, whatever made it, read by independent readers: the file exported as UV-FITS
// (source and index tables kept) and as FITS-IDI, both checked by fitsverify, read by astropy and by
// casacore's converters (scripts of export/check_exports.py against the file's lists and records), and the
// UV-FITS export imported again and compared with the file.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <platcore/uihooks.h>

#include "casacore_read.h"
#include "export/AUFWrite.h"
#include "export/AUVXtoIDI.h"
#include "export_test_util.h"
#include "import_test_util.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/TableColumns.h"

namespace exportorigins {

// The file's lists as the suite reads them.
struct Lists {
  AUVXHeader header;
  AUVXSources sources;
  AUVXAntenns antennas;
  AUVXFqTbl setups;
  // True only when the file opened, its SU and AN tables were present and read, and at least one
  // frequency setup was found. The early returns leave it false, and Dump and ExpectRoundTrip test
  // it before they use the other members.
  bool ok = false;

  explicit Lists(const std::string& path) {
    AUVXFile f;
    if (!f.Open(path.c_str(), 0)) return;
    header = AUVXHeader(f);
    std::unique_ptr<AUVXTable> su(f.GetTable("SU")), an(f.GetTable("AN"));
    if (!su || !an || !sources.Init(*su) || !antennas.Init(*an)) return;
    setups.Init(f);
    ok = setups.GetFreqSels() > 0;
  }
};

// Seventeen significant digits bring a double back unchanged when the text is parsed, so 0.1 goes
// out as 0.10000000000000001. The longest such text, with sign, point and exponent, is 24
// characters and fits the buffer.
inline std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

inline std::string quoted(const CString& s) {
  std::string q = "\"";
  for (char c : s.str()) q += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return q + "\"";
}

// The lists as JSON, and every record (flags, antennas, source, setup, time, u, v, w, values) as
// little-endian binary for numpy.
inline bool Dump(const std::string& zid, const std::string& json, const std::string& records) {
  // Unreadable lists end the call before either output file is touched; unreadable records end it
  // after the JSON has been written.
  Lists l(zid);
  if (!l.ok) return false;
  const AUVXHeader& h = l.header;
  std::ostringstream j;
  j << "{\"obsDate\": " << number(h.info.obsDate) << ", \"epoch\": " << number(h.info.epoch)
    << ", \"freq0\": " << number(h.freq0) << ", \"IFs\": " << h.IFs << ", \"channels\": " << h.channels
    << ", \"stokes\": [";
  for (int k = 0; k < h.stokes.nStokes; ++k) j << (k ? ", " : "") << h.stokes.codes[k];
  j << "],\n \"sources\": [";
  for (int k = 0; k < l.sources.count(); ++k) {
    const AUVXSourceItem& s = l.sources(k);
    j << (k ? ",\n  " : "") << "{\"id\": " << s.ID << ", \"name\": " << quoted(s.Name())
      << ", \"epoch\": " << number(s.epoch) << ", \"raepo\": " << number(s.RAEpo) << ", \"decepo\": "
      << number(s.DECEpo) << ", \"raapp\": " << number(s.RAApp) << ", \"decapp\": " << number(s.DECApp) << "}";
  }
  j << "],\n \"right\": " << (l.antennas.IsRight() ? "true" : "false") << ", \"antennas\": [";
  for (int k = 0; k < l.antennas.count(); ++k) {
    const AUVXTlscItem& a = l.antennas(k);
    j << (k ? ",\n  " : "") << "{\"name\": " << quoted(a.Name()) << ", \"number\": " << a.number << ", \"xyz\": ["
      << number(a.XYZ[0]) << ", " << number(a.XYZ[1]) << ", " << number(a.XYZ[2]) << "]}";
  }
  j << "],\n \"setups\": [";
  for (int r = 0; r < l.setups.GetFreqSels(); ++r) {
    j << (r ? ",\n  " : "") << "{\"id\": " << l.setups.GetFreqSelID(r) << ", \"start\": [";
    for (int i = 0; i < l.setups.GetIFs(); ++i) j << (i ? ", " : "") << number(l.setups.GetStartIFFq(i, r));
    j << "], \"step\": [";
    for (int i = 0; i < l.setups.GetIFs(); ++i) j << (i ? ", " : "") << number(l.setups.GetDeltaIFFq(i, r));
    j << "]}";
  }
  j << "]}\n";
  std::ofstream(json) << j.str();

  importtest::Records recs(zid);
  if (!recs.ok) return false;
  std::ofstream out(records, std::ios::binary);
  for (size_t k = 0; k < recs.groups.size(); ++k) {
    const AUVXGroup& g = recs.groups[k];
    // The fields are copied to fixed types and written one by one, so neither the layout nor the
    // padding of AUVXGroup reaches the file. A record starts with 5*4 + 8 + 3*4 = 40 bytes, and
    // each value adds 12 (re, im, weight): 8 values make 40 + 96 = 136 bytes. A reader must use
    // the same order and widths.
    const int32_t ints[5] = {g.flags, g.ant1, g.ant2, g.source, g.fqSel};
    const double t = g.time;
    const float uvw[3] = {g.U, g.V, g.W};
    out.write((const char*)ints, sizeof ints);
    out.write((const char*)&t, sizeof t);
    out.write((const char*)uvw, sizeof uvw);
    out.write((const char*)recs.values[k].lpArray(), (std::streamsize)recs.values[k].count() * 12);
  }
  return (bool)out;
}

// Lines "NAME value" of a script's output; the FAIL lines apart.
struct ScriptOut {
  std::vector<std::string> fails, figures;
  std::string text;
  int status = -1;
};

inline ScriptOut RunChecks(const std::string& folder, const std::vector<std::string>& args) {
  ScriptOut r;
  std::string cmd = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/mapworks/tests/export/check_exports.py'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  const std::string out = folder + "/checks.txt";
  // Standard error goes to the same file, so a Python traceback ends up in text and in the failure
  // message of CheckExports.
  r.status = std::system((cmd + " > '" + out + "' 2>&1").c_str());
  r.text = slurp(out);
  std::istringstream in(r.text);
  for (std::string line; std::getline(in, line);) {
    // The prefix is cut off: "FAIL u differs" is kept as "u differs". Lines with neither prefix
    // stay only in text.
    if (line.rfind("FAIL ", 0) == 0) r.fails.push_back(line.substr(5));
    if (line.rfind("FIG ", 0) == 0) r.figures.push_back(line.substr(4));
  }
  return r;
}

// The import of the UV-FITS export gives back the file's lists and records: the importer orders each
// baseline's antennas (a swapped one has its (u, v, w) and imaginary parts negated) and flags values of
// 0 + 0i by negating their weights; stations come back right-handed.
inline void ExpectRoundTrip(const std::string& zid, const std::string& uvf, const std::string& back) {
  importtest::Import imp(uvf, back);
  // A failed ASSERT leaves only this function, so CheckExports still goes on to the Python checks.
  ASSERT_EQ(imp.opened, 1);
  ASSERT_EQ(imp.Run(), 1) << (imp.asked.empty() ? "" : imp.asked[0]);
  Lists a(zid), b(back);
  ASSERT_TRUE(a.ok && b.ok);
  ASSERT_EQ(b.sources.count(), a.sources.count());
  for (int k = 0; k < a.sources.count(); ++k) {
    const AUVXSourceItem &s = a.sources(k), &t = b.sources(k);
    EXPECT_EQ(t.ID, s.ID);
    EXPECT_EQ(t.Name().str(), s.Name().Left(16).str());
    // A source may hold only one of its two positions; the other is then expected to be filled
    // from it. The test is on the pair: with RAApp = 0 and DECApp = 0 the epoch position is
    // expected, but RAApp = 0 with DECApp = 22 counts as a position and stays.
    EXPECT_EQ(t.RAApp, s.RAApp != 0 || s.DECApp != 0 ? s.RAApp : s.RAEpo);
    EXPECT_EQ(t.DECApp, s.RAApp != 0 || s.DECApp != 0 ? s.DECApp : s.DECEpo);
    EXPECT_EQ(t.RAEpo, s.RAEpo != 0 || s.DECEpo != 0 ? s.RAEpo : s.RAApp);
    // Signs are ignored on both sides, and a source without an epoch is expected to take the
    // header's.
    EXPECT_EQ(std::fabs(t.epoch), s.epoch != 0 ? std::fabs(s.epoch) : (double)a.header.info.epoch);
  }
  // The importer keeps the antennas that some record uses.
  importtest::Records x(zid), y(back);
  ASSERT_TRUE(x.ok && y.ok);
  std::set<int> used;
  for (const AUVXGroup& g : x.groups) used.insert({g.ant1, g.ant2});
  EXPECT_TRUE(b.antennas.IsRight());
  EXPECT_EQ(b.antennas.count(), (int)used.size());
  for (int k = 0; k < a.antennas.count(); ++k) {
    const AUVXTlscItem& s = a.antennas(k);
    const int at = b.antennas.IndexForID(s.number);
    // Checked both ways: a used antenna must be found and an unused one must be absent.
    EXPECT_EQ(at >= 0, used.count(s.number) > 0) << s.number;
    if (at < 0) continue;
    const AUVXTlscItem& t = b.antennas(at);
    EXPECT_EQ(t.Name().str(), s.Name().Left(8).str());
    EXPECT_EQ(t.number, s.number);
    EXPECT_EQ(t.XYZ[0], s.XYZ[0]);
    // A left-handed list comes back with Y negated: -120 becomes 120, while X and Z stay as they
    // are.
    EXPECT_EQ(t.XYZ[1], a.antennas.IsRight() ? s.XYZ[1] : -s.XYZ[1]);
    EXPECT_EQ(t.XYZ[2], s.XYZ[2]);
  }
  ASSERT_EQ(b.setups.GetFreqSels(), a.setups.GetFreqSels());
  for (int r = 0; r < a.setups.GetFreqSels(); ++r)
    for (int i = 0; i < a.setups.GetIFs(); ++i) {
      EXPECT_EQ(b.setups.GetFreqSelID(r), a.setups.GetFreqSelID(r));
      EXPECT_NEAR(b.setups.GetStartIFFq(i, r), a.setups.GetStartIFFq(i, r), 1e-6);
      EXPECT_EQ(b.setups.GetDeltaIFFq(i, r), a.setups.GetDeltaIFFq(i, r));
    }
  // Flagged records are left out of the export, so the n-th imported record belongs to the n-th
  // unflagged one. Flags 0, 1, 0 give kept = {0, 2}, and imported record 1 is compared with record
  // 2 of the file.
  std::vector<size_t> kept;
  for (size_t k = 0; k < x.groups.size(); ++k)
    if (x.groups[k].flags == 0) kept.push_back(k);
  ASSERT_EQ(y.groups.size(), kept.size());
  // Counts the records that differ and ends the loop at five, so that a systematic error does not
  // print messages for the whole file.
  int worst = 0;
  for (size_t n = 0; n < kept.size() && worst < 5; ++n) {
    const AUVXGroup &g = x.groups[kept[n]], &h = y.groups[n];
    // Baseline 7-3 with U = 10 may come back as 3-7 with U = -10. The antennas are compared as an
    // unordered pair, and sign carries the exchange to U, V, W and the imaginary parts.
    const bool swapped = g.ant1 > g.ant2;
    const float sign = swapped ? -1.0f : 1.0f;
    const bool same = h.U == sign * g.U && h.V == sign * g.V && h.W == sign * g.W && h.source == g.source &&
                      h.fqSel == g.fqSel && std::min(h.ant1, h.ant2) == std::min(g.ant1, g.ant2) &&
                      std::max(h.ant1, h.ant2) == std::max(g.ant1, g.ant2);
    EXPECT_TRUE(same) << "record " << kept[n];
    const AUVXVisibility &v = x.values[kept[n]], &w = y.values[n];
    // A different count makes this false at once, which keeps the loop from reading past the
    // shorter array.
    bool values = v.count() == w.count();
    for (int e = 0; values && e < v.count(); ++e) {
      const AUVXComplex &p = v.lpArray()[e], &q = w.lpArray()[e];
      // A value of exactly zero with weight 2 must come back with weight -2; one whose weight is
      // already 0 or negative keeps it.
      const bool empty = p.re == 0 && p.im == 0 && p.weight > 0;
      values = q.re == p.re && q.im == sign * p.im && q.weight == (empty ? -p.weight : p.weight);
    }
    EXPECT_TRUE(values) << "values of record " << kept[n];
    worst += !same || !values;
  }
}

// Every check on the exports of zid, written into folder; origin names the file in the figures printed.
inline void CheckExports(const std::string& zid, const std::string& folder, const std::string& origin) {
  SCOPED_TRACE(origin);
  const std::string uvf = folder + "/out.uvf", idi = folder + "/out.idifits";
  {
    // One open file serves both exports, and the block ends its life before the round trip opens
    // the same path again.
    AUVXFile in;
    ASSERT_TRUE(in.Open(zid.c_str(), 0));
    CString history[1] = {" EXPORT CHECK"};
    AUFWriteResult res;
    ASSERT_EQ(AUFWriteUVFits(in, uvf.c_str(), history, 1, 1, AFWorkLink(), &res), 1) << res.error.str();
    CString why;
    ASSERT_EQ(WriteIDIFile(in, idi.c_str(), AFWorkLink(), &why), 1) << why.str();
  }
  if (haveFitsverify()) {
    for (const std::string& file : {uvf, idi}) {
      Verified v = fitsverify(folder + "/verify.txt", file);
      EXPECT_EQ(v.errors, 0) << v.text;
      // Warnings are tolerated only in the kinds listed by knownWarning; a new kind fails the
      // check.
      for (const std::string& w : v.warningLines) EXPECT_TRUE(knownWarning(w)) << w;
      std::printf("%s: fitsverify of %s: %d errors, %d warnings\n", origin.c_str(), file.substr(folder.size() + 1).c_str(),
                  v.errors, v.warnings);
    }
  }
  ExpectRoundTrip(zid, uvf, folder + "/back.zid");

  // Skipping returns from here, after fitsverify and the round trip, so failures they found still
  // count.
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed: the exports are not read";
  const std::string json = folder + "/lists.json", records = folder + "/records.bin";
  ASSERT_TRUE(Dump(zid, json, records));
  std::vector<std::string> args = {json, records, uvf, idi};
  // Only the reason is noted here: without casacore the script still runs on the first four
  // arguments, and the skip is raised at the very end.
  std::string skip;
  if (!*MS_CONVERT) skip = "casacore-dev is not installed: the exports are not read through casacore";
  else if (std::system("/usr/bin/python3 -c 'import casacore.tables' >/dev/null 2>&1") != 0)
    skip = "python3-casacore is not installed: the exports are not read through casacore";
  for (const char* kind : {"uvfits", "idi"}) {
    if (!skip.empty()) break;
    const std::string ms = folder + "/" + kind + ".ms", log = folder + "/" + kind + ".log";
    // Leak detection is turned off for the converter process alone, since a leak report under
    // AddressSanitizer would make its exit status nonzero.
    const std::string cmd = std::string("env ASAN_OPTIONS=detect_leaks=0 '") + MS_CONVERT + "' " + kind + " '" +
                            (kind[0] == 'u' ? uvf : idi) + "' '" + ms + "' > '" + log + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(log);
    args.push_back(ms);
  }
  ScriptOut r = RunChecks(folder, args);
  EXPECT_EQ(r.status, 0) << r.text;
  for (const std::string& f : r.fails) ADD_FAILURE() << f;
  // At least one figure is required, so a script that ends quietly without measuring anything does
  // not pass.
  EXPECT_FALSE(r.figures.empty()) << r.text;
  for (const std::string& f : r.figures) std::printf("%s: %s\n", origin.c_str(), f.c_str());
  if (!skip.empty()) GTEST_SKIP() << skip;
}

}  // namespace exportorigins
