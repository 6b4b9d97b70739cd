#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <tuple>

#include <platcore/profile.h>

#include "fringe_sim.h"
#include "test_util.h"
#include "workspace/CorrscopeWorkspace.h"

namespace workspace_test {

using namespace corrscope;

namespace {

// Files with two sources (two runs) so that a source other than the first can be chosen.
std::string writeTwoSources(const TempDir& dir, const std::string& name) {
  zidsim::Observation o;
  o.IFs = 2;
  o.channels = 4;
  o.antennas = 3;
  o.runs = {{1, 1, 12}, {2, 1, 12}};
  std::string p = dir.path(name);
  EXPECT_TRUE(zidsim::writeZID(p, o));
  return p;
}

std::vector<std::string> strings(const std::vector<CString>& v) {
  std::vector<std::string> out;
  for (const CString& s : v) out.push_back(s.GetString());
  return out;
}

}  // namespace

TEST(CorrscopeWorkspace, RoundTripThroughTheProfile) {
  TempDir dir;
  std::string a = writeTwoSources(dir, "a.zid"), b = writeTwoSources(dir, "b.zid"), c = writeTwoSources(dir, "c.zid");
  const CString ini = dir.path("Corrscope.ini").c_str(), p = CorrscopeWorkspace::SectionPrefix();
  EXPECT_EQ(std::string(p.GetString()).rfind("CORRSCOPE_", 0), 0u);
  {
    CorrscopeWorkspace w;
    for (const std::string& f : {a, b, c}) ASSERT_TRUE(w.OpenZidFile(f.c_str()));
    ASSERT_TRUE(w.OpenZidFile(b.c_str()));  // already listed: not added twice
    ASSERT_TRUE(w.SelectSource(1));
    w.kinds.xType = 1;
    w.visKind = 3;
    EXPECT_EQ(w.ComboIndex(), 1);
    w.Save(ini, p);
  }
  char buf[512];
  GetPrivateProfileString(p + "-ZID", "zid0", "", buf, sizeof buf, ini);
  EXPECT_EQ(std::string(buf), a);  // the profile lists them oldest first
  CorrscopeWorkspace w;
  w.Load(ini, p);
  EXPECT_EQ(strings(w.ComboFiles()), (std::vector<std::string>{c, b, a}));  // the combo newest first
  EXPECT_EQ(std::string(w.CurrentFile().GetString()), b);
  EXPECT_EQ(w.CurrentSource(), 1);
  EXPECT_EQ(w.kinds.xType, 1);
  EXPECT_EQ(w.visKind, 3);
  EXPECT_NE(std::string(w.Title().GetString()).find(" - QelCorrscope (" + b + ")"), std::string::npos);

  // The file the program is started with comes in place of the current one, once in the list; one that does not
  // open is refused with its message and the profile's current file is opened.
  for (const auto& [start, ok, current] : {std::tuple{a, 1, a}, std::tuple{dir.path("new.zid"), 0, b}}) {
    if (!ok) std::remove(start.c_str());
    CorrscopeWorkspace s;
    EXPECT_EQ(s.Load(ini, p, start.c_str()), ok) << start;
    EXPECT_EQ(std::string(s.CurrentFile().GetString()), current);
    EXPECT_EQ(s.Files().size(), 3u);
    EXPECT_EQ(std::string(s.error.GetString()), ok ? "" : "Can`t open file: " + start);
  }

  // A deleted file drops out silently; a current file that is no longer listed falls back to the last
  // listed one and its first source.
  std::remove(b.c_str());
  CorrscopeWorkspace v;
  v.Load(ini, p);
  EXPECT_EQ(strings(v.Files()), (std::vector<std::string>{a, c}));
  EXPECT_EQ(std::string(v.CurrentFile().GetString()), c);
  EXPECT_EQ(v.CurrentSource(), 0);
}

TEST(CorrscopeWorkspace, OpenFailuresAndLetterCase) {
  TempDir dir;
  std::string a = writeTwoSources(dir, "a.zid");
  std::string upper = dir.path("A.zid");
  std::filesystem::copy_file(a, upper);
  CorrscopeWorkspace w;
  ASSERT_TRUE(w.OpenZidFile(a.c_str()));
  ASSERT_TRUE(w.OpenZidFile(upper.c_str()));
  EXPECT_EQ(w.Files().size(), 2u);
  std::string junk = dir.path("junk.zid");
  writeAll(junk, "not a ZID file");
  EXPECT_FALSE(w.OpenZidFile(junk.c_str()));
  EXPECT_EQ(std::string(w.error.GetString()), "Can`t open file: " + junk);
  EXPECT_EQ(std::string(w.CurrentFile().GetString()), upper);
  EXPECT_EQ(w.Files().size(), 2u);
  EXPECT_EQ(readAll(junk), "not a ZID file");  // the open never rewrites a file
}

TEST(CorrscopeWorkspace, FileWithoutTablesBecomesCurrentEmpty) {
  TempDir dir;
  std::string p = dir.path("bare.zid");
  ASSERT_TRUE(zidtest::writeSample(p, zidtest::Shape{1, 2, 4, 6}));
  CorrscopeWorkspace w;
  ASSERT_TRUE(w.OpenZidFile(p.c_str()));
  EXPECT_EQ(w.Sources().count(), 0);
  EXPECT_EQ(w.CurrentSource(), -1);
  EXPECT_EQ(w.Baselines().count(), 0);
}

// The first activation asks nothing; a later one after a change asks once.
TEST(CorrscopeWorkspace, FileWatch) {
  TempDir dir;
  std::string a = writeTwoSources(dir, "a.zid");
  CorrscopeWorkspace w;
  ASSERT_TRUE(w.OpenZidFile(a.c_str()));
  std::ofstream(a, std::ios::app) << "more";
  EXPECT_EQ(w.CheckCurrentFileChanged(), 0);  // first activation
  EXPECT_EQ(w.CheckCurrentFileChanged(), 1);
  EXPECT_EQ(w.CheckCurrentFileChanged(), 0);  // answered No: no second question for the same change
  std::ofstream(a, std::ios::app) << "x";
  EXPECT_EQ(w.CheckCurrentFileChanged(), 1);
}

}  // namespace workspace_test
