// Small one-topic configurations: lexical rules, output parameters, the item sections' edge cases
// and lines the reader has to survive.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "config/AfxLineSplitter.h"
#include "config/AfxValues.h"
#include "config_test_util.h"


namespace config_cases_test {
namespace {

// One configuration text and the check of what was read from it. The text is a std::string because
// a case may hold zero bytes, which a plain literal would end at.
struct Case {
  const char* what;
  std::string text;
  std::function<void(const AfxConfig&, const ReadResult&)> check;
};

// Leaves the station section open, so that a case can append its own lines and close the section
// itself.
const std::string kStation = "[$TLSC]\nIAM_NAME = EF\n";

// A new AfxConfig per case keeps the records of one text out of the next. An ASSERT that fails
// inside a check returns from that lambda alone, so the cases after it still run.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AfxConfig cfg;
    const ReadResult r = readText(cfg, c.text);
    c.check(cfg, r);
  }
}

// The channel count goes down to a power of two, 1000 to 512, and is at least 1; the FFT size is
// twice that. For 2147483647 both are 2^30, as doubling once more would leave the int range. An
// FFTSIZE line changes neither value.
TEST(AfxConfigCases, RoundsChannelsAndFftSize) {
  const struct {
    const char* lines;
    int channels, fftSize;
  } rows[] = {
      {"CHANNELS = 1000", 512, 1024},   {"CHANNELS = 1024", 1024, 2048},
      {"CHANNELS = 0", 1, 2},           {"CHANNELS = -7", 1, 2},
      {"CHANNELS = 1", 1, 2},           {"CHANNELS = 2147483647", 1 << 30, 1 << 30},
      {"FFTSIZE = 4096", 128, 256},     {"CHANNELS = 64\nFFTSIZE = 4096", 64, 128},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.lines);
    AfxConfig cfg;
    readText(cfg, std::string("[$OUTPAR]\n") + row.lines + "\n[$END]\n");
    EXPECT_EQ(cfg.channels, row.channels);
    EXPECT_EQ(cfg.fftSize, row.fftSize);
  }
  // Outside an output section the same line is ignored, which leaves the defaults of 128 and 256.
  AfxConfig none;
  readText(none, "CHANNELS = 1000\n");
  EXPECT_EQ(none.channels, 128);
  EXPECT_EQ(none.fftSize, 256);
}

