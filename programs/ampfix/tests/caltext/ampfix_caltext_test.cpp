// The calibration text: every refusal from its minimal line with its message, the free forms of a gain line,
// the checks of a whole text against the ZID file, INDEX columns laid out as IFs and polarisations, the
// reading of a file (line ends, long lines, the error box, stop), the series and the gain-curve functions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <foundation/AMemFile.h>
#include <platcore/UiScript.h>
#include <zid/AUVXAntenns.h>

#include "caltext/AmpfixCalText.h"

namespace caltext_ampfix_caltext_test {

namespace {

// Feeds lines; the result of the last one.
int Feed(AmpfixCalText& p, const std::vector<std::string>& lines) {
  // The result starts at 1, so an empty list counts as accepted, as the cases without preceding
  // lines need. A refusal before the last line does not show in the result, which is why callers
  // count the message boxes too.
  int r = 1;
  for (const std::string& l : lines) r = p.ParseLine(l.c_str());
  return r;
}

std::vector<std::string> Texts(const plat::UiScript& s) {
  std::vector<std::string> t;
  for (const auto& b : s.boxes()) t.push_back(b.text.str());
  return t;
}

// The smallest gain line the parser accepts. A TSYS header is refused until its antenna has a GAIN
// line, so the Tsys cases start from this one.
const std::string kEF = "GAIN EF ELEV DPFU=0.1,0.1 POLY=1";

// The return value and the box are separate expectations. "TSYS EF FT=0" is accepted (1) yet shows
// a box, while "BIF=2, EIF=1" is refused (0) without one, so neither can be derived from the
// other.
struct LineCase {
  std::vector<std::string> before;  // accepted without a box
  std::string line;
  int accepted;
  std::string box;  // "" for none
};

TEST(CalTextLines, EachLineIsAcceptedOrRefusedWithItsMessage) {
  // One IF and one polarisation, so a data line carries a single Tsys value after its day and
  // time.
  const std::vector<std::string> tsys1 = {kEF, "BIF=1,EIF=1,POLNO=1", "TSYS EF"};
  // Without POLNO both polarisations are expected: 4 IFs times 2 make 8 values, so 7 are too few
  // and 9 too many.
  const std::vector<std::string> tsys4 = {kEF, "BIF=1,EIF=4", "TSYS EF"};
  // POLNO=2 picks a single polarisation, so the same four IFs take 4 values instead of 8.
  const std::vector<std::string> tsys4p2 = {kEF, "BIF=1,EIF=4,POLNO=2", "TSYS EF"};
  // Ends with an accepted point at 10:00, against which the next line's time is compared: 10:00
  // again and 09:59 are refused, 10:00:01 is accepted.
  const std::vector<std::string> one = {kEF, "BIF=1,EIF=1,POLNO=1", "TSYS EF", "123 10:00 50"};
  // The comparison is exact, so the two spaces before "number" and the space before "!" belong to
  // the expected text.
  const std::string more = "TSYS number of IFs is more than 'INDEX' or 'EIF - BIF'  number of IFs !";
  const std::vector<LineCase> cases = {
      // Gain lines.
      {{}, "GAIN EF ELEV DPFU=0.0005,0.1 POLY=1", 0, "Illegal DPFU VALUES in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.1,12.5 POLY=1", 0, "Illegal DPFU VALUES in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.001,12 POLY=1", 1, ""},
      {{}, "GAIN EF ELEV DPFU=0.1,0.1 POLY=6", 0, "Illegal POLY VALUES in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.1,0.1 POLY=1,1e-25", 0, "Illegal POLY VALUES in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.1,0.1 POLY=0,-5,1e-20", 1, ""},
      {{}, "GAIN EF DPFU=0.1,0.1 POLY=1", 0, "Illegal Antenna Type in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.1,0.1", 0, "Illegal POLY in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.1,0.1 POLY=", 0, "Illegal POLY in Calibration File"},
      {{}, "GAIN EF ELEV DPFU 0.1,0.1 POLY=1", 0, "Illegal DPFU in Calibration File"},
      {{}, "GAIN EF ELEV DPFU=0.1 POLY=1", 0, "Illegal DPFU in Calibration File"},
      {{kEF}, "GAIN EF ALTAZ DPFU=0.2,0.2 POLY=1", 0,
       "Calibration file contains 2 GAIN parameter sets for EF ! \nDelete one of them"},
      // Tsys headers.
      {{kEF}, "TSYS WB FT=1.0", 0, "A GAIN for antenna WB\nis not available !"},
      {{kEF}, "TSYS FT=1.0 EF", 0, "A GAIN for antenna \nis not available !"},
      {{kEF, "TSYS EF"}, "TSYS EF", 0, "Antenna EF : TSYS data are not available !"},
      {{kEF}, "TSYS EF INDEX='R1' FT=1", 0, "Index must be a last parameter of TSYS"},
      {{kEF}, "TSYS EF FT=1 INDEX 'R1'", 0, "Bad index for antenna EF ! = is required"},
      {{kEF}, "TSYS EF FT 1", 1, "Illegal FT in Calibration File"},
      {{kEF}, "TSYS EF FT=Z", 1, "Illegal FT in in Calibration File"},
      {{kEF}, "TSYS EF FT=0", 1, "Illegal FT in in Calibration File"},
      {{kEF}, "TSYS EF TIMEOFF=ABC", 1, "Illegal TIMEOFF in in Calibration File"},
      {{kEF}, "tsys 'ef' ft=1.2 timeoff=30 /", 1, ""},
      {{kEF}, "TSYS EF TIMEOFF=30 FT=1.2", 1, ""},
      {{kEF}, "TSYS EF TIMEOFF=30", 1, ""},
      // Band and BDEFAULT lines.
      {{}, "BIF 1, EIF=2", 0, "Illegal BIF in Calibration File"},
      {{}, "BIF=1, EIF 2", 0, "Illegal EIF in Calibration File"},
      {{}, "BIF=1, EIF=2, POLNO 1", 0, "Illegal POLNO in Calibration File"},
      {{}, "BIF=2, EIF=1", 0, ""},
      {{}, "BIF=1, EIF=2, POLNO=3", 0, ""},
      {{}, "BIF=A, EIF=2", 0, ""},
      {{}, "bif = 1 , eif = 2 , polno = -1", 1, ""},
      {{}, "BDEFAULT=0", 0, "Illegal BDEFAULT in Calibration File"},
      {{}, "BDEFAULT = 1.5", 1, ""},
      // Data lines.
      {{"BIF=1,EIF=1,POLNO=1"}, "123 10:00 50", 0, "TSYS data line before a TSYS header"},
      {{kEF, "TSYS EF"}, "123 10:00 50", 0, "BIF or EIF parameter is not installed !"},
      {tsys1, "0 10:00 50", 0, "Illegal NUMBER of DAY in TSYS data !"},
      {tsys1, "367 10:00 50", 0, "Illegal NUMBER of DAY in TSYS data !"},
      {tsys1, "366 23:59.5 50", 1, ""},
      {tsys1, "1 10:00:30 50 ! a comment", 1, ""},
      {tsys1, "123 10 50", 0, "Illegal time in TSYS data !"},
      {tsys1, "123 10:00", 0, "Illegal time in TSYS data !"},
      {tsys1, "123 10:00 X5", 0, ""},
      {tsys1, "123 10:00 nan", 0, ""},
      {one, "123 10:00 51", 0, "Illegal time in TSYS data !"},
      {one, "123 09:59 51", 0, "Illegal time in TSYS data !"},
      {one, "123 10:00:01 51", 1, ""},
      {tsys4, "123 10:00 1 2 3 4 5 6 7 8", 1, ""},
      {tsys4, "123 10:00 1 2 3 4 5 6 7", 0, "Illegal Number of IFs in TSYS data !"},
      {tsys4, "123 10:00 1 2 3 4 5 6 7 8 9", 0, more},
      {tsys4p2, "123 10:00 1 2 3 4", 1, ""},
      {tsys4p2, "123 10:00 1 2 3", 0, "Illegal Number of IFs in TSYS data !"},
      {tsys4p2, "123 10:00 1 2 3 4 5", 0, more},
      {{kEF, "TSYS EF INDEX='R1:4','L1:4'"}, "123 10:00 40 50", 1, ""},
      {{kEF, "TSYS EF INDEX='R1:4','L1:4'"}, "123 10:00 40 50 60", 0, more},
      // Ignored lines.
      {{}, "! GAIN EF", 1, ""},
      {{}, "/", 1, ""},
      {{}, "   ", 1, ""},
      {{}, "FREQ=4000,9000", 1, ""},
  };
  for (const LineCase& c : cases) {
    // A new script and a new parser for each case, so neither boxes nor GAIN, BIF and TSYS state
    // carry over from the case before.
    plat::UiScript script;
    AmpfixCalText p;
    // Arguments are the number of IFs and of Stokes products. Four IFs leave room for EIF=4 and
    // for the INDEX ranges 1:4 in the table.
    p.Prepare(4, 4);
    // Fatal checks, because the line under test means nothing unless its preceding lines went in
    // quietly. The box count covers refusals with a message that the last line's result would
    // hide.
    ASSERT_EQ(Feed(p, c.before), 1) << c.line;
    ASSERT_EQ(script.boxCount(), 0) << c.line;
    EXPECT_EQ(p.ParseLine(c.line.c_str()), c.accepted) << c.line;
    const std::vector<std::string> boxes = Texts(script);
    // Whole lists are compared, so a missing box, a different text and an extra second box all
    // fail.
    EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box}) << c.line;
  }
}

