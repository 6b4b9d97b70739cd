// The names of a project's work files and maps, and the titles of its maps.
#include "iterimage_test_util.h"

namespace project_names_test {

using namespace itertest;

namespace {

// A separator goes between folder and prefix only when the folder does not already end in one, and
// a backslash counts as one. "/w" and "/w/" therefore both give "/w/P", while an empty folder
// gives the bare prefix with no slash in front.
TEST(WorkNames, WorkFilesAreTheBasePathAndTheirSuffix) {
  struct Case {
    const char* folder;
    const char* base;
  } cases[] = {{"/w", "/w/P"}, {"/w/", "/w/P"}, {"D:\\w\\", "D:\\w\\P"}, {"", "P"}};
  for (const Case& c : cases) {
    ZorFFProject p;
    p.workFolder = c.folder;
    p.prefix = "P";
    const std::string b = c.base;
    EXPECT_EQ(p.BasePath().str(), b) << c.folder;
    EXPECT_EQ(p.InitialZIDName().str(), b + "_I.zid");
    EXPECT_EQ(p.CorrectedZIDName().str(), b + "_C.zid");
    EXPECT_EQ(p.ModelZIDName().str(), b + "_M.zid");
    EXPECT_EQ(p.ResidualZIDName().str(), b + "_R.zid");
    EXPECT_EQ(p.GainFileName().str(), b + "_gain.gnd");
    EXPECT_EQ(p.GainDataName(12).str(), b + "_sub_g12.gdt");
    EXPECT_EQ(p.LogName().str(), b + "_log.log");
    EXPECT_EQ(p.SelfCalLogName().str(), b + "_sglog.log");
    EXPECT_EQ(p.GainTableName().str(), b + "_ynt.dat");
  }
}

// The FQ-ID argument is a selector counted from 0 and is printed plus one, while the group is
// printed as it stands: selector 1 and group 1 give FID2 and FGRP1.
TEST(WorkNames, MapNamesAndTitlesOfAWorkItem) {
  TempDir dir;
  const std::string zid = dir.path("in.zid");
  ASSERT_TRUE(zidsim::writeZID(zid, threeSources()));
  ZorFFProject p;
  ASSERT_TRUE(buildProject(p, zid, "/w", "P"));
  ASSERT_EQ(p.params(0).Name().str(), "3C 84");
  ASSERT_EQ(p.params.mixes(1).asShortString().str(), "LL");

  // Source 3C 84 and two blanks, combination LL, FQ-ID selector 1 (FQ ID 2), group 1.
  EXPECT_EQ(p.MapName(0, 1, 1, 1, 0).str(), "/w/P^3C 84^LL^FID2^FGRP1^DM.exm");
  EXPECT_EQ(p.ItemTitle(0, 1, 1, 1).str(), "3C 84^LL^Freq. ID 2^Freq. group 1");
  struct Kind {
    int kind;
    const char* suffix;
    const char* title;
  } kinds[] = {{0, "^DM.exm", "Dirty Map"},
               {1, "^BM.exm", "Beam Map"},
               {2, "^MM.exm", "CLEAN Model Map"},
               {3, "^RM.exm", "CLEAN Residual Map"},
               {4, "^CM.exm", "CLEAN Component Map"},
               {5, "^TMM.exm", "Total CLEAN Model Map"},
               {6, "^RESM.exm", "Result CLEAN Map"},
               {7, "^TCM.exm", "CLEAN Total component Map"},
               {8, "^SZCM.exm", ""},
               {9, "", ""},
               {-1, "", ""}};
  // Kind 8 has a file suffix but no title, and 9 and -1 have neither. The title keeps its last
  // caret even then.
  for (const Kind& k : kinds) {
    EXPECT_EQ(p.MapName(2, 0, 0, 0, k.kind).str(), std::string("/w/P^SRC-3^RR^FID1^FGRP0") + k.suffix) << k.kind;
    EXPECT_EQ(p.MapTitle(2, 0, 0, 0, k.kind).str(), std::string("SRC-3^RR^Freq. ID 1^Freq. group 0^") + k.title);
  }
  EXPECT_EQ(p.MapName(3, 0, 0, 0, 0).str(), "") << "no such source";
  EXPECT_EQ(p.MapName(0, 2, 0, 0, 0).str(), "") << "no such combination";

  // Names from the "SU" table that are not fit for a file name.
  struct Unsafe {
    const char* name;
    // Each character unfit for a file name becomes one underscore, and so does a pair of dots:
    // "a/../b" turns into "a", three underscores, "b". The caret is replaced too, since it
    // separates the parts of a map name.
    const char* part;
  } unsafe[] = {{"a/../b", "a___b"}, {"..", "_"}, {"x:y*z?\"<>|^", "x_y_z______"}, {"c\\d\te", "c_d_e"}};
  for (const Unsafe& u : unsafe) {
    std::snprintf(p.params(0).source.name, sizeof(p.params(0).source.name), "%s", u.name);
    const std::string map = p.MapName(0, 0, 0, 0, 0).str();
    EXPECT_EQ(map, std::string("/w/P^") + u.part + "^RR^FID1^FGRP0^DM.exm") << u.name;
    // Normalising resolves any dots left in the path, so a name that led out of the work folder
    // would show another parent here.
    EXPECT_EQ(std::filesystem::path(map).lexically_normal().parent_path(), "/w") << u.name;
    // The title keeps the name unchanged; the replacement applies to file names only.
    EXPECT_EQ(p.ItemTitle(0, 0, 0, 0).str(), std::string(u.name) + "^RR^Freq. ID 1^Freq. group 0");
  }
}

}  // namespace

}  // namespace project_names_test