TEST(AfxConfigCases, LexicalRules) {
  // In the first case Z shows that the section was still open after "[$end]", and the missing Q
  // shows that "[$END]" closed it.
  runCases({
      {"a lower-case end does not close the output section",
       "[$outpar]\nOBSERVER = X\n[$end]\nobserver = Y\nOBSERVER = Z\n[$END]\nOBSERVER = Q\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.observer, "Z"); }},
      {"a value holding [$ keeps the rest of the line",
       "[$OUTPAR]\nOUT FILE = d:\\a[$b, c; d # e\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.outFile, "d:\\a[$b, c; d # e"); }},
      {"a byte of 0x80 or more ends the value", "[$OUTPAR]\nOBSERVER = Jos\xe9 Smith\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.observer, "Jos"); }},
      {"blanks alone separate nothing", "[$OUTPAR]\nOBSERVER Smith\nTESTMODE 3\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // Without "=", "," or ";" the line is a single token that matches no key, so both members
         // keep their initial values.
         EXPECT_EQ(c.observer, "");
         EXPECT_EQ(c.testMode, 0);
       }},
      {"a one-line block comment opens a block that the next */ ends",
       "/* note */\n[$SOURCE]\n[$END]\nskipped */ [$SOURCE]\nNAME = kept\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         ASSERT_EQ(c.sources.count(), 1);
         EXPECT_STREQ(c.sources(0)->name, "KEPT");
       }},
      {"text before /* is still read", "[$SOURCE] /* open\n[$END]\n*/\n[$SKAN]\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         EXPECT_EQ(c.sources.count(), 1);
         EXPECT_EQ(c.skans.count(), 1);
       }},
      {"block comments inside a station section",
       kStation + "/* one */\nNAME = hidden\n*/ NAME = seen\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_STREQ(c.tlscs(0)->name, "SEEN"); }},
      {"empty sections still give records", "[$SOURCE]\n[$SKAN]\n[$END]\n[$PULSAR BIN]\n",
       [](const AfxConfig& c, const ReadResult&) {
         ASSERT_EQ(c.sources.count(), 1);
         EXPECT_DOUBLE_EQ(c.sources(0)->ra, -1.0);  // the source section ran to the skan's [$END]
         EXPECT_EQ(c.skans.count(), 0);
         // The section header is the last line of the text; the record exists because
         // ReadPulsarBin appends it before it asks for a line.
         EXPECT_EQ(c.pulsars.count(), 1);
         EXPECT_EQ(c.pulsars(0)->refAnt, -1);
       }},
      {"carriage returns and a last line without line feed",
       "[$OUTPAR]\r\nOBSERVER = Smith\r\nUSESKAN = 4", [](const AfxConfig& c, const ReadResult&) {
         // The carriage return is trimmed from the value as white space, and the last line counts
         // although no line feed ends it.
         EXPECT_EQ(c.observer, "Smith");
         EXPECT_EQ(c.useSkan, 4);
       }},
  });
}

TEST(AfxConfigCases, OutputParameters) {
  runCases({
      {"kalvo path folders",
       "[$OUTPAR]\nKALVO_PATH = C:\\k\n[$END]\n[$OUTPAR]\nKALVO_PATH = /k/\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.kalvoPath, "/k/"); }},
      {"kalvo path without backslash", "[$OUTPAR]\nKALVO_PATH = C:\\k\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.kalvoPath, "C:\\k\\"); }},
      {"empty kalvo path", "[$OUTPAR]\nKALVO_PATH =\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.kalvoPath, ""); }},
      {"unknown products only", "[$OUTPAR]\nSTOKES = XX\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // A product that is not known adds no entry, and a line without a known one does not mark
         // the list as set.
         EXPECT_EQ(c.stokes.count(), 0);
         EXPECT_FALSE(c.stokesSet);
       }},
      {"lists accumulate and repeated sections overwrite",
       "[$OUTPAR]\nIF = 1\nSTOKES = LL\nMODE = M\n[$END]\n[$OUTPAR]\nIF = 2; 3\nSTOKES = rl\nMODE = x\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // An IF line adds one frequency: "IF = 2; 3" appends 2 MHz as 2e6 Hz and the 3 is not
         // taken. STOKES values also add up over the sections, LL as -2 and rl as -3, while MODE
         // keeps the last line's value.
         ASSERT_EQ(c.ifFreqs.count(), 2);
         EXPECT_DOUBLE_EQ(c.ifFreqs(1), 2e6);
         ASSERT_EQ(c.stokes.count(), 2);
         EXPECT_EQ(c.stokes(0), -2);
         EXPECT_EQ(c.stokes(1), -3);
         EXPECT_EQ(c.mode, 0);
       }},
      {"one frequency bound", "[$OUTPAR]\nFQRANGE = 4900\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // The single value of 4900 MHz becomes the lower bound in Hz, and the upper bound stays
         // at -1.
         EXPECT_TRUE(c.fqRangeSet);
         EXPECT_DOUBLE_EQ(c.fqLow, 4900e6);
         EXPECT_DOUBLE_EQ(c.fqHigh, -1.0);
       }},
      {"pulsar binning before any binning set", "[$OUTPAR]\nPULSAR BINNING = Yes\n[$END]\n",
       [](const AfxConfig& c, const ReadResult& r) {
         // The switch depends on a binning set read earlier in the text; without one the reader
         // warns and leaves it off.
         EXPECT_FALSE(c.pulsarBinning);
         EXPECT_EQ(r.err, "Warning PULSAR BINNING\n");
       }},
      {"only the upper-case marker", "[$OUTPAR]\nOUT FILE = %W:a.zid\n%W = /w/\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.outFile, "/w/a.zid"); }},
      {"yes values and numbers",
       "[$OUTPAR]\nONELINK = t\nUSE HAMMING = 0\nDOCROSSPOL = no\nOVERSAMPL = 4x\nSOL INT = 2.5e1\n"
       "MAXWTIME = -3\nOUTBUFF = +12\nAUTOSQ = 7\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // Numbers stop at the first character that does not fit, so "4x" gives 4. The 7 turns
         // autoSq on although afxYes would not accept that character.
         EXPECT_TRUE(c.oneLink);
         EXPECT_FALSE(c.useHamming);
         EXPECT_FALSE(c.doCrossPol);
         EXPECT_EQ(c.overSampl, 4);
         EXPECT_DOUBLE_EQ(c.solInt, 25.0);
         EXPECT_DOUBLE_EQ(c.maxWTime, -3.0);
         EXPECT_EQ(c.outBuff, 12);
         EXPECT_TRUE(c.autoSq);
       }},
  });
}

TEST(AfxConfigCases, StationFiles) {
  runCases({
      {"file numbers before DATA_FILES",
       kStation + "FILE3 = a.vdif\nFILE** = def.vdif # note\nDATA_FILES = 1\n[$END]\n",
       [](const AfxConfig& c, const ReadResult& r) {
         // FILE3 comes while the list is still empty and is refused, whereas FILE** needs no list.
         // The message shows the line in upper case because the section converts it before reading
         // it.
         EXPECT_EQ(r.err, "ERROR. line>FILE3 = A.VDIF invalid.\n");
         EXPECT_EQ(c.tlscs(0)->defFile, "DEF.VDIF");
         EXPECT_EQ(c.tlscs(0)->files(0), "");
       }},
      {"the path marker changes only later lines",
       kStation + "DATA_FILES = 2\nFILE0 = %P:a\n%P = /d\nFILE1 = %P:b\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // FILE0 is read while no path is set and is not revisited once %P is known, so the order
         // of the lines matters.
         EXPECT_EQ(c.tlscs(0)->files(0), "%P:A");
         EXPECT_EQ(c.tlscs(0)->files(1), "/DB");
       }},
      {"format and time-offset numbers out of range",
       kStation + "DATA_FILES = 1\nFORMAT5 = VDIF_8000-512-4-2\nFORMAT-1 = VDIF_8000-512-4-2\nTIMEOFS1 = 3\n"
                  "TIMEOFS-2 = 3\nFILE-1 = x\n[$END]\n",
       [](const AfxConfig& c, const ReadResult& r) {
         // The messages follow the order of the lines, with the TIMEOFS ones going to the standard
         // output instead. A minus sign behind the key is read as part of the number, so
         // "FORMAT-1" asks for entry -1 and is refused.
         EXPECT_EQ(r.err, "ERROR. line>FORMAT5 = VDIF_8000-512-4-2 invalid.\n"
                          "ERROR. line>FORMAT-1 = VDIF_8000-512-4-2 invalid.\n"
                          "ERROR. line>FILE-1 = X invalid.\n");
         EXPECT_EQ(r.out, "Error -------------- TIMEOFS index too big\n"
                          "Error -------------- TIMEOFS index too big\n");
         // Still 0 and not the default of 16000000, since a refused index leaves the loop pass
         // before the format is probed.
         EXPECT_EQ(c.tlscs(0)->halfRate, 0);
         EXPECT_EQ(c.tlscs(0)->formats(0), "");
         EXPECT_DOUBLE_EQ(c.tlscs(0)->timeOfs(0), 0.0);
       }},
      {"a bad format name", kStation + "DATA_FILES = 1\nFORMAT = VDIF_8000-512\n[$END]\n",
       [](const AfxConfig& c, const ReadResult& r) {
         // FORMAT without a number means entry 0. The name is stored before it is probed, so it
         // stays although the half rate falls back to the default.
         EXPECT_EQ(r.out, "Error file format: FORMAT\n");
         EXPECT_EQ(c.tlscs(0)->halfRate, 16000000);
         EXPECT_EQ(c.tlscs(0)->formats(0), "VDIF_8000-512");
       }},
      {"count lines share a budget of entries per read",
       [] {
         std::string t;
         // Eight sections are granted 8 x 16384 = 131072 entries together; the ninth request is
         // refused and its lists stay empty.
         for (int k = 0; k < 9; ++k) t += "[$TLSC]\nDATA_FILES = 16384\n[$END]\n";
         return t;
       }(),
       [](const AfxConfig& c, const ReadResult& r) {
         EXPECT_EQ(r.err, "ERROR. line>DATA_FILES = 16384 invalid.\n");
         EXPECT_EQ(c.tlscs(7)->files.count(), 16384);
         EXPECT_EQ(c.tlscs(8)->files.count(), 0);
       }},
      {"a K5 format", kStation + "FORMAT** = K5_32-32-1-2\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_TRUE(c.hasK5); }},
      {"data file counts", kStation + "DATA_FILES = 3\nFILE2 = c\nDATA_FILES = 1\nDATA_FILES = 2\nDATA_FILES = 99999999\n[$END]\n",
       [](const AfxConfig& c, const ReadResult& r) {
         const AfxConfTlscItem& t = *c.tlscs(0);
         // The count goes 3, 1, 2 and is then refused, so the lists stay at 2 entries.
         EXPECT_EQ(r.err, "ERROR. line>DATA_FILES = 99999999 invalid.\n");
         ASSERT_EQ(t.files.count(), 2);
         EXPECT_EQ(t.files(1), "");  // entries dropped by a smaller count come back empty
         EXPECT_EQ(t.fileMjd.count(), 2);
         EXPECT_EQ(t.timeOfsPos(1), -1);
       }},
  });
}

TEST(AfxConfigCases, StationValues) {
  // Longer than the fixed station fields checked below, so that the cut and the terminator are
  // tested in each of them.
  const std::string longText(400, 'x');
  runCases({
      {"fixed fields are cut and terminated",
       kStation + "NAME = " + longText + "\nIAM_NAME = ABCDEFGHIJ\nPOLY_FILE = %W:" + longText + "\nTLSC_PAR = 1,2,3,4,5,6,7,8," +
           longText + "\n%P = " + longText + "\n[$END]\n[$OUTPAR]\n%W = " + longText + "\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         const AfxConfTlscItem& t = *c.tlscs(0);
         EXPECT_EQ(std::strlen(t.name), 31u);
         EXPECT_STREQ(t.iamName, "ABCDEFG");
         EXPECT_EQ(std::strlen(t.polyFile), 255u);
         // Lower case proves where the text comes from: station lines are upper-cased, so these
         // 255 characters are the start of the %W value. It replaces the marker although its
         // output section comes after the station, and the result is cut again to fit the field.
         EXPECT_EQ(std::string(t.polyFile), std::string(255, 'x'));
         EXPECT_EQ(std::strlen(t.mount), 7u);
         EXPECT_EQ(std::strlen(t.pathVar), 255u);
       }},
      {"keys without their values", kStation + "NAME\nCLOCK DATE\nIF\nORB_FILE = o, 12.9\nTLSC_PAR = 5\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // NAME, CLOCK DATE and IF stand without a value and are skipped, so no IF record appears.
         // The 12.9 is truncated to 12, and a single TLSC_PAR value leaves the other seven at -1.
         const AfxConfTlscItem& t = *c.tlscs(0);
         EXPECT_STREQ(t.name, "");
         EXPECT_DOUBLE_EQ(t.clockDate, 0.0);
         EXPECT_EQ(t.ifs.count(), 0);
         EXPECT_EQ(t.orbValue, 12);
         EXPECT_DOUBLE_EQ(t.par[0], 5.0);
         EXPECT_DOUBLE_EQ(t.par[7], -1.0);
       }},
  });
}