TEST(CalTextLines, AGainLineGivesOneItemInEveryForm) {
  // The forms vary letter case, blanks around "=" and commas, the order of type, name and
  // keywords, tabs and quotes. The hyphen of 'E-F' must drop out, since the stored name is
  // expected to be EF.
  const std::vector<std::string> forms = {
      "gain ef elev dpfu=1.5,1.45 poly=0.9,1e-3,-2e-5",
      "  GAIN  EF  ELEV  DPFU = 1.5 , 1.45  POLY = 0.9 , 1E-3 , -2E-5 ",
      "GAIN ELEV EF POLY=0.9,1e-3,-2e-5 DPFU=1.5,1.45",
      "GAIN\t'E-F' ELEV DPFU=1.5,1.45\tPOLY=0.9,1e-3,-2e-5",
  };
  for (const std::string& f : forms) {
    plat::UiScript script;
    AmpfixCalText p;
    ASSERT_EQ(p.ParseLine(f.c_str()), 1) << f;
    ASSERT_EQ(p.m_items.count(), 1);
    // A gain line creates its item and an empty place for its Tsys series together; other tests
    // reach an antenna's series by the position of its GAIN line.
    ASSERT_EQ(p.m_series.count(), 1);
    const AmpfixTlscItem& it = p.m_items(0);
    EXPECT_STREQ(it.name, "EF") << f;
    EXPECT_EQ(it.type, kCurveElev);
    EXPECT_FLOAT_EQ(it.dpfu1, 1.5f);
    EXPECT_FLOAT_EQ(it.dpfu2, 1.45f);
    EXPECT_EQ(it.coef, (std::vector<float>{0.9f, 1e-3f, -2e-5f})) << f;
    EXPECT_EQ(it.nCoef, 3);
  }
  // Each type keyword; more than ten coefficients keep ten; a long name is cut to the field.
  const struct {
    const char* word;
    int type;
  } types[] = {{"ALTAZ", 2}, {"ELEV", 3}, {"EQUAT", 1}, {"GCNRAO", 4}, {"GCAREC", 5}};
  for (const auto& t : types) {
    AmpfixCalText p;
    // Eleven coefficients are given, so 0.5 is the one dropped. The others stay at 5 or below
    // because a POLY value of 6 is refused.
    ASSERT_EQ(p.ParseLine((std::string("GAIN ON ") + t.word + " DPFU=1,1 POLY=1,2,3,4,5,1,2,3,4,5,0.5").c_str()), 1);
    EXPECT_EQ(p.m_items(0).type, t.type);
    EXPECT_EQ(p.m_items(0).nCoef, 10);
  }
  AmpfixCalText p;
  ASSERT_EQ(p.ParseLine(("GAIN " + std::string(80, 'A') + " ELEV DPFU=1,1 POLY=1").c_str()), 1);
  // Of 80 letters 63 remain. Building the string from the field also relies on the shortened name
  // still ending in a null character.
  EXPECT_EQ(std::string(p.m_items(0).name), std::string(63, 'A'));
}

