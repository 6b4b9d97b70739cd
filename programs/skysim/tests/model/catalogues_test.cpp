// The telescope and source catalogues: their lines, what is skipped, the written file and the entry checks.
#include <fstream>
#include <iterator>

#include <foundation/AFile.h>

#include "model/Catalogues.h"
#include "skysim_test_util.h"

namespace model_catalogues_test {

using namespace skysim;
using namespace skysimtest;

namespace {

// Runs the reader over text held in memory. The count that ReadTelescopes returns is dropped, so
// the tests judge a reading by the list alone.
AMTlscInfoArray ReadTelescopeText(const std::string& text) {
  AMemFile f(text);
  AMTlscInfoArray list;
  ReadTelescopes(f, list);
  return list;
}

// Binary mode keeps the CR LF pairs, which the write test searches for. A file that can't be
// opened gives an empty string.
std::string FileText(const CString& path) {
  std::ifstream in(path.GetString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(Catalogues, TelescopeLineReadsAndIsWrittenAtItsSortedPosition) {
  // The two entries differ on purpose: one is split by blanks and ends in CR LF, the other by tabs
  // and ends in LF alone. The comment and the empty line before them must add nothing.
  AMTlscInfoArray list = ReadTelescopeText(
      "; comment\r\n\r\n3 AB Alpha 1000 2000 3000 25 0 360 0 85 0\r\n"
      "1\tZZ Zeta\t7000\t0.1\t51.6\t30\t45\t2461388.5\t0\t0\t1\n");
  ASSERT_EQ(list.count(), 2);
  const AMTlscInfoItem& a = list(0);
  EXPECT_EQ(a.name, "Alpha");
  EXPECT_EQ(a.idName, "AB");
  // The last field of a line is the inverse of ground: Alpha's 0 reads as ground 1, Zeta's 1 as
  // ground 0.
  EXPECT_EQ(a.ground, 1);
  EXPECT_EQ(a.mark, 0);
  double want[8] = {1000, 2000, 3000, 25, 0, 360, 0, 85};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(a.par[k], want[k]);
  EXPECT_EQ(list(1).ground, 0);
  // The sequence number isn't kept from the input. It is the index passed in plus one, so the line
  // read as 3 is written as 1. ID name and name share one tab field, with a blank between them.
  EXPECT_EQ(TelescopeLine(a, 0), "1\tAB Alpha\t1000\t2000\t3000\t25\t0\t360\t0\t85\t0");
  EXPECT_EQ(TelescopeLine(list(1), 1).Right(2), "\t1");
}

TEST(Catalogues, LinesWithoutAllFieldsAreSkipped) {
  // Each line is the same valid entry with one defect, so a count of 0 can be put down to that
  // defect.
  const char* bad[] = {
      "3 AB Alpha 1000 2000 3000 25 0 360 0 85",         // no kind
      "3 AB Alpha 1000 2000 3000 25 0 360 0 x85 0",      // a number that does not convert
      "x AB Alpha 1000 2000 3000 25 0 360 0 85 0",       // no sequence number
      ";3 AB Alpha 1000 2000 3000 25 0 360 0 85 0",      // comment
  };
  for (const char* line : bad) EXPECT_EQ(ReadTelescopeText(std::string(line) + "\n").count(), 0) << line;
  // A long ID name is cut to four characters, a name to 127, a line to 127 characters.
  AMTlscInfoArray cut = ReadTelescopeText("1 ABCDEFG " + std::string(110, 'n') + " 1 2 3 4 5 6 7 8 0\n");
  // The sequence number, ID name and long name take 10 + 110 = 120 characters. Of the nine numbers
  // only 1, 2 and 3 fit into the remaining seven, so the entry is incomplete and skipped.
  EXPECT_EQ(cut.count(), 0);  // the line's fields lie beyond its 127 characters
  cut = ReadTelescopeText("1 ABCDEFG Name 1 2 3 4 5 6 7 8 0\n");
  ASSERT_EQ(cut.count(), 1);
  EXPECT_EQ(cut(0).idName, "ABCD");
}

TEST(Catalogues, WrittenCatalogueReadsBackAndReplacesTheFile) {
  CString folder = CString(testing::TempDir().c_str()) + "skysim_cat/";
  // Leftovers of an earlier run would upset the count of files at the end of the test.
  std::filesystem::remove_all(folder.GetString());
  std::filesystem::create_directories(folder.GetString());
  CString path = folder + "Telescopes.dat";
  // The stream is a temporary and closes at the end of this statement, so the old contents are on
  // disk before the catalogue is written over them.
  std::ofstream(path.GetString()) << "old contents\n";

  AMTlscInfoArray list;
  AMTlscInfoItem t;
  t.name = "Beta";
  t.idName = "BE";
  t.par[0] = 4033947.12345678;
  list.Add(t);
  AMTlscInfoItem o = Orbiter();
  list.Add(o);
  ASSERT_EQ(WriteTelescopes(path, list), 1);
  std::string text = FileText(path);
  // The file starts with the first entry, so the old contents were replaced and not appended to.
  EXPECT_EQ(text.substr(0, 8), "1\tBE Bet");
  EXPECT_NE(text.find("\r\n2\tRO Orbiter\t"), std::string::npos);
  AMTlscInfoArray back = ReadTelescopeText(text);
  ASSERT_EQ(back.count(), 2);
  // Exact comparison works because 4033947.12345678 has 7 + 8 = 15 significant digits, which a
  // double carries through text unchanged.
  EXPECT_EQ(back(0).par[0], 4033947.12345678);  // 15 digits
  EXPECT_EQ(back(1).ground, 0);
  // The catalogue must be the only file in the folder: writing leaves no helper file beside it.
  EXPECT_EQ(FilesIn(folder).size(), 1u);

  // A missing folder is not created; the write reports 0.
  EXPECT_EQ(WriteTelescopes(folder + "missing/Telescopes.dat", list), 0);
}

TEST(Catalogues, SourceLinesGiveNamesAndPositions) {
  // Two lines must drop out besides the comment: one has three fields where four are needed, the
  // other has letters inside its right ascension.
  AMemFile f(std::string("; sources\r\n3C273 J1229+0203 12:29:06.70 02:03:08.6\r\n"
                         "3C279 J1256-0547 12:56:11.17 -05:47:21.5\n"
                         "short line only\n"
                         "bad pos 12:aa:00 01:00:00\n") +
             std::string(70, 'x') + " second 1:00:00 2:00:00\n");
  AObjArray<AMSourceInfoItem> list;
  EXPECT_EQ(ReadSources(f, list), 3);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list(0).name, "3C273");
  EXPECT_EQ(list(0).name2, "J1229+0203");
  // Right ascension is held in seconds of time and declination in seconds of arc: 12:29:06.70
  // gives 44946.7 and 02:03:08.6 gives 7388.6.
  EXPECT_NEAR(list(0).ra, 12 * 3600 + 29 * 60 + 6.70, 1e-9);
  EXPECT_NEAR(list(0).dec, 2 * 3600 + 3 * 60 + 8.6, 1e-9);
  // The sign covers the whole value, not just the degrees: -05:47:21.5 gives -20841.5.
  EXPECT_NEAR(list(1).dec, -(5 * 3600 + 47 * 60 + 21.5), 1e-9);
  // The name of 70 characters is cut to 63, and the fields after it are still found.
  EXPECT_EQ(list(2).name.GetLength(), 63);
}

TEST(Catalogues, FixtureCataloguesRead) {
  AStreamFile t;
  ASSERT_TRUE(t.Open(SUITE_TESTDATA "/skysim/Telescopes.dat", "rb", 4096));
  AMTlscInfoArray list;
  EXPECT_EQ(ReadTelescopes(t, list), 9);
  int ground = 0;
  // ground is 0 or 1, so the sum counts the ground telescopes; one of the nine entries is an
  // orbiter.
  for (int i = 0; i < list.count(); ++i) ground += list(i).ground;
  EXPECT_EQ(ground, 8);
  AStreamFile s;
  ASSERT_TRUE(s.Open(SUITE_TESTDATA "/skysim/Sources.dat", "rb", 4096));
  AObjArray<AMSourceInfoItem> sources;
  EXPECT_EQ(ReadSources(s, sources), 5);
}

TEST(Catalogues, EntryChecksInOrder) {
  // p4 to p7 are AZmin, AZmax, Zmin and Zmax of a ground entry; p0 and p1 are the semimajor axis
  // in km and the eccentricity of an orbiter. The pericentric distance is p0 * (1 - p1): 7200 and
  // 0.1 give 6480, which passes, while 7000 and 0.1 give 6300, which doesn't. focus is the number
  // of the edit at fault, or 0 where two values together are wrong.
  struct Case {
    const char* name;
    const char* id;
    int ground;
    double p0, p1, p4, p5, p6, p7;
    const char* message;  // empty: accepted
    int focus;
  } cases[] = {
      {"  ", "AB", 1, 0, 0, 0, 360, 0, 85, "Telescope name must be not empty.", 1000},
      {"Alpha", " ", 1, 0, 0, 0, 360, 0, 85, "Telescope ID name must be not empty.", 1001},
      {"Alpha", "AB", 1, 0, 0, 10, 5, 0, 85, "AZmin must be less than AZmax", 0},
      {"Alpha", "AB", 1, 0, 0, 0, 360, 50, 40, "Zmin must be less than Zmax", 0},
      {"Alpha", "AB", 1, 0, 0, 5, 5, 40, 40, "", 0},
      {"Orb", "RO", 0, -1, 0.1, 0, 0, 0, 0, "Invalid semimajor axis.", 1002},
      {"Orb", "RO", 0, 0, 0.1, 0, 0, 0, 0, "Pericentric distance of orbit is too low!", 0},
      {"Orb", "RO", 0, 7200, 0, 0, 0, 0, 0, "Invalid eccentrity.", 1003},
      {"Orb", "RO", 0, 7200, 1.01, 0, 0, 0, 0, "Invalid eccentrity.", 1003},
      {"Orb", "RO", 0, 1e9, 1, 0, 0, 0, 0, "Pericentric distance of orbit is too low!", 0},
      {"Orb", "RO", 0, 7000, 0.1, 0, 0, 0, 0, "Pericentric distance of orbit is too low!", 0},
      {"Orb", "RO", 0, 7200, 0.1, 0, 0, 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    AMTlscInfoItem t;
    t.name = c.name;
    t.idName = c.id;
    t.ground = c.ground;
    t.par[0] = c.p0;
    t.par[1] = c.p1;
    t.par[4] = c.p4;
    t.par[5] = c.p5;
    t.par[6] = c.p6;
    t.par[7] = c.p7;
    CString message;
    // No case expects -1, so a refusal that forgot to set focus would show.
    int focus = -1;
    int ok = CheckTlscEntry(t, message, focus);
    EXPECT_EQ(ok, *c.message ? 0 : 1) << c.message;
    if (*c.message) {
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(focus, c.focus) << c.message;
    }
  }
  AMTlscInfoItem t;
  t.name = " Big  Dish ";
  t.idName = "B D";
  t.par[5] = 360;
  t.par[7] = 85;
  CString m;
  int focus;
  EXPECT_EQ(CheckTlscEntry(t, m, focus), 1);
  // The check also rewrites the entry it is given: outer blanks go and each inner blank becomes an
  // underscore, so two blanks give two. A blank left inside a name would split it into two fields
  // when the catalogue is read.
  EXPECT_EQ(t.name, "Big__Dish");
  EXPECT_EQ(t.idName, "B_D");
}

}  // namespace model_catalogues_test