TEST(AfxConfigCases, ScansAndPulsarBins) {
  runCases({
      {"scan source before any source", "[$SKAN]\nSOURCE = 3C84\n[$END]\n[$SKAN]\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // No source has been read, so the name matches none and gives -1. The second scan has no
         // SOURCE line at all and keeps the initial index 0.
         EXPECT_EQ(c.skans(0)->sourceIndex, -1);
         EXPECT_EQ(c.skans(1)->sourceIndex, 0);
       }},
      {"long scan source", "[$SKAN]\nSOURCE = ABCDEFGHIJKLMNOPQRSTUVWXYZ\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_STREQ(c.skans(0)->source, "ABCDEFGHIJKLMNO"); }},
      {"a start without its length, then a short date", "[$SKAN]\nSTART = 1.1.2000 10:00:00\nSTART = 12.3, 60\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // The first START lacks its length and is ignored as a whole. In the second, "12.3" gives
         // day 12 and month 3, the fields it does not reach become 0, and 60 is the length.
         const AfxSkanItem& s = *c.skans(0);
         EXPECT_EQ(s.day, 12);
         EXPECT_EQ(s.month, 3);
         EXPECT_EQ(s.year, 0);
         EXPECT_EQ(s.hour, 0);
         EXPECT_DOUBLE_EQ(s.duration, 60);
       }},
      {"pulsar indexes out of range",
       "[$PULSAR BIN]\nPOLY FILE0 = a\nNUM POLY FILES = 1\nPOLY FILE1 = b\nNUM PULSAR BINS = 2\nBIN WEIGHT-1 = 3\n"
       "BIN WEIGHT1 = 3\nBIN PHASE END2 = 1\nNUM PULSAR BINS = 99999999\nS_POINTS = 5\nS_LIMIT = 0.5\n"
       "SCRANCH OUT = y\nREF_ANT = none\nloose\n[$END]\n",
       [](const AfxConfig& c, const ReadResult& r) {
         const AfxConfigPulsarItem& p = *c.pulsars(0);
         // POLY FILE0 fails because no count has been given yet, POLY FILE1 because one file
         // allows index 0 only, and BIN PHASE END2 because two bins end at index 1.
         EXPECT_EQ(r.err, "ERROR POLY FILE\nERROR POLY FILE\nERROR BIN WEIGHT\nERROR BIN PHASE END\n"
                          "ERROR. line>NUM PULSAR BINS = 99999999 invalid.\n");
         // The word "loose" has no value and is skipped before the branch that reports unknown
         // keys.
         EXPECT_EQ(r.out, "");
         EXPECT_EQ(p.polyFiles(0), "");
         // The refused count of 99999999 must not touch the bins, so the weight set before it is
         // still there.
         ASSERT_EQ(p.weight.count(), 2);
         EXPECT_FLOAT_EQ(p.weight(0), 0.0f);
         EXPECT_FLOAT_EQ(p.weight(1), 3.0f);
         EXPECT_EQ(p.sPoints, 5);
         EXPECT_DOUBLE_EQ(p.sLimit, 0.5);
         EXPECT_TRUE(p.scranchOut);
         EXPECT_EQ(p.refAnt, -1);
       }},
  });
  // The value is compared as a whole, so NONE does not count as NO. Lower-case "off" works because
  // the scan section is upper-cased.
  const char* focus[][2] = {{"0", "0"}, {"NO", "0"}, {"off", "0"}, {"NONE", "1"}, {"1", "1"}, {"YES", "1"}};
  for (const auto& f : focus) {
    SCOPED_TRACE(f[0]);
    AfxConfig cfg;
    readText(cfg, std::string("[$SKAN]\nSRC FOCUS = ") + f[0] + "\n[$END]\n");
    EXPECT_EQ(cfg.skans(0)->srcFocus, f[1][0] == '1');
  }
}