TEST(CalTextLines, DataLinesGiveTimesOnTheDayScaleAndValuesOverFT) {
  plat::UiScript script;
  AmpfixCalText p;
  p.Prepare(2, 4);
  // TIMEOFF is in seconds and is added to the times; FT divides the values. TIMEOFF stands before
  // FT here, the reverse of the usual order, and both must still take effect.
  ASSERT_EQ(Feed(p, {kEF, "BIF=1,EIF=2", "TSYS EF TIMEOFF=30 FT=2", "123 14:05.5 10 20 30 40", "123 14:06:30 2 4 6 8"}),
            1);
  const AmpfixBLArray& s = *p.m_series(0);
  ASSERT_EQ(s.count(), 2);
  EXPECT_EQ(s.nValues, 4);
  // 14:05.5 is 14 h 5 min 30 s, and the offset of 30 s makes it 14:06:00. Times are in days, so
  // the tolerance of 1e-9 is about 0.1 ms.
  EXPECT_NEAR(s(0)->time, 123 + 14 / 24.0 + 5.5 / 1440 + 30 / 86400.0, 1e-9);
  // The 60 s are the line's own 30 s plus the offset of 30 s, giving 14:07:00.
  EXPECT_NEAR(s(1)->time, 123 + 14 / 24.0 + 6 / 1440.0 + 60 / 86400.0, 1e-9);
  // Fourth value of the first line: 40 / 2 = 20. The next check is the first value of the second
  // line: 2 / 2 = 1.
  EXPECT_FLOAT_EQ((*s(0))(3), 20.0f);
  EXPECT_FLOAT_EQ((*s(1))(0), 1.0f);
  EXPECT_EQ(script.boxCount(), 0);
}

