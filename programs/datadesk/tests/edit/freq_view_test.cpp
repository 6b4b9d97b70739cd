// The frequency view: which records are shown, the 2048-record question and the stop time it leaves, flagging
// inside a rectangle, the y ranges, the fit types, the parameter dialog's enabling, and the two dialogs run from
// the main frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <platcore/paths.h>
#include <plattest/PdfReader.h>

#include "app/CMainFrame.h"
#include "axes/A2DAxisMulti.h"
#include "datadesk_test_util.h"
#include "frame_test.h"
#include "edit/AEFqViewDlgs.h"
#include "edit/FreqView.h"
#include "foundation/ABitArray.h"
#include "foundation/Convert.h"
#include "numerics/AAproximation.h"
#include "res/resource.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXTable.h"

namespace edit_freq_view_test {

namespace {

using ddtest::Text;

// Records of source 1 every 10 s from 0.123 s, 4 channels (the first 3 marked in the tests that use a mask);
// record 2 has weight 0 on every channel, record 3 alone is on the pair 7-8 (flagged in the first test's set),
// record 4's values increase with the channel.
int WriteFixture(const std::string& path, int records) {
  zidsim::Observation obs;
  obs.channels = 4;
  obs.stokes = {-1, -2};
  obs.runs = {{1, 1, records}};
  obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    g.time = 10.0 * n + 0.123;
    if (n == 3) {
      g.ant1 = 7;
      g.ant2 = 8;
    }
    for (int c = 0; c < 4; ++c)
      for (int s = 0; s < 2; ++s) {
        AUVXComplex& v = vis(c, 0, s);
        if (n == 2) v.weight = 0;
        if (n == 4) v = AUVXComplex(1.0 + c, -2.0 * c, 1.0);
      }
  };
  return zidsim::writeZID(path, obs);
}

ABaseLine SourceSet(AUVXFile& f) {
  std::unique_ptr<AUVXTable> bl(f.GetTable("BL"));
  AUVXBaseLines all;
  if (bl) all.Init(*bl);
  return ABaseLine(all, 1);
}

class FreqViewTest : public ddtest::FrameTest {};

}  // namespace

TEST_F(FreqViewTest, TheRecordsShownAndThe2048Question) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 2052), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  ABaseLine set = SourceSet(f);
  int at;
  ASSERT_TRUE(set.hasBase(ABaseLineItem(7, 8, false), at));
  set(at).flag = 1;
  ABitArray mask(4);
  mask = 1;
  // Records 2 (weight 0) and 3 (flagged baseline) are not shown: 2050 are suitable.
  int asked = 0;
  double stop = 1e9;
  AArray<int> records;
  ASSERT_EQ(SelectFreqRecords(f, 1, 1, set, mask, 0, 0, stop, nullptr, [&] { return ++asked, 1; }, records), 1);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(records.count(), kFqMaxRecords);
  EXPECT_EQ(records(1), 1);
  EXPECT_EQ(records(2), 4);
  const int last = records(kFqMaxRecords - 1);
  EXPECT_EQ(last, kFqMaxRecords + 1);
  EXPECT_NEAR(stop, 10.0 * last + 0.13, 1e-9) << "the last kept time rounded up to 0.01";
  // No discards everything.
  stop = 1e9;
  EXPECT_EQ(SelectFreqRecords(f, 1, 1, set, mask, 0, 0, stop, nullptr, [] { return 0; }, records), 0);
  EXPECT_EQ(records.count(), 0);
  EXPECT_EQ(stop, 1e9);
  // The time range: records before the start are skipped, one after the stop ends the reading.
  stop = 60.2;
  ASSERT_EQ(SelectFreqRecords(f, 1, 1, set, mask, 0, 10, stop, nullptr, nullptr, records), 1);
  ASSERT_EQ(records.count(), 4);
  EXPECT_EQ(records(0), 1);
  EXPECT_EQ(records(3), 6);
}