TEST(AfxConfigCases, ManyRecordsKeepTheirOrder) {
  std::string text;
  // Both lists grow past the 256 entries after which afxAppend enlarges the room itself. Stations
  // come at k = 0, 3, ..., 999, which makes 334, the last one named T999.
  for (int k = 0; k < 1000; ++k) {
    text += "[$SKAN]\nFREQID = " + std::to_string(k) + "\n[$END]\n";
    if (k % 3 == 0) text += "[$TLSC]\nIAM_NAME = T" + std::to_string(k) + "\n[$END]\n";
  }
  AfxConfig cfg;
  readText(cfg, text);
  ASSERT_EQ(cfg.skans.count(), 1000);
  ASSERT_EQ(cfg.tlscs.count(), 334);
  // Reserving room must leave the list's own growth step as it was.
  EXPECT_EQ(cfg.skans.growStep(), 256);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(cfg.skans(k)->freqId, k);
  EXPECT_STREQ(cfg.tlscs(333)->iamName, "T999");
}

TEST(AfxConfigCases, ClockLinesAndChain) {
  runCases({
      {"clock records per station without scans",
       "[$TLSC]\nIAM_NAME = a\n[$END]\n[$TLSC]\nIAM_NAME = b\n[$END]\n[$CLOCK]\n"
       "CLOCK = b, 1.1.2000 0:0:5, 1\nCLOCK = a, 1.1.2000 0:0:7, 1\nCLOCK = b, 1.1.2000 0:1:0, 1\nCLOCKS = a, 1.1.2000, 1\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // CLOCKS is not the key CLOCK, so the fourth line adds no record.
         ASSERT_EQ(c.clocks.count(), 3);
         // Without scans the reference day is -1: (51544 + 1) days before the records' day.
         const double base = (51544.0 + 1.0) * 86400.0;
         EXPECT_EQ(c.clocks(0).station, 1);
         EXPECT_DOUBLE_EQ(c.clocks(0).tStart, base + 5);
         // A record ends where the next one of the same station starts: b's first runs from second
         // 5 to second 60, and the record of a in between does not end it. Records without a
         // successor end at 1e38.
         EXPECT_DOUBLE_EQ(c.clocks(0).tEnd, base + 60);
         EXPECT_DOUBLE_EQ(c.clocks(1).tEnd, 1e38);
         EXPECT_DOUBLE_EQ(c.clocks(2).tEnd, 1e38);
       }},
  });
}