// ---- a whole text against the file

class CalTextFile : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* n : {"EF", "WB"}) {
      AUVXTlscItem a{};
      std::snprintf(a.name, sizeof a.name, "%-8s", n);  // padded as AN tables pad
      // Taken before the Add, so the count is still the number of earlier antennas: EF becomes 1
      // and WB becomes 2.
      a.number = antennas_.count() + 1;
      antennas_.Add(a);
    }
    // The parser is given the address of the fixture's table. The table is declared before the
    // parser and so is destroyed after it; keep that order.
    p_.m_antennas = &antennas_;
  }
  // The text's lines read (every one accepted) and checked; the boxes shown by the check.
  int Check(const std::vector<std::string>& lines, int IFs = 2, int stokes = 2) {
    // One parser serves many texts in a test, so the previous items and IF range must go before
    // the new sizes are set.
    p_.Clear();
    p_.Prepare(IFs, stokes);
    // The script keeps the boxes of earlier checks, so reading is judged by the count not growing
    // rather than by its being zero.
    const int boxes = script_.boxCount();
    EXPECT_EQ(Feed(p_, lines), 1);
    EXPECT_EQ(script_.boxCount(), boxes);
    // The name passed here is the one the expected messages quote.
    return p_.Validate("c.txt");
  }
  std::vector<std::string> Boxes() { return Texts(script_); }

  plat::UiScript script_;
  AUVXAntenns antennas_;
  AmpfixCalText p_;
};

