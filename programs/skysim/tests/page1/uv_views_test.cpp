// The views of the UV coverage: the graph's range and points, the table's cells, and the frequency setup loaded
// back from a simulated file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <platgui/modal.h>

#include <axes/A2_3DAxis.h>
#include <colour/ADIBase.h>
#include <platcore/files.h>
#include <platgui/CDC.h>

#include <zid/AUVXFile.h>

#include "page1/AMFreqDlg.h"
#include "page1/AMUVPlane.h"
#include "page1/AMUVWTable.h"
#include "skysim_frame_util.h"
#include "skysim_test_util.h"
#include "uv/AMCreateUVPane.h"


namespace page1_uv_views_test {
using namespace skysimtest;

namespace {

class SkysimUVViews : public plat::test::GuiTest {
protected:
  // A scratch file of the records; the header claims count records (the records given when negative).
  CString Scratch(const std::vector<AMUVScratchRecord>& recs, int count = -1) {
    AMUVScratchHeader h{};
    h.h.count = count < 0 ? (int)recs.size() : count;
    for (const auto& r : recs) {
      h.h.mnmx.u().min = std::min(h.h.mnmx.u().min, (double)r.u);
      h.h.mnmx.u().max = std::max(h.h.mnmx.u().max, (double)r.u);
      h.h.mnmx.v().min = std::min(h.h.mnmx.v().min, (double)r.v);
      h.h.mnmx.v().max = std::max(h.h.mnmx.v().max, (double)r.v);
    }
    const CString path = TempPath("cover.$uv");
    AFile f;
    EXPECT_TRUE(f.Open(path, 0x8101));
    f.Write(&h, sizeof h);
    if (!recs.empty()) f.Write(recs.data(), (int)(recs.size() * sizeof(AMUVScratchRecord)));
    f.Close();
    return path;
  }
  static AMUVScratchRecord Rec(float u, float v, float w, double t, int setup, int a1, int a2) {
    AMUVScratchRecord r{};
    r.u = u, r.v = v, r.w = w, r.t = t, r.freqSetup = (int16_t)setup, r.ant1 = (int8_t)a1, r.ant2 = (int8_t)a2;
    return r;
  }
};

}  // namespace

TEST_F(SkysimUVViews, TheGraphSpansTheHighestFrequencyAndDrawsEveryChannelOfTheRecordsSetup) {
  AMFreqSetup s;  // 1665 MHz, one IF of one 0.5 MHz channel
  s.SetIFCount(2);
  s.channels = 3;
  s.ArrangeIFs(0);
  const CString path = Scratch({Rec(1e-3f, -2e-3f, 0, 20, 1, 1, 2), Rec(-4e-3f, 1e-3f, 0, 40, 1, 1, 3),
                                Rec(1, 1, 1, 60, 2, 2, 3)});  // setup 2 does not exist: not drawn
  AMUVPlane graph(nullptr, path, s);
  TMinMax r;
  graph.getMinMax(r);
  const double fmax = 1.665e9 + 5 * 500000;
  // The last record's u of 1 s counts in the header's range.
  EXPECT_DOUBLE_EQ(r.x.max, fmax * 1.0);
  EXPECT_DOUBLE_EQ(r.x.min, -r.x.max);
  EXPECT_DOUBLE_EQ(r.y.max, r.x.max);
  EXPECT_DOUBLE_EQ(r.z.min, -0.5);
  std::vector<std::pair<double, double>> pts;
  ASSERT_TRUE(graph.ForEachPoint([&](double u, double v) { pts.emplace_back(u, v); }));
  ASSERT_EQ(pts.size(), 2u * 6u);
  EXPECT_DOUBLE_EQ(pts[0].first, (double)1e-3f * 1.665e9);
  EXPECT_DOUBLE_EQ(pts[5].second, (double)-2e-3f * fmax);
  EXPECT_DOUBLE_EQ(pts[6].first, (double)-4e-3f * 1.665e9);
  AMUVPlane missing(nullptr, TempPath("none.$uv"), s);
  EXPECT_FALSE(missing.ForEachPoint([](double, double) {}));
  TMinMax m;
  missing.getMinMax(m);
  EXPECT_GT(m.x.max, 0) << "a usable range without a file";
}

TEST_F(SkysimUVViews, TheTableShowsTimeBaselineProjectionAndKilometresAndOnlyRecordsPresent) {
  const float u = 1e-3f, v = 2e-3f, w = -5e-4f;
  AMUVWTable t;
  ASSERT_EQ(t.SetParameters(Scratch({Rec(u, v, w, 3661, 1, 3, 7), Rec(0, 0, 0, 90000, 1, 1, 2)}, 10)), 1);
  EXPECT_EQ(t.rows(), 2) << "a count beyond the file is cut to the records present";
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr), "Projection [ED]");
  EXPECT_EQ(t.cellAsStr(1, 1, nullptr), dateTimeToStr(3661, 0));
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr), "3-7");
  CString proj;
  proj.Format("%.5f", (double)std::sqrt(u * u + v * v) * 23.502077453747255);
  EXPECT_EQ(t.cellAsStr(1, 3, nullptr), proj);
  EXPECT_EQ(t.cellAsStr(1, 4, nullptr), valToStr((float)(u * 299792.5f)));
  EXPECT_EQ(t.cellAsStr(1, 6, nullptr), valToStr((float)(w * 299792.5f)));
  EXPECT_EQ(t.cellAsStr(2, 2, nullptr), "1-2");
  EXPECT_EQ(t.cellAsStr(3, 2, nullptr), "");
}