TEST(AfxConfigCases, LongAndBrokenLinesEndTheRead) {
  // Longer than the line buffer, of which the cases below expect 1023 characters to be kept.
  const std::string longLine(5000, 'Q');
  runCases({
      {"a long line outside sections", longLine + "\n[$OUTPAR]\nOBSERVER = X\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.observer, "X"); }},
      {"a long value is cut at the buffer",
       "[$OUTPAR]\nOBSERVER = " + longLine + "\nTESTMODE = 2\n[$END]\n",
       [](const AfxConfig& c, const ReadResult&) {
         // The key, "=" and blanks take 11 of the 1023 characters, so 1012 are left for the value.
         // TESTMODE shows that the next line is still found.
         EXPECT_EQ(c.observer.GetLength(), 1023 - (int)std::strlen("OBSERVER = "));
         EXPECT_EQ(c.testMode, 2);
       }},
      {"a long last line without line feed", "[$SOURCE]\nNAME = " + longLine,
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(std::strlen(c.sources(0)->name), 31u); }},
      {"zero bytes", std::string("[$OUTPAR]\nOBSERVER = a\0b\n[$END]\n", 30),
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.observer, "a"); }},
      {"unclosed sections", "[$TLSC]\nIAM_NAME = x\nDATA_FILES = 1\nFILE0 = f\nFORMAT** = VDIF_8000-512-4-2",
       [](const AfxConfig& c, const ReadResult&) { EXPECT_EQ(c.tlscs(0)->formats(0), "VDIF_8000-512-4-2"); }},
  });
}