TEST_F(FreqViewTest, TimesBandsAndFits) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 20), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  std::unique_ptr<AUVXTable> nx(f.GetTable("NX"));
  ASSERT_TRUE(nx);
  double start, stop;
  ASSERT_EQ(FreqViewTimes(AUVXPosition(*nx), 1, 1, start, stop), 1);
  EXPECT_NEAR(start, 0.1, 1e-9);
  EXPECT_GE(stop, 190.123);
  EXPECT_LE(stop, 200.2);
  EXPECT_EQ(FreqViewTimes(AUVXPosition(*nx), 2, 1, start, stop), 0);
  EXPECT_NEAR(RoundUpToHundredth(20470.123), 20470.13, 1e-9);
  EXPECT_NEAR(RoundUpToHundredth(5.0), 5.0, 1e-12);

  AUVXFreqs freqs(f, 1);
  ABitArray mask(4);
  mask = 1;
  double lo, hi;
  ASSERT_EQ(AutoViewBand(freqs, mask, lo, hi), 1);
  EXPECT_LT(lo, freqs(0) * 1e-6);
  EXPECT_GT(hi, freqs(3) * 1e-6);

  AUVXVisibility vis(f);
  ASSERT_TRUE(f.SeekUVVis(4) && vis.load(f));
  // "Gauss" is the power law; "Chebyshev" the polynomial.
  for (int type : {0, 1}) {
    std::unique_ptr<ABAproximation> fit(FitFreqRecord(vis, mask, 0, 0, freqs, freqs(0) - 1e6, type, 4));
    ASSERT_TRUE(fit) << type;
    EXPECT_TRUE(dynamic_cast<AAproxPower*>(fit.get())) << type;
  }
  std::unique_ptr<ABAproximation> poly(FitFreqRecord(vis, mask, 0, 0, freqs, freqs(0), 2, 3));
  ASSERT_TRUE(poly);
  EXPECT_FALSE(dynamic_cast<AAproxPower*>(poly.get()));
}

TEST_F(FreqViewTest, FlaggingARectangleAndTheYRanges) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 8), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AUVXFreqs freqs(f, 1);
  ABitArray mask(4);
  mask = 1;
  const double band[2] = {freqs(0), freqs(3)};
  // Record 4: real parts 1..4, imaginary 0..-6; channel 0 flagged first.
  CString error;
  auto weights = [&] {
    AUVXVisibility vis(f);
    EXPECT_TRUE(f.SeekUVVis(4) && vis.load(f));
    std::vector<float> w;
    for (int c = 0; c < 4; ++c) w.push_back(vis(c, 0, 0).weight);
    return w;
  };
  EXPECT_EQ(FlagFreqRegion(f, 4, mask, 0, kFqReal, 0, freqs, band[0], -1, 0.5, 0.5, 1.5, 1, error), 1);
  EXPECT_EQ(weights(), (std::vector<float>{-1, 1, 1, 1}));
  // A rectangle over channels 0 and 1 flags 1 and leaves 0 flagged; again it changes nothing.
  const double x1 = freqs(1) - band[0] + 1;
  EXPECT_EQ(FlagFreqRegion(f, 4, mask, 0, kFqReal, 0, freqs, band[0], -1, 0, x1, 2.5, 1, error), 1);
  EXPECT_EQ(weights(), (std::vector<float>{-1, -1, 1, 1}));
  EXPECT_EQ(FlagFreqRegion(f, 4, mask, 0, kFqReal, 0, freqs, band[0], -1, 0, x1, 2.5, 1, error), 0);
  // Unflagging the whole band makes every weight positive; weight 0 (record 2) stays 0.
  EXPECT_EQ(FlagFreqRegion(f, 4, mask, 0, kFqReal, 0, freqs, band[0], -1, -10, 1e9, 10, 0, error), 1);
  EXPECT_EQ(weights(), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(FlagFreqRegion(f, 2, mask, 0, kFqAmpl, 0, freqs, band[0], -1e9, -1e9, 1e9, 1e9, 1, error), 0);

  // The y ranges of one panel: real and imaginary parts their own min..max, amplitude from 0 with 5 % more.
  struct {
    int part;
    double lo, hi;
  } cases[] = {{kFqReal, 1, 4}, {kFqImag, -6, 0}, {kFqPhase, -180, 180}};
  for (auto& c : cases) {
    AFqGraph g(nullptr, 0, &f, &mask, &freqs, 0, c.part, 0, 4, band);
    TMinMax r;
    r.init();
    g.getMinMax(r);
    EXPECT_NEAR(r.y.min, c.lo, 1e-6) << c.part;
    EXPECT_NEAR(r.y.max, c.hi, 1e-6) << c.part;
    EXPECT_NEAR(r.x.max, band[1] - band[0], 1e-3);
  }
  AFqGraph amp(nullptr, 0, &f, &mask, &freqs, 0, kFqAmpl, 0, 4, band);
  TMinMax r;
  r.init();
  amp.getMinMax(r);
  EXPECT_EQ(r.y.min, 0);
  const double top = std::hypot(4.0, 6.0), bottom = 1.0;
  EXPECT_NEAR(r.y.max, top + 0.05 * (top - bottom), 1e-5);
}

