// The UV-FITS export: flagged records, the rewritten GCOUNT, rebuilt tables, times, stop and
// history cards, read back by astropy and fitsverify.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "../../../basecore/tests/progress_spy.h"
#include "export/AUFWrite.h"
#include "imaging/AStopFlag.h"
#include "zid/AUVXFile.h"
#include "export_test_util.h"
#include "zid_sim.h"

namespace export_uvfits_write_test {

namespace {

// Lines "GROUPS n", "DATE k seconds-of-day", "EXT name rows", "NOSTA a b ...", "NXVIS first-last ...", "H text".
const char* kDump = R"(
import sys
from astropy.io import fits
h = fits.open(sys.argv[1])
g = h[0]
print("GROUPS", len(g.data))
for k in range(min(4, len(g.data))):
    d = g.data[k].par("DATE")
    print("DATE", k, "%.6f" % ((d - int(d)) * 86400.0))
for e in h[1:]:
    print("EXT", e.name, len(e.data))
    if e.name == "AIPS AN":
        print("NOSTA", *sorted(int(x) for x in e.data["NOSTA"]))
    if e.name == "AIPS NX":
        print("NXVIS", *("%d-%d" % (a, b) for a, b in zip(e.data["START VIS"], e.data["END VIS"])))
for line in g.header["HISTORY"]:
    print("H", line)
)";

struct Dump {
  std::map<std::string, std::string> lines;  // first word (and second for DATE/EXT) -> rest
  std::vector<std::string> history;
  std::string text;
};

Dump astropy(const TempDir& dir, const std::string& file) {
  std::string script = dir.path("dump.py"), out = dir.path("dump.txt");
  std::ofstream(script) << kDump;
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + file + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(out);
  Dump d;
  d.text = slurp(out);
  std::istringstream in(d.text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("H ", 0) == 0) {
      d.history.push_back(line.substr(2));
      continue;
    }
    std::istringstream w(line);
    std::string a, b, rest;
    w >> a;
    if (a == "DATE") w >> b, a += " " + b;
    std::getline(w, rest);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (a == "EXT") {
      size_t sp = rest.rfind(' ');
      a += " " + rest.substr(0, sp);
      rest = rest.substr(sp + 1);
    }
    d.lines[a] = rest;
  }
  return d;
}

// 100 records of one source; records 10 and 20 are flagged and hold the only baselines of
// antenna 7; records 2 and 3 lie at 20.346 s and 30.344 s.
zidsim::Observation hundred() {
  zidsim::Observation s;
  s.runs = {{1, 1, 100}};
  s.channels = 2;
  s.IFs = 2;
  s.stokes = {-1, -2};
  s.tweak = [](int n, AUVXGroup& g, AUVXVisibility&) {
    if (n == 10 || n == 20) g.flags = 1, g.ant2 = 7;
    if (n == 2) g.time = 20.346;
    if (n == 3) g.time = 30.344;
  };
  return s;
}

int exportFile(const std::string& zid, const std::string& out, const CString* history, int lines,
               int32_t* stop = nullptr, AUFWriteResult* res = nullptr, CProgressCtrl* bar = nullptr) {
  AUVXFile in;
  EXPECT_TRUE(in.Open(zid.c_str(), 0));
  AFWorkLink link;
  link.stop = stop;
  link.progress = bar;
  return AUFWriteUVFits(in, out.c_str(), history, lines, 0, link, res);
}

TEST(UvFitsWrite, FlaggedRecordsLeaveGroupsAntennasAndIndex) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.uvf");
  ASSERT_TRUE(zidsim::writeZID(zid, hundred()));
  CString history[2] = {"first", " "};
  AUFWriteResult res;
  ASSERT_EQ(exportFile(zid, out, history, 2, nullptr, &res), 1) << res.error.GetString();
  EXPECT_EQ(res.written, 98);

  // GCOUNT rewritten: the count ends at byte 29, "/" at byte 31.
  std::string bytes = slurp(out);
  size_t at = std::string::npos;
  for (size_t k = 0; k + 80 <= bytes.size() && k < 2880 * 4; k += 80)
    if (bytes.compare(k, 9, "GCOUNT  =") == 0) at = k;
  ASSERT_NE(at, std::string::npos);
  std::string card = bytes.substr(at, 80);
  EXPECT_EQ(card.substr(9, 21), std::string(19, ' ') + "98") << card;
  EXPECT_EQ(card[31], '/') << card;
  EXPECT_EQ(card.find_first_not_of(' ', 32), std::string::npos) << card;

  Dump d = astropy(dir, out);
  SCOPED_TRACE(d.text);
  EXPECT_EQ(d.lines["GROUPS"], "98");
  // Day fraction 0.5 of the observation date; 20.346 s -> 20.35 s, 30.344 s -> 30.34 s.
  EXPECT_NEAR(std::stod(d.lines["DATE 2"]), 43200 + 20.35, 1e-4);
  EXPECT_NEAR(std::stod(d.lines["DATE 3"]), 43200 + 30.34, 1e-4);
  EXPECT_EQ(d.lines["NOSTA"], "1 2 3 4 5 6");
  EXPECT_EQ(d.lines["EXT AIPS FQ"], "1");
  // The suite's index and source tables stay out without the check box.
  EXPECT_EQ(d.lines.count("EXT AIPS NX"), 0u);
  EXPECT_EQ(d.lines.count("EXT AIPS SU"), 0u);
}