TEST(AfxLineSplitter, TokensAndDateTimes) {
  char line[64] = "STOKES = rr, LR;XX # note";
  AfxLineSplitter s(line);
  ASSERT_EQ(s.Split(), 4);
  EXPECT_EQ(s.GetToken(0), "STOKES");
  EXPECT_EQ(s.GetToken(3), "XX");
  EXPECT_EQ(s.GetToken(4), "");
  // The "#" itself was overwritten with the terminator, while the blank before it stays: trimming
  // moves the bounds of a token and does not write to the line.
  EXPECT_STREQ(line, "STOKES = rr, LR;XX ");
  char empty[1] = "";
  s.SetLine(empty);
  // An empty line still counts as one token, so callers may take token 0 without checking.
  EXPECT_EQ(s.Split(), 1);

  const struct {
    const char* text;
    int fields, d, m, y, h, mi;
    double s;
  } rows[] = {
      {"01.01.2000 12:00:00", 6, 1, 1, 2000, 12, 0, 0.0},
      {"3/4/2001/5/6/7.25", 6, 3, 4, 2001, 5, 6, 7.25},
      {"3-4-2001T5:6:7", 6, 3, 4, 2001, 5, 6, 7.0},
      {"12.3", 2, 12, 3, 0, 0, 0, 0.0},
      {"12.", 1, 12, 0, 0, 0, 0, 0.0},
      {"", 0, 0, 0, 0, 0, 0, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    // Starting from -9 shows that fields the text does not reach are set to 0 and not just left
    // alone. In "3-4-2001T5:6:7" the "-" is taken as the separator, so the month is 4 and not -4.
    int d = -9, m = -9, y = -9, h = -9, mi = -9;
    double sec = -9;
    EXPECT_EQ(ParseDateTime(r.text, d, m, y, h, mi, sec), r.fields);
    EXPECT_EQ(d, r.d);
    EXPECT_EQ(m, r.m);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(h, r.h);
    EXPECT_EQ(mi, r.mi);
    EXPECT_DOUBLE_EQ(sec, r.s);
  }
}

// Numbers and upper case read quickly give what strtod, strtol and a plain loop give, bit for bit.
TEST(AfxValues, QuickReadsAgreeWithTheLibrary) {
  // Longer than the 64 characters afxReal looks ahead, so this number has to take the strtod path.
  const std::string longDigits = std::string(70, '7') + ".25";
  const char* reals[] = {"1.5", "+1.5", "+-1", "-.5", ".5", "1.", "1e400", "1e-400", "4.9e-324", "0x10", "-0X1p3",
                         "inf", "-nan", "  2.5e-3, 4", "\t7", "-", ".", "+", "", "1e", "1.5e+", "3.14159265358979323846x",
                         "007", "-0", "1,5", longDigits.c_str(), "123456789012345678901234567890.125e-10"};
  for (const char* t : reals) {
    SCOPED_TRACE(t);
    const double want = std::strtod(t, nullptr), got = afxReal(t);
    // Comparing bytes tells -0 from 0 and lets a NaN equal itself, which == would not do.
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << want << " " << got;
  }
  // The date fields as strtol reads them, out-of-range ones clamped to int.
  const char* dates[] = {"+5.-6.99999999999999999999 -3:+x:1", " 7 . 8", "-9223372036854775808.1.1.1.1.1",
                         "9223372036854775807.9223372036854775808.1.1.1.1"};
  for (const char* t : dates) {
    SCOPED_TRACE(t);
    int f[5];
    double sec = 0;
    ParseDateTime(t, f[0], f[1], f[2], f[3], f[4], sec);
    const char* p = t;
    // The reference walks the text as ParseDateTime does: a number, then one character of any
    // kind. It stops at the end of the text, so fields that are not reached are not compared.
    for (int k = 0; k < 5 && *p; ++k) {
      char* end = nullptr;
      const long x = std::strtol(p, &end, 10);
      EXPECT_EQ(f[k], x > INT_MAX ? INT_MAX : x < INT_MIN ? INT_MIN : (int)x) << k;
      p = end;
      if (*p) ++p;
    }
  }
  std::string mixed;
  // Starts at 1 because a zero byte would end the text for afxUpper. Bytes from 0x80 up have to
  // stay unchanged, as do the neighbours of the letter ranges added below. The 265 bytes make 33
  // blocks of eight and leave one byte to the slower loop.
  for (int c = 1; c < 256; ++c) mixed += (char)c;
  mixed += "abcxyz{`@[";
  std::string want = mixed;
  for (char& c : want)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  afxUpper(mixed.data());
  EXPECT_EQ(mixed, want);
}

}  // namespace

}  // namespace config_cases_test