// The cases below edit this text by position: 0 and 1 are the gains, 2 the IF range, 3 and 4 the
// header and data of EF, 5 and 6 those of WB, 7 the closing slash. A line inserted or removed here
// shifts those edits. The four values per line are 2 IFs times 2 polarisations.
const std::vector<std::string> kGood = {
    "GAIN EF ELEV DPFU=0.12,0.11 POLY=1", "GAIN WB ALTAZ DPFU=0.1,0.1 POLY=1", "BIF=1,EIF=2",
    "TSYS EF", "123 10:00 40 41 42 43", "TSYS WB", "123 10:00 50 51 52 53", "/"};

TEST_F(CalTextFile, EachCheckOfAWholeTextHasItsMessage) {
  // The unedited text must pass silently first; then a refusal below comes from the case's own
  // edit or from its different IF and Stokes counts.
  EXPECT_EQ(Check(kGood), 1);
  EXPECT_TRUE(Boxes().empty());

  // Works on its own copy: removes drop lines from position at, then inserts put there.
  // with(kGood, 6, {}, 1) takes away WB's data line and leaves its header. In the nested call the
  // inner edit swaps one line for one, so the outer position still holds.
  auto with = [](std::vector<std::string> lines, size_t at, std::vector<std::string> put, size_t drop = 0) {
    lines.erase(lines.begin() + (long)at, lines.begin() + (long)(at + drop));
    lines.insert(lines.begin() + (long)at, put.begin(), put.end());
    return lines;
  };
  // The IF and Stokes counts describe the ZID file, the lines the text. The same good text fails
  // against 3 IFs, because its range is 1 to 2, and against one Stokes product, because it names
  // no POLNO.
  const struct {
    std::vector<std::string> lines;
    int IFs, stokes;
    std::string box;
  } cases[] = {
      {{"GAIN EF ELEV DPFU=0.12,0.11 POLY=1", "BIF=1,EIF=2", "TSYS EF", "123 10:00 40 41 42 43"}, 2, 2,
       "File : c.txt is an invalid calibration file.\nCheck a number of antennae"},
      {kGood, 3, 2, "Calibration file: c.txt contains invalid number of IFs"},
      {with(kGood, 2, {"BIF=2,EIF=3"}, 1), 2, 2, "Calibration file: c.txt contains invalid number of IFs"},
      {kGood, 2, 1, "Error in calibration file : c.txt : keyword POLNO is absent"},
      {with(with(kGood, 5, {"TSYS WBB"}, 1), 1, {"GAIN WBB ALTAZ DPFU=0.1,0.1 POLY=1"}, 1), 2, 2,
       "Antenna WB : GAIN data are not available !"},
      {with(kGood, 5, {"GAIN NL ELEV DPFU=0.1,0.1 POLY=1"}), 2, 2, "Antenna NL : TSYS data are not available !"},
      {with(kGood, 7, {"TSYS WB", "123 11:00 50 51 52 53"}), 2, 2, "Antenna WB : \n There are 2 TSYS data sets !"},
      {with(kGood, 6, {}, 1), 2, 2, "Antenna WB : TSYS data are not available !"},
      {with(kGood, 3, {"TSYS EF INDEX='R1:2','L1'", "123 10:00 40 41"}, 2), 2, 2,
       "Calibration file : c.txt : INDEX does not cover every IF"},
  };
  for (const auto& c : cases) {
    const size_t before = Boxes().size();
    EXPECT_EQ(Check(c.lines, c.IFs, c.stokes), 0) << c.box;
    const std::vector<std::string> b = Boxes();
    // Exactly one new box: the check stops at its first complaint. The size is a fatal check
    // because the last element is read next.
    ASSERT_EQ(b.size(), before + 1) << c.box;
    EXPECT_EQ(b.back(), c.box);
  }
}