TEST_F(FreqViewTest, EqualValuesGetARangeAroundThem) {
  // Record 0: 1.5 + 0i on every channel, record 1: zeros, record 2: -2 + 3i.
  std::string x = Path("flat.zid");
  ASSERT_EQ(ddtest::WriteZID(
                x, 3,
                [](int n, AUVXGroup&, AUVXVisibility& vis) {
                  const AUVXComplex value[] = {{1.5f, 0, 1}, {0, 0, 1}, {-2, 3, 1}};
                  for (int c = 0; c < 4; ++c) vis(c, 0, 0) = value[n];
                },
                4),
            1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AUVXFreqs freqs(f, 1);
  ABitArray mask(4);
  mask = 1;
  const double band[2] = {freqs(0), freqs(3)};
  const double a2 = std::sqrt(13.0);
  struct {
    int record, part;
    double lo, hi;
  } cases[] = {
      {0, kFqAmpl, 0, 1.575},       {0, kFqReal, 1.425, 1.575}, {0, kFqImag, -1, 1},
      {1, kFqAmpl, 0, 1},           {1, kFqReal, -1, 1},        {2, kFqReal, -2.1, -1.9},
      {2, kFqImag, 2.85, 3.15},     {2, kFqAmpl, 0, 1.05 * a2},
  };
  for (auto& c : cases) {
    AFqGraph g(nullptr, 0, &f, &mask, &freqs, 0, c.part, 0, c.record, band);
    TMinMax r;
    r.init();
    g.getMinMax(r);
    EXPECT_NEAR(r.y.min, c.lo, 1e-5) << c.record << " " << c.part;
    EXPECT_NEAR(r.y.max, c.hi, 1e-5) << c.record << " " << c.part;
  }
}

// "Print..." of the graph's menu: one page per record into a PDF file, each page with its record's baseline.
TEST_F(FreqViewTest, TheGraphPrintsOnePagePerRecord) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 8), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AUVXFreqs freqs(f, 1);
  ABitArray mask(4);
  mask = 1;
  const double band[2] = {freqs(0) - 1e6, freqs(3) + 1e6};
  AArray<int> records;
  for (int r : {0, 3, 4}) records.Add(r);
  AFqViewChoice choice;
  AEFQVIEWDLG dlg(records, &f, &mask, &freqs, choice, band);
  const CString pdf = TempPath("graphs.pdf");
  OnNextDialog(IDD_FQ_VIEW, [&](HWND view) {
    KeepCleanShot(*this, view, "datadesk-frequency-graph-record-0");
    AnswerPrintDialog(plat::PrintDialogCall());
    AnswerFileDialog(pdf);
    dlg.graphWnd.SendMessage(WM_COMMAND, ID_FQ_PRINT);
    // The window shows its page again afterwards.
    EXPECT_EQ(dlg.graphWnd.Multi()->getCurrentPage(), 1);
    Command(view, IDCANCEL);
  });
  dlg.DoModal();
  ASSERT_EQ(PrintDialogs().size(), 1u);
  EXPECT_EQ(PrintDialogs()[0].maxPage, 3);
  if (std::string missing = plat::test::PdfToolsMissing(); !missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(plat::test::PdfPageCount(pdf.GetString()), 3);
  for (int page = 1; page <= 3; ++page) {
    AUVXGroup g;
    ASSERT_TRUE(f.SeekUVGroup(records(page - 1)) && g.load(f));
    CString label;
    label.Format("%d-%d", (int)g.ant1, (int)g.ant2);
    const std::string text = plat::test::PdfPageText(pdf.GetString(), page);
    EXPECT_NE(text.find("Frequency"), std::string::npos) << text;
    EXPECT_NE(text.find("Amplitude"), std::string::npos) << text;
    EXPECT_NE(text.find(label.str()), std::string::npos) << page << ": " << text;
  }
  // Kept with the shots, with a picture of its first page.
  if (const char* dir = std::getenv("CLEAN_SHOTS"); dir && *dir) {
    const std::string kept = std::string(dir) + "/datadesk-frequency-graphs-printed.pdf";
    std::filesystem::copy_file(pdf.GetString(), kept, std::filesystem::copy_options::overwrite_existing);
    QProcess::execute("pdftoppm", {"-r", "60", "-png", "-f", "1", "-singlefile", QString::fromStdString(kept),
                                   QString::fromStdString(std::string(dir) + "/datadesk-frequency-graphs-printed")});
  }
}