TEST(UvFitsWrite, SaveSuAndNxWritesTheIndexOfTheWrittenGroups) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.uvf");
  zidsim::Observation s = hundred();
  s.runs = {{1, 1, 50}, {2, 1, 50}};
  ASSERT_TRUE(zidsim::writeZID(zid, s));
  AUVXFile in;
  ASSERT_TRUE(in.Open(zid.c_str(), 0));
  CString history[1] = {"x"};
  ASSERT_EQ(AUFWriteUVFits(in, out.c_str(), history, 1, 1, AFWorkLink()), 1);
  in.Close();
  Dump d = astropy(dir, out);
  SCOPED_TRACE(d.text);
  EXPECT_EQ(d.lines["EXT AIPS SU"], "2");
  EXPECT_EQ(d.lines["EXT AIPS NX"], "2");
  // The index of the 98 groups written: 48 of source 1 (records 10 and 20 flagged), then the 50 of source 2.
  EXPECT_EQ(d.lines["NXVIS"], "1-48 49-98");
}

// A long history line goes on as many cards as it needs; fitsverify checks the cards.
TEST(UvFitsWrite, LongHistoryContinues) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.uvf");
  ASSERT_TRUE(zidsim::writeZID(zid, hundred()));
  std::string longLine(150, 'x');
  for (size_t k = 0; k < longLine.size(); ++k) longLine[k] = (char)('a' + k % 26);
  CString history[2] = {"short", longLine.c_str()};
  ASSERT_EQ(exportFile(zid, out, history, 2), 1);
  Dump d = astropy(dir, out);
  SCOPED_TRACE(d.text);
  ASSERT_EQ(d.history.size(), 4u);
  std::string joined;
  for (size_t k = 1; k < 4; ++k) joined += d.history[k].substr(2);
  EXPECT_EQ(joined, longLine);
  if (haveFitsverify()) {
    Verified v = fitsverify(dir.path("verify.txt"), out);
    EXPECT_EQ(v.errors, 0) << v.text;
  }
}

// A stopped run leaves no file and an older output byte-identical.
TEST(UvFitsWrite, StopLeavesOlderFile) {
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.uvf");
  ASSERT_TRUE(zidsim::writeZID(zid, hundred()));
  std::ofstream(out) << "older file";
  int32_t stop = 1;
  CString history[1] = {"x"};
  EXPECT_EQ(exportFile(zid, out, history, 1, &stop), 0);
  EXPECT_EQ(slurp(out), "older file");
  int files = 0;
  for (const char* name : {"in.zid", "out.uvf"}) files += access(dir.path(name).c_str(), F_OK) == 0;
  EXPECT_EQ(files, 2);
  EXPECT_EQ(std::system(("test $(ls '" + dir.path("") + "' | wc -l) -eq 2").c_str()), 0);

  // Stopped when the bar passes half of the records: the same, before the last record.
  stop = 0;
  spy::Bar bar;
  bar.onMessage = [&](const spy::Message& m) {
    if (m.msg == PBM_SETPOS && m.wp >= 50) RaiseStop(&stop);
  };
  EXPECT_EQ(exportFile(zid, out, history, 1, &stop, nullptr, &bar), 0);
  std::vector<int> at = bar.positions();
  ASSERT_FALSE(at.empty());
  EXPECT_GE(at.back(), 50);
  EXPECT_LT(at.back(), 100);
  EXPECT_EQ(slurp(out), "older file");
  EXPECT_EQ(std::system(("test $(ls '" + dir.path("") + "' | wc -l) -eq 2").c_str()), 0);
}

// r = 100 t + 0.5, then down when r is not negative, else up.
TEST(UvFitsWrite, TimeRoundsToHundredths) {
  struct Case {
    double seconds, want;
  } cases[] = {{12.346, 12.35}, {12.344, 12.34}, {-12.346, -12.34}, {0.005, 0.01}};
  for (const Case& c : cases)
    EXPECT_NEAR((AUFGroupTime(2460000.5, c.seconds) - 0.5) * 86400.0, c.want, 1e-7) << c.seconds;
}

}  // namespace

}  // namespace export_uvfits_write_test
