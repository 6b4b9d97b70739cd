// The sample job read from its file: every section and the finishing steps.
#include <cmath>
#include <cstring>
#include <fstream>

#include "config_test_util.h"


namespace sample_file_test {
namespace {

// SUITE_TESTDATA has to be a string literal, because it is joined to the path by literal
// concatenation.
const std::string kSample = SUITE_TESTDATA "/zfx/sample.zfx";

// GoogleTest builds a new fixture for each test, so the file is read afresh every time and no test
// sees changes made by another.
class SampleFile : public testing::Test {
protected:
  void SetUp() override {
    std::ifstream f(kSample);
    // A fatal failure here leaves SetUp before any capture has begun, and GoogleTest then skips
    // the test body.
    ASSERT_TRUE(f.is_open()) << kSample;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(cfg.Read(f), 0);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
  }
  AfxConfig cfg;
  std::string out, err;
};

TEST_F(SampleFile, ReadsOutputParameters) {
  EXPECT_EQ(cfg.observer, "A");
  EXPECT_EQ(cfg.kalvoPath, "C:\\kalvo\\");
  EXPECT_EQ(cfg.workDir, "/Work");
  // Only the lower-case marker is replaced when both are present.
  EXPECT_EQ(cfg.outFile, "/Workout_%W:.zid");
  EXPECT_EQ(cfg.channels, 512);
  EXPECT_EQ(cfg.fftSize, 1024);
  // The count is asserted before the elements are read, so a short list ends the test instead of
  // being indexed past its end. The other lists checked with ASSERT_EQ follow the same pattern.
  ASSERT_EQ(cfg.stokes.count(), 2);
  EXPECT_EQ(cfg.stokes(0), -1);
  EXPECT_EQ(cfg.stokes(1), -4);
  EXPECT_TRUE(cfg.stokesSet);
  EXPECT_EQ(cfg.mode, 1);
  EXPECT_FALSE(cfg.doCrossSpec);
  EXPECT_FALSE(cfg.autoSq);
  EXPECT_TRUE(cfg.pulsarBinning);
  EXPECT_TRUE(cfg.fqRangeSet);
  EXPECT_DOUBLE_EQ(cfg.fqLow, 4900e6);
  EXPECT_DOUBLE_EQ(cfg.fqHigh, 5000e6);
  ASSERT_EQ(cfg.ifFreqs.count(), 1);
  EXPECT_DOUBLE_EQ(cfg.ifFreqs(0), 4974.49e6);
  ASSERT_EQ(cfg.dropTlsc.count(), 1);
  EXPECT_EQ(cfg.dropTlsc(0), 1);
  EXPECT_TRUE(cfg.hasK5 == false);
  // Binning is switched on in this job, and the reader must accept that without the warning.
  EXPECT_EQ(err.find("Warning PULSAR BINNING"), std::string::npos);
}

TEST_F(SampleFile, ReadsStations) {
  ASSERT_EQ(cfg.tlscs.count(), 2);
  const AfxConfTlscItem& ef = *cfg.tlscs(0);
  EXPECT_STREQ(ef.name, "EFFELSBERG");
  EXPECT_STREQ(ef.iamName, "EF");
  EXPECT_STREQ(ef.pathVar, "/DATA/EF");
  ASSERT_EQ(ef.files.count(), 2);
  EXPECT_EQ(ef.files(0), "/DATA/EF/SCAN0.VDIF");
  EXPECT_EQ(ef.files(1), "/DATA/EF/SCAN1.VDIF");
  ASSERT_EQ(ef.formats.count(), 2);
  EXPECT_EQ(ef.formats(0), "VDIF_8000-512-4-2");
  EXPECT_EQ(ef.formats(1), "MARK5B-512-16-2");
  EXPECT_EQ(ef.defFormat, "VDIF_8000-512-4-2");
  // Modified Julian day 51544 is 1 January 2000, the same day as the first scan. The second file
  // carries -1, which is no date of this job.
  EXPECT_EQ(ef.fileMjd(0), 51544);
  EXPECT_EQ(ef.fileMjd(1), -1);
  // The last probe was Mark5B at 512 Mbit/s over 16 two-bit channels: 16 Ms/s.
  EXPECT_EQ(ef.halfRate, 8000000);
  EXPECT_DOUBLE_EQ(ef.timeOfs(0), 0.0);
  EXPECT_DOUBLE_EQ(ef.timeOfs2(0), -1.0);
  EXPECT_EQ(ef.timeOfsPos(0), -1);
  EXPECT_DOUBLE_EQ(ef.timeOfs(1), 0.5);
  EXPECT_DOUBLE_EQ(ef.timeOfs2(1), 2.5);
  // The position is a byte offset into the configuration text, not a line number. fileText opens
  // the file in binary so that newline translation cannot shift the offset. The first file, with
  // no such position, has -1.
  EXPECT_EQ(ef.timeOfsPos(1), (int)fileText(kSample).find("TIMEOFS1"));
  // The work folder keeps its case in station paths.
  EXPECT_STREQ(ef.polyFile, "/Work/EF.POLY");
  EXPECT_STREQ(ef.polyPhase, "/Work/EF.PHASE");
  EXPECT_TRUE(ef.hasPolyPhase);
  EXPECT_STREQ(ef.orbFile, "ORBIT.TXT");
  EXPECT_EQ(ef.orbValue, 90000);
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(ef.par[k], k + 1.0);
  EXPECT_STREQ(ef.mount, "EQUA");
  // Julian date 2451545.0 is noon on 1 January 2000.
  EXPECT_DOUBLE_EQ(ef.clockDate, 2451545.0);
  EXPECT_DOUBLE_EQ(ef.clockDelay, 1.5e-6);
  ASSERT_EQ(ef.ifs.count(), 3);
  EXPECT_DOUBLE_EQ(ef.ifs(0).freq, 4974.49e6);
  EXPECT_EQ(ef.ifs(0).tag3, 'U');
  EXPECT_EQ(ef.ifs(0).tag4, 'R');
  EXPECT_TRUE(ef.ifs(0).used);
  EXPECT_EQ(ef.ifs(1).freq, 0.0);
  EXPECT_EQ(ef.ifs(1).tag3, 'N');
  EXPECT_EQ(ef.ifs(1).tag4, 'N');
  EXPECT_FALSE(ef.ifs(1).used);
  // A missing fourth token keeps the previous IF line's letter.
  EXPECT_EQ(ef.ifs(2).tag3, 'L');
  EXPECT_EQ(ef.ifs(2).tag4, 'N');
  ASSERT_EQ(ef.clkOfs.count(), 3);
  EXPECT_DOUBLE_EQ(ef.clkOfs(0), 0.1);
  EXPECT_DOUBLE_EQ(ef.clkOfs(1), 0.2);
  EXPECT_DOUBLE_EQ(ef.clkOfs(2), 0.0);

  const AfxConfTlscItem& wb = *cfg.tlscs(1);
  EXPECT_STREQ(wb.name, "WESTERBORK SYNTHESIS RADIO TELE");  // cut to 31 characters
  EXPECT_STREQ(wb.mount, "AZEL");
  EXPECT_DOUBLE_EQ(wb.par[7], -1.0);
  EXPECT_EQ(wb.halfRate, 0);
}

TEST_F(SampleFile, ReadsSourcesScansAndPulsarBins) {
  // The source inside the block comment is not read.
  ASSERT_EQ(cfg.sources.count(), 1);
  EXPECT_STREQ(cfg.sources(0)->name, "3C84");
  EXPECT_DOUBLE_EQ(cfg.sources(0)->ra, 0.87);
  EXPECT_DOUBLE_EQ(cfg.sources(0)->dec, 0.72);
  EXPECT_EQ(cfg.sources(0)->epoch, 2000);

  ASSERT_EQ(cfg.skans.count(), 2);
  const AfxSkanItem& s = *cfg.skans(0);
  EXPECT_EQ(s.day, 1);
  EXPECT_EQ(s.month, 1);
  EXPECT_EQ(s.year, 2000);
  EXPECT_EQ(s.hour, 23);
  EXPECT_EQ(s.minute, 30);
  EXPECT_DOUBLE_EQ(s.second, 15.5);
  EXPECT_DOUBLE_EQ(s.duration, 600);
  EXPECT_STREQ(s.source, "3C84");
  // An index into cfg.sources, where 3C84 is the sole entry at 0. The second scan has -1, so code
  // that follows the index must test it first.
  EXPECT_EQ(s.sourceIndex, 0);
  ASSERT_EQ(s.telescopes.count(), 2);
  // Telescopes are stored as positions in cfg.tlscs: 0 is EFFELSBERG and 1 is WESTERBORK.
  EXPECT_EQ(s.telescopes(0), 0);
  EXPECT_EQ(s.telescopes(1), 1);
  EXPECT_EQ(s.freqId, 2);
  EXPECT_FALSE(s.srcFocus);
  EXPECT_EQ(cfg.skans(1)->sourceIndex, -1);
  EXPECT_TRUE(cfg.skans(1)->srcFocus);
  EXPECT_EQ(cfg.skans(1)->freqId, 1);

  ASSERT_EQ(cfg.pulsars.count(), 1);
  const AfxConfigPulsarItem& p = *cfg.pulsars(0);
  ASSERT_EQ(p.polyFiles.count(), 1);
  EXPECT_EQ(p.polyFiles(0), "B0329.POLY");
  // phaseEnd and weight run in parallel, one entry of each per bin, so their counts must agree.
  ASSERT_EQ(p.phaseEnd.count(), 4);
  ASSERT_EQ(p.weight.count(), 4);
  EXPECT_FLOAT_EQ(p.phaseEnd(0), 0.25f);
  EXPECT_FLOAT_EQ(p.weight(0), 1.0f);
  EXPECT_EQ(p.refAnt, 1);
  EXPECT_TRUE(p.giMode);
  // Neither of these two complaints stops the reading, since SetUp has already required Read to
  // return 0. The bad phase end is reported on stderr and the unknown keyword on stdout, so each
  // text is looked for in its own stream.
  EXPECT_NE(err.find("ERROR BIN PHASE END\n"), std::string::npos);
  EXPECT_NE(out.find("PULSAR SECTION not work ->MYSTERY<--\n"), std::string::npos);
}

// A record is valid until the next one of the same station begins. The first starts at 10 s and
// ends at 86400 + 20 = 86420 s, exactly where the second starts, so there is neither gap nor
// overlap.
TEST_F(SampleFile, ChainsClockTimes) {
  // Two records of EF a day apart; the WB line lacks coefficients and ZZ is no station.
  ASSERT_EQ(cfg.clocks.count(), 2);
  const AfxClockPolyItem& a = cfg.clocks(0);
  const AfxClockPolyItem& b = cfg.clocks(1);
  EXPECT_EQ(a.station, 0);
  EXPECT_EQ(a.ncoef, 2);
  EXPECT_DOUBLE_EQ(a.coef[0], 1e-6);
  EXPECT_DOUBLE_EQ(a.coef[1], 2e-12);
  EXPECT_DOUBLE_EQ(a.tStart, 10.0);
  EXPECT_DOUBLE_EQ(a.tEnd, 86400.0 + 20.0);
  EXPECT_EQ(b.ncoef, 4);
  // The fourth coefficient counts towards ncoef although its value is zero.
  EXPECT_DOUBLE_EQ(b.coef[3], 0.0);
  EXPECT_DOUBLE_EQ(b.tStart, 86420.0);
  // The last record has no successor, and 1e38 serves as its open end.
  EXPECT_DOUBLE_EQ(b.tEnd, 1e38);
}

}  // namespace

}  // namespace sample_file_test