TEST_F(SkysimUVViews, TheFrequencyDialogLoadsTheSetupOfASimulatedFile) {
  AMObsPar o = Observation(TempFolder(), {Effelsberg(), Westerbork()}, {{0, 60, 1, 0}, {60, 120, 2, 0}});
  o.freq.refFreq = 4.8e9;
  o.freq.channels = 4;
  o.freq.SetIFCount(2);
  o.freq.InsertFreqID(1);
  AMWorkLink link;
  ASSERT_EQ(AMCreateUVPane(o, link, nullptr).Working(), 1);
  AMFreqDlg dlg;
  OnNextDialog(IDD_FREQ, [&](HWND d) {
    Pump();
    dlg.LoadFromZID(TempPath("nothing.zid"));  // not a file: nothing changes
    EXPECT_EQ(dlg.setup.IFs, 1);
    dlg.LoadFromZID(o.zidPath);
    EXPECT_EQ(::GetDlgItemInt(d, IDC_FQ_IFS, nullptr, FALSE), 2u);
    plat::EndModalLoop(d, IDOK);
  });
  dlg.DoModal();
  EXPECT_TRUE(dlg.setup == o.freq);
  EXPECT_DOUBLE_EQ(dlg.setup.refFreq, 4.8e9);
  EXPECT_EQ(dlg.setup.setups(), 2);
  // More channels than the dialogs take: the file is refused and the setup kept.
  o.freq.channels = AMFreqSetup::kMaxCount + 1;
  o.zidPath = TempPath("wide_mdl.zid");
  ASSERT_EQ(AMCreateUVPane(o, link, nullptr).Working(), 1);
  AUVXFile wide;
  ASSERT_TRUE(wide.Open(o.zidPath, 0));
  AMFreqSetup kept;
  EXPECT_EQ(AMFreqSetup::FromZID(wide, kept), 0);
  EXPECT_EQ(kept.channels, 1);
}

TEST_F(SkysimUVViews, TheBitmapDrawingIsThatOfTheAxissOwnCrosses) {
  // A coverage of three stations over a day, six channels in two IFs.
  AMObsPar o = Observation(TempFolder(), {Effelsberg(), Westerbork(), Onsala()}, {{0, 86400, 1, 0}}, 120);
  o.freq.channels = 3;
  o.freq.SetIFCount(2);
  CString path;
  int records = 0;
  AMWorkLink link;
  ASSERT_EQ(AMCreateUVPane(o, link, nullptr).MakeScratch(path, records), 1);
  ASSERT_GT(records, 1000);
  for (int fontHeight : {0, 60}) {  // arms of one and of three pixels
    A2_3DAxis axis(-1, 1, nullptr, 49);
    CRect plot(10, 5, 310, 305);
    axis.setGraphRect(plot);
    axis.setFHeight(fontHeight);
    auto* graph = new AMUVPlane(&axis, path, o.freq);  // owned by the axis
    graph->getMinMax(axis.getMinMax());
    // Part of the plot only: crosses at the edge of the bitmap are cut as the axis cuts them.
    ADIBase fast(CRect(10, 5, 250, 305)), slow(CRect(10, 5, 250, 305));
    fast = 0;
    slow = 0;
    axis.SetDib(&fast);
    CDC dc;
    TMinMax range = axis.getMinMax();
    graph->draw(dc, plot, range);
    axis.SetDib(&slow);
    const int saved = GetPartCrossHeight();
    SetPartCrossHeight(20);
    graph->ForEachPoint([&](double u, double v) {
      axis.pointCross(axis.RPXtoGPX(-u), axis.RPYtoGPY(-v), axis.workColor(3));
      axis.pointCross(axis.RPXtoGPX(u), axis.RPYtoGPY(v), axis.workColor(1));
    });
    SetPartCrossHeight(saved);
    axis.SetDib(nullptr);
    const int bytes = fast.GetScanLineWidth() * fast.Height();
    int drawn = 0, differ = 0;
    for (int k = 0; k < bytes; ++k) {
      drawn += fast.lpArray()[k] != 0;
      differ += fast.lpArray()[k] != slow.lpArray()[k];
    }
    EXPECT_GT(drawn, 500) << fontHeight;
    EXPECT_EQ(differ, 0) << fontHeight;
  }
  plat::removeFile(path);
}

}  // namespace page1_uv_views_test