TEST_F(FreqViewTest, FromTheMainFrameTheQuestionComesOnceAndTheStopTimeFollows) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 2052), 1);
  ASSERT_NO_FATAL_FAILURE(Open(x));
  EXPECT_EQ(frame->CommandState(ID_FREQ_CHANNELS), 1);
  int rounds = 0, pages = 0;
  CString stopShown;
  // Record 2 (weight 0) is not shown, so 2051 are suitable; the 2048th kept is record 2048.
  const double expected = RoundUpToHundredth(10.0 * 2048 + 0.123);
  std::function<void(HWND)> par = [&](HWND dlg) {
    ++rounds;
    EXPECT_EQ(Text(dlg).str(), "Frequency editing");
    if (rounds == 1) {
      // With the part "Phase" there is no fit.
      Select(FindById(dlg, IDC_FQ_PART), kFqPhase);
      EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, IDC_FQ_APPROX)));
      Select(FindById(dlg, IDC_FQ_PART), kFqAmplPhase);
      EXPECT_TRUE(::IsWindowEnabled(FindById(dlg, IDC_FQ_APPROX)));
      Select(FindById(dlg, IDC_FQ_PART), kFqAmpl);
      KeepCleanShot(*this, dlg, "datadesk-frequency-editing-dialog");
      ExpectBox(IDYES, "Too many points");
      OnNextDialog(IDD_FQ_VIEW, [&](HWND view) {
        EXPECT_EQ(Text(view).str(), "Frequency graph");
        pages = (int)::SendMessage(FindById(view, IDC_FQ_PAGE), CB_GETCOUNT, 0, 0);
        KeepCleanShot(*this, view, "datadesk-frequency-graph");
        Command(view, IDCANCEL);
      });
      OnNextDialog(IDD_FQ_VIEW_PAR, par);
      Command(dlg, IDOK);
      return;
    }
    stopShown = Text(FindById(dlg, IDC_FQ_STOP));
    Command(dlg, IDCANCEL);
  };
  OnNextDialog(IDD_FQ_VIEW_PAR, par);
  frame->SendMessage(WM_COMMAND, ID_FREQ_CHANNELS);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(pages, kFqMaxRecords);
  EXPECT_EQ(stopShown, dateTimeToStr(expected, -1));
  int questions = 0;
  for (const auto& b : Boxes()) questions += b.text.Find("Too many points") >= 0;
  EXPECT_EQ(questions, 1);
}

}  // namespace edit_freq_view_test