TEST_F(CalTextFile, IndexColumnsAreLaidOutAsIFsAndPolarisations) {
  // Column 1 R of IFs 1-2, column 2 skipped, columns 3 and 4 L of IF 1 and IF 2.
  ASSERT_EQ(Check({"GAIN EF ELEV DPFU=0.12,0.11 POLY=1", "GAIN WB ALTAZ DPFU=0.1,0.1 POLY=1", "BIF=1,EIF=2",
                   "TSYS EF INDEX='R1:2','X','L1','L2'", "123 10:00 10 99 30 40", "TSYS WB",
                   "123 10:00 50 51 52 53"}),
            1);
  const AmpfixBLArray& ef = *p_.m_series(0);
  // The width after the layout is 2 IFs times 2 polarisations. It equals the number of columns in
  // the line only by coincidence, as one column is skipped and another is used twice.
  EXPECT_EQ(ef.nValues, 4);
  ASSERT_EQ(ef(0)->count(), 4);
  // Values run R, L within an IF, then on to the next IF: IF 1 gets 10 and 30, IF 2 gets 10 and
  // 40. The 10 repeats because column 1 serves both IFs, and the skipped 99 appears nowhere.
  EXPECT_EQ((std::vector<float>{(*ef(0))(0), (*ef(0))(1), (*ef(0))(2), (*ef(0))(3)}),
            (std::vector<float>{10, 30, 10, 40}));
  // With POLNO 2 only the L columns count.
  ASSERT_EQ(Check({"GAIN EF ELEV DPFU=0.12,0.11 POLY=1", "GAIN WB ALTAZ DPFU=0.1,0.1 POLY=1", "BIF=2,EIF=2,POLNO=2",
                   "TSYS EF INDEX='R1:2','L1:2'", "123 10:00 10 20", "TSYS WB", "123 10:00 50"},
                  2, 1),
            1);
  // The text covers IF 2 alone in one polarisation, so one value is left: 20 from the column L1:2,
  // not 10 from R1:2.
  ASSERT_EQ(p_.m_series(0)->nValues, 1);
  EXPECT_EQ((*(*p_.m_series(0))(0))(0), 20.0f);
}

TEST_F(CalTextFile, TheIFRangeOfAnEarlierTextIsForgotten) {
  ASSERT_EQ(Check(kGood), 1);
  p_.Clear();
  p_.Prepare(2, 2);
  // The same gains and header but no BIF line. Had the range 1 to 2 of the first text survived the
  // Clear, the data line below would be accepted.
  ASSERT_EQ(Feed(p_, {kGood[0], kGood[1], "TSYS EF"}), 1);
  EXPECT_EQ(p_.ParseLine("123 10:00 40 41 42 43"), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"BIF or EIF parameter is not installed !"});
}

TEST_F(CalTextFile, ItemsAreFoundByTheExactNameBeforeAPrefix) {
  ASSERT_EQ(
      Feed(p_, {"GAIN WB ELEV DPFU=1,1 POLY=1", "GAIN WB1 ELEV DPFU=1,1 POLY=1", "GAIN ONS ELEV DPFU=1,1 POLY=1"}), 1);
  EXPECT_EQ(p_.ItemFor("WB"), 0);
  EXPECT_EQ(p_.ItemFor("WB1"), 1);
  // No antenna is called ON, so the search falls back to the name that begins with it, ONS at
  // position 2.
  EXPECT_EQ(p_.ItemFor("ON"), 2);
  EXPECT_EQ(p_.ItemFor("MC"), -1);
  // An empty name is a prefix of any name, yet it must find nothing instead of the first item.
  EXPECT_EQ(p_.ItemFor(""), -1);
}

// ---- reading a file

TEST(CalTextRead, LinesOfAFileWithTheirEndsAndTheErrorBox) {
  plat::UiScript script;
  // 1501 characters with the exclamation mark: a first piece of 1023 and a tail of 478 that no
  // longer starts with the comment mark.
  const std::string longComment = "!" + std::string(1500, 'x');
  const std::string text =
      "GAIN EF ELEV DPFU=0.1,0.1 POLY=1\r\n" + longComment + "\nGAIN WB ELEV DPFU=0.1,0.1 POLY=1";
  TMemFile<ABFile> f(text);
  AmpfixCalText p;
  std::vector<int> percents;
  // The tail of the long comment (after 1023 characters) is a line of its own, and an ignored one.
  EXPECT_EQ(p.ReadText(f, "c.txt", nullptr, [&](int v) { percents.push_back(v); }), 1);
  // Both gain lines count, so the split comment between them neither swallowed nor damaged the
  // second.
  EXPECT_EQ(p.m_items.count(), 2);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(script.boxCount(), 0);

  // The faulty DPFU of 20 stands on the third line; the comment before it must be counted for the
  // reported number to be right.
  const std::string bad = "GAIN EF ELEV DPFU=0.1,0.1 POLY=1\n! note\ngain wb elev dpfu=20,0.1 poly=1\r\nBIF=1,EIF=1\n";
  TMemFile<ABFile> g(bad);
  AmpfixCalText q;
  EXPECT_EQ(q.ReadText(g, "/data/c.txt", nullptr, nullptr), 0);
  // Two boxes in order: the parser's reason, then the reader's with path, line number and the line
  // as written, in its lower case and without the CR.
  EXPECT_EQ(Texts(script),
            (std::vector<std::string>{"Illegal DPFU VALUES in Calibration File",
                                      "Error ! Text File :  /data/c.txt\nLINE NUMBER IS 3 : \n"
                                      "gain wb elev dpfu=20,0.1 poly=1"}));

  const std::string tsys = "GAIN EF ELEV DPFU=0.1,0.1 POLY=1\nBIF=1,EIF=1,POLNO=1\nTSYS EF\n";
  TMemFile<ABFile> h(tsys + "123 10:00 50");  // the last line has no line end
  AmpfixCalText r;
  EXPECT_EQ(r.ReadText(h, "c.txt", nullptr, nullptr), 1);
  // The single point proves that the unterminated last line was parsed and not lost at the end of
  // the file.
  EXPECT_EQ(r.m_series(0)->count(), 1);

  // A stop flag already set ends the reading before the first line is taken in. The result -1
  // keeps a stop apart from a refused text, which gives 0.
  const int32_t stop = 1;
  TMemFile<ABFile> k(tsys);
  AmpfixCalText s;
  EXPECT_EQ(s.ReadText(k, "c.txt", &stop, nullptr), -1);
  EXPECT_EQ(s.m_items.count(), 0);
}

// ---- series and curves

TEST(CalTextSeries, InterpolationHoldsTheEndsAndSortingKeepsTies) {
  AmpfixBLArray s;
  // Added out of time order, with two points at 10.25. The second value of a point is twice its
  // first, so one expected number checks both columns.
  for (auto [t, v] : std::vector<std::pair<double, float>>{{10.5, 60}, {10.0, 40}, {10.25, 50}, {10.25, 55}}) {
    auto* p = new AmpfixTimeIFItem(2);
    p->time = t;
    (*p)(0) = v;
    (*p)(1) = 2 * v;
    s.Add(p);
  }
  // Set by hand, since the points are added directly and not through the parser.
  s.nValues = 2;
  s.SortByTime();
  std::vector<double> times, first;
  for (int j = 0; j < s.count(); ++j) times.push_back(s(j)->time), first.push_back((*s(j))(0));
  EXPECT_EQ(times, (std::vector<double>{10.0, 10.25, 10.25, 10.5}));
  // The two points at 10.25 keep the order in which they were added, 50 before 55.
  EXPECT_EQ(first, (std::vector<double>{40, 50, 55, 60}));
  // Outside the series the end values hold. 10.125 lies halfway between 40 and 50, giving 45. At
  // the double time itself the first point counts, 50, but beyond it the second one does: 10.375
  // is halfway between 55 and 60, giving 57.5.
  const struct {
    double d, v;
  } at[] = {{9.0, 40}, {10.0, 40}, {10.125, 45}, {10.25, 50}, {10.375, 57.5}, {10.5, 60}, {11.0, 60}};
  for (const auto& a : at) {
    std::vector<double> out;
    ASSERT_EQ(s.Interpolate(a.d, out), 1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0], a.v, 1e-9) << a.d;
    EXPECT_NEAR(out[1], 2 * a.v, 1e-9) << a.d;
  }
  AmpfixBLArray empty;
  std::vector<double> out;
  // An empty series has no end value to hold, so it reports 0 instead of a number.
  EXPECT_EQ(empty.Interpolate(10, out), 0);
}

TEST(CalTextCurves, TheThreeGainCurveFunctions) {
  // Without coefficients the gain is neutral, 1.0, so a division or product by it changes nothing.
  // The last function still varies with its argument: 3 and 8 give 1, while 18 gives the
  // reciprocal of 1.38719, about 0.7209.
  AmpfixTlscItem none;
  EXPECT_EQ(none.PolyGain(45), 1.0);
  EXPECT_EQ(none.NraoGain(0.3, 1.2), 1.0);
  EXPECT_EQ(none.ArecGain(8), 1.0);
  EXPECT_DOUBLE_EQ(none.ArecGain(18), 1 / (0.98372 + 0.10665 - 0.19939 + 0.49621));
  EXPECT_DOUBLE_EQ(none.ArecGain(3), 1.0);

  AmpfixTlscItem poly;
  poly.coef = {1.0f, -2e-4f, 0.5f};
  // The count and not the vector's length decides how many terms are used. The result is 1 - 0.008
  // = 0.992; the third term would add 0.5 * 40 * 40 = 800.
  poly.nCoef = 2;  // the third coefficient is not counted
  EXPECT_NEAR(poly.PolyGain(40), 1 - 2e-4 * 40, 1e-7);

  // With the constant term alone the gain must not depend on either angle.
  AmpfixTlscItem c0;
  c0.coef = {0.93f};
  c0.nCoef = 1;
  for (double th : {0.0, 0.7, 2.0})
    for (double ph : {-3.0, 0.0, 1.1}) EXPECT_FLOAT_EQ((float)c0.NraoGain(th, ph), 0.93f);

  // Twelve coefficients: the eleventh and twelfth take no part.
  AmpfixTlscItem twelve, ten;
  // The first ten run from 0.1 to 1.0, so two swapped terms would change the sum. The last two are
  // 1000, large enough to show at once if they took part.
  for (int k = 0; k < 12; ++k) twelve.coef.push_back(k < 10 ? 0.1f * (float)(k + 1) : 1000.0f);
  twelve.nCoef = 12;
  ten.coef.assign(twelve.coef.begin(), twelve.coef.begin() + 10);
  ten.nCoef = 10;
  const double th = 0.6, ph = 0.4, c = std::cos(th), s = std::sin(th);
  // The terms in coefficient order, written out independently of the function: constant, first
  // degree, second degree, and the third-degree term without ph. The angles are in radians.
  const double byHand = 0.1 + 0.2 * c + 0.3 * s * std::cos(ph) + 0.4 * s * std::sin(ph) + 0.5 * (3 * c * c - 1) / 2 +
                        0.6 * 3 * s * c * std::cos(ph) + 0.7 * 3 * s * c * std::sin(ph) +
                        0.8 * 3 * s * s * std::cos(2 * ph) + 0.9 * 3 * s * s * std::sin(2 * ph) +
                        1.0 * (2.5 * c * c * c - 1.5 * c);
  // The coefficients are stored as float and the sum by hand uses double constants, hence a
  // tolerance. The comparison with the ten-coefficient item can be exact, because both add the
  // same ten stored numbers.
  EXPECT_NEAR(twelve.NraoGain(th, ph), byHand, 1e-6);
  EXPECT_EQ(twelve.NraoGain(th, ph), ten.NraoGain(th, ph));
}

}  // namespace

}  // namespace caltext_ampfix_caltext_test
