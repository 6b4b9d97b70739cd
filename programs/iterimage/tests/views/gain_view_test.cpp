// The gain table drawn per antenna: small tables written here byte by byte (records of two items mixed, NaN
// antennas, a header never rewritten), the kinds above 1 against Im(v / g) computed here, the axis ranges, the
// selection dialog over a project, and the view of a real run of the corrupted sample against its injected
// phase jumps.
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>

#include <platgui/modal.h>
#include <plattest/GuiTest.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXTable.h>

#include "dialogs/par_dialog_fixture.h"
#include "project/ZorFFUVXTimes.h"
#include "steps/selfcal_fixture.h"
#include "views/QefCCYTNParDlg.h"
#include "views/ZorFFYTNViewDlg.h"

namespace views_gain_view_test {
using namespace itertest;

namespace {

using cf = std::complex<float>;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct RawRecord {
  int16_t item;
  double start, end;
  std::vector<cf> arrays;  // 7 x antennas, array-major
};

// A table of the given antennas: the header (with the record count it is given) and the records.
void WriteTable(const std::string& path, const std::vector<int>& numbers, const std::vector<RawRecord>& records,
                int headerRecords, int mask = 0x7f) {
  ZorFFYTNHeader h;
  std::memset(&h, 0, sizeof(h));
  h.count = (int)numbers.size();
  for (size_t k = 0; k < numbers.size(); ++k) {
    h.numbers[k] = (int8_t)numbers[k];
    std::snprintf(h.names[k], sizeof(h.names[k]), "AN%d   ", numbers[k]);
  }
  h.records = headerRecords;
  h.mask = mask;
  std::ofstream out(path, std::ios::binary);
  out.write((const char*)&h, sizeof(h));
  for (const RawRecord& r : records) {
    ZorFFYTNRecordHead head{};
    head.item = r.item;
    head.start = r.start;
    head.end = r.end;
    out.write((const char*)&head, sizeof(head));
    out.write((const char*)r.arrays.data(), (std::streamsize)(r.arrays.size() * sizeof(cf)));
  }
}

// Value of array k, antenna j of record r: distinct and known.
cf Value(int r, int k, int j) {
  return {1.0f + 0.5f * (float)r + 0.1f * (float)k, 0.25f * (float)(j + 1) - 0.05f * (float)k};
}

RawRecord Record(int r, int item, int antennas) {
  RawRecord rec{(int16_t)item, 300.0 * r, 300.0 * r + 300, {}};
  for (int k = 0; k < 7; ++k)
    for (int j = 0; j < antennas; ++j) rec.arrays.push_back(Value(r, k, j));
  return rec;
}

class GainView : public plat::test::GuiTest {};

double wrap(double x) { return std::remainder(x, 2 * std::numbers::pi); }

// Records of item 1 stand first, between and last; antenna 2 is NaN in record 3 and antenna 3 in every record.
TEST_F(GainView, OtherItemsSkippedWhereverTheyStandAndNaNAntennasGetNoGraph) {
  TempDir dir;
  const std::string path = dir.path("P_ynt.dat");
  std::vector<RawRecord> recs;
  const int items[] = {1, 0, 1, 0, 0, 1};
  for (int r = 0; r < 6; ++r) recs.push_back(Record(r, items[r], 4));
  for (auto& rec : recs)
    for (int k = 0; k < 7; ++k) rec.arrays[(size_t)k * 4 + 3] = k % 2 ? cf(kNaN, 0.0f) : cf(1.0f, kNaN);
  for (int k = 0; k < 7; ++k) recs[3].arrays[(size_t)k * 4 + 2] = {kNaN, kNaN};
  WriteTable(path, {3, 5, 8, 9}, recs, 6);
  ZorFFYTNFile table(path.c_str(), 0);
  ASSERT_EQ(table.IsGood(), 1);
  std::vector<ZorFFYTNPoints> lists;
  ASSERT_EQ(ZorFFYTNReadPoints(table, 0, 1, lists), 1);
  ASSERT_EQ(lists.size(), 4u);
  const std::vector<int> want0 = {1, 3, 4};  // records of item 0
  for (int j = 0; j < 3; ++j) {
    const std::vector<int> want = j == 2 ? std::vector<int>{1, 4} : want0;
    ASSERT_EQ(lists[j].size(), want.size()) << j;
    for (size_t p = 0; p < want.size(); ++p) {
      EXPECT_EQ(lists[j][p].re, Value(want[p], 1, j).real());
      EXPECT_EQ(lists[j][p].im, Value(want[p], 1, j).imag());
      EXPECT_DOUBLE_EQ(lists[j][p].time, 300.0 * want[p] + 150);
    }
  }
  EXPECT_TRUE(lists[3].empty()) << "NaN in every record";
  std::unique_ptr<A2DAxisMulti> axis(ZorFFYTNMakeAxis(table.Header(), lists, 0));
  ASSERT_EQ(axis->itemCount(), 3);
  EXPECT_EQ(static_cast<AYTNGraph*>(axis->item(0)->graph(0))->title.str(), "  AN3  (#3)");
  EXPECT_EQ(static_cast<AYTNGraph*>(axis->item(2)->graph(0))->title.str(), "  AN8  (#8)");
  EXPECT_EQ(axis->getNameOX().str(), "Time ~[s]");
  EXPECT_EQ(axis->getNameOY().str(), "Amplitude");
  // Item 1's full gain.
  ASSERT_EQ(ZorFFYTNReadPoints(table, 1, 0, lists), 1);
  ASSERT_EQ(lists[1].size(), 3u);
  EXPECT_EQ(lists[1][2].re, Value(5, 0, 1).real());
  EXPECT_TRUE(Boxes().empty());
}

// Amplitudes run from 0 to 1.05 x the largest; phases always -pi to pi; NaN points take no part.
TEST_F(GainView, AxisRanges) {
  const ZorFFYTNPoints pts = {{3, 4, 10}, {0.6f, -0.8f, 40}, {kNaN, 1, 100}, {-1, 0, 25}};
  struct Case {
    int value;
    double y0, y1;
  } cases[] = {{0, 0, 5.25}, {1, -std::numbers::pi, std::numbers::pi}};
  for (const Case& c : cases) {
    AYTNGraph g(nullptr, &pts, c.value, "", 1);
    TMinMax r;
    r.init();
    g.getMinMax(r);
    EXPECT_DOUBLE_EQ(r.x.min, 10);
    EXPECT_DOUBLE_EQ(r.x.max, 40);
    EXPECT_NEAR(r.y.min, c.y0, 1e-12) << c.value;
    EXPECT_NEAR(r.y.max, c.y1, 1e-12) << c.value;
  }
  EXPECT_NEAR(AYTNGraph::Value({-1, 0, 0}, 1), std::numbers::pi, 1e-12);
}

// Kinds 2 to 6: modulus kept, phase Im(v / g) with g the full gain of the same record and antenna.
TEST_F(GainView, KindsAboveOneReferredToTheFullGain) {
  TempDir dir;
  const std::string path = dir.path("P_ynt.dat");
  std::vector<RawRecord> recs;
  for (int r = 0; r < 3; ++r) {
    RawRecord rec = Record(r, 0, 2);
    rec.arrays[0] = std::polar(1.5f + (float)r, 2.5f - 1.7f * (float)r);  // antenna 0's full gain
    rec.arrays[1] = std::polar(0.7f, -2.9f + (float)r);
    recs.push_back(rec);
  }
  WriteTable(path, {1, 2}, recs, 3);
  ZorFFYTNFile table(path.c_str(), 0);
  ASSERT_EQ(table.IsGood(), 1);
  for (int kind = 2; kind < 7; ++kind) {
    std::vector<ZorFFYTNPoints> lists;
    ASSERT_EQ(ZorFFYTNReadPoints(table, 0, kind, lists), 1);
    for (int j = 0; j < 2; ++j) {
      ASSERT_EQ(lists[j].size(), 3u);
      for (int r = 0; r < 3; ++r) {
        const std::complex<double> v = recs[r].arrays[(size_t)kind * 2 + j], g = recs[r].arrays[(size_t)j];
        const double phase = (v / g).imag(), got = std::arg(std::complex<double>(lists[j][r].re, lists[j][r].im));
        EXPECT_NEAR(std::remainder(got - phase, 2 * std::numbers::pi), 0, 1e-5) << kind << " " << j << " " << r;
        EXPECT_NEAR(std::hypot(lists[j][r].re, lists[j][r].im), std::abs(v), 1e-5);
      }
    }
  }
}

// A header never rewritten: records there may be, none is read; no graph and no message.
TEST_F(GainView, HeaderNotRewrittenShowsNothing) {
  TempDir dir;
  const std::string path = dir.path("P_ynt.dat");
  WriteTable(path, {1, 2, 3}, {Record(0, 0, 3), Record(1, 0, 3)}, 0);
  ZorFFYTNFile table(path.c_str(), 0);
  ASSERT_EQ(table.IsGood(), 1);
  std::vector<ZorFFYTNPoints> lists;
  ASSERT_EQ(ZorFFYTNReadPoints(table, 0, 0, lists), 1);
  std::unique_ptr<A2DAxisMulti> axis(ZorFFYTNMakeAxis(table.Header(), lists, 1));
  EXPECT_EQ(axis->itemCount(), 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

// The selection dialog over a project of three sources: the items' tree, "View..." per node, the kinds the
// mask leaves, and the view it opens.
class GainViewDlg : public ParDialogTest {};

TEST_F(GainViewDlg, TreeKindsAndView) {
  const std::string path = project.GainTableName().str();
  std::vector<RawRecord> recs;
  for (int r = 0; r < 8; ++r) recs.push_back(Record(r, r % 2, 5));
  WriteTable(path, {1, 2, 3, 4, 5}, recs, 8, 0x01 | 0x04);
  ZorFFYTNFile table(path.c_str(), 0);
  ASSERT_EQ(table.IsGood(), 1);
  QefCCYTNParDlg dlg(table, project);
  ASSERT_TRUE(dlg.Create(QefCCYTNParDlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Select???");
  auto on = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, id)) != 0; };
  EXPECT_FALSE(on(QefCCYTNParDlg::IDC_VIEW));
  const bool enabled[7] = {true, false, true, false, true, true, true};  // mask: full gain and fringe delay
  for (int k = 0; k < 7; ++k) EXPECT_EQ(on(QefCCYTNParDlg::kKinds[k]), enabled[k]) << k;
  EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, QefCCYTNParDlg::IDC_FULL_GAIN), BST_CHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(dlg.m_hWnd, QefCCYTNParDlg::IDC_AMPLITUDE), BST_CHECKED);
  ASSERT_EQ(dlg.SelectRunning(1), 1);
  EXPECT_EQ(dlg.selected->Level(), 4);
  EXPECT_EQ(dlg.selected->GetParseString(), project.ItemTitle(0, 0, 0, 1));
  EXPECT_TRUE(on(QefCCYTNParDlg::IDC_VIEW));
  dlg.frame.SendSelectItem(dlg.frame.tree.Node());
  EXPECT_FALSE(on(QefCCYTNParDlg::IDC_VIEW));
  ASSERT_EQ(dlg.SelectRunning(1), 1);
  ::CheckDlgButton(dlg.m_hWnd, QefCCYTNParDlg::IDC_AMPLITUDE, BST_UNCHECKED);
  ::CheckDlgButton(dlg.m_hWnd, QefCCYTNParDlg::IDC_PHASE, BST_CHECKED);
  int pages = 0, graphs = 0;
  std::string oy;
  OnNextDialog(ZorFFYTNViewDlg::IDD, [&](HWND h) {
    Pump();
    auto* view = dynamic_cast<ZorFFYTNViewDlg*>(CWnd::FromHandle(h));
    if (view && view->pages.axis) {
      pages = (int)::SendMessage(::GetDlgItem(h, ZorFFYTNViewDlg::IDC_PAGE), CB_GETCOUNT, 0, 0);
      graphs = view->pages.axis->itemCount();
      oy = view->pages.axis->getNameOY().str();
      const QImage shot = Grab(view->pages.m_hWnd);
      EXPECT_FALSE(shot.isNull());
      if (const char* d = std::getenv("PLAT_SHOTS")) shot.save(QString("%1/gain-view.png").arg(d));
    }
    plat::EndModalLoop(h, IDCANCEL);
  });
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, QefCCYTNParDlg::IDC_VIEW, 0);
  Pump();
  EXPECT_EQ(graphs, 5);
  EXPECT_EQ(pages, 2) << "four panels a page";
  EXPECT_EQ(oy, "Phases ~[Rad]");
  dlg.DestroyWindow();
}

}  // namespace views_gain_view_test

namespace views_gain_view_test {
namespace {

// The gain view of tables made from the corrupted sample. Solved against the noise-free truth over all its
// 300 s intervals, the "gain" phases of every antenna are the injected phases less those of the record's first
// antenna (the solver's reference), so the view shows the injected jumps at the interval boundaries; "full gain"
// (the solver's mean gains) shows the same for gains held over the interval. A run's iterations solve what is
// left on the corrected data: after the third the phases are the sample's noise about 0.
struct Phases {
  double rms = 0, worst = 0, worstJump = 0;
  long points = 0;
};

Phases Against(ZorFFYTNFile& table, int kind, const std::map<int, std::map<double, cd>>* injected) {
  Phases r;
  std::vector<ZorFFYTNPoints> lists;
  const ZorFFYTNHeader h = table.Header();
  if (!ZorFFYTNReadPoints(table, 0, kind, lists)) return r;
  std::map<double, int> reference;  // record time -> its first antenna
  for (int j = h.count - 1; j >= 0; --j)
    for (const ZorFFYTNGItem& it : lists[j]) reference[it.time] = h.numbers[j];
  auto phase = [&](int antenna, double t) {
    if (!injected) return 0.0;
    const auto& g = injected->at(antenna);
    auto it = g.upper_bound(t);
    return it == g.begin() ? 1e9 : std::arg(std::prev(it)->second);
  };
  double sum2 = 0;
  for (int j = 0; j < h.count; ++j) {
    double previous = 0, previousWant = 0;
    for (size_t p = 0; p < lists[j].size(); ++p) {
      const ZorFFYTNGItem& it = lists[j][p];
      const double want = wrap(phase(h.numbers[j], it.time) - phase(reference[it.time], it.time));
      const double got = AYTNGraph::Value(it, 1), d = std::abs(wrap(got - want));
      r.worst = std::max(r.worst, d);
      sum2 += d * d;
      if (p) r.worstJump = std::max(r.worstJump, std::abs(wrap((got - previous) - (want - previousWant))));
      previous = got;
      previousWant = want;
      ++r.points;
    }
  }
  r.rms = r.points ? std::sqrt(sum2 / (double)r.points) : 1e9;
  return r;
}

void Report(const char* what, int kind, const Phases& p) {
  std::printf("%s, %s: %ld points, phase error rms %.4f, worst %.4f rad; worst jump error %.4f rad\n", what,
              kind ? "gain" : "full gain", p.points, p.rms, p.worst, p.worstJump);
}

TEST_F(GainView, InjectedPhaseJumpsOfTheSample) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  const auto injected = f.Gains();
  {
    ZorFFParFile file;
    ZorFFUVXTimes times;
    AUVXTIntervalPM ti;
    ASSERT_TRUE(file.Open(run.parPath, 0) && file.ReadTimes(times) && file.SeekRecord(sfp::kInterval, 0) &&
                ti.Load(file));
    AUVXFile obs, truth;
    ASSERT_TRUE(obs.Open(run.project.InitialZIDName().GetString(), 0) && truth.Open(f.truth.c_str(), 0));
    AUVXFqTbl fq(obs);
    std::unique_ptr<AUVXTable> an(obs.GetTable("AN"));
    ASSERT_TRUE(an);
    const std::string path = work.path("truth_ynt.dat");
    int good = 0;
    {
      ZorFFYTNFile table(path.c_str(), 1);
      ASSERT_EQ(table.WriteHeader(ZorFFYTNFile::MakeHeader(AUVXAntenns(*an))), 1);
      ASSERT_EQ(table.SeekRecord(0), 1);
      ASSERT_EQ(run.SearchGains(run.project, 0, &obs, &truth, &fq, &times, &ti, ZorFFSelfCalPar(), 1, 0, 0, 7, 0,
                                nullptr, &table, &good, nullptr),
                1);
      ZorFFYTNHeader h = table.Header();
      h.records = good;
      ASSERT_EQ(table.WriteHeader(h), 1);
    }
    ASSERT_GT(good, 60);
    ZorFFYTNFile table(path.c_str(), 0);
    ASSERT_EQ(table.IsGood(), 1);
    for (int kind : {1, 0}) {
      const Phases p = Against(table, kind, &injected);
      Report("solved against the truth", kind, p);
      EXPECT_GT(p.points, 300);
      EXPECT_LT(p.rms, 0.03);
      EXPECT_LT(p.worstJump, 0.1);
    }
  }
  ASSERT_EQ(ModerateClean(run.parPath, run.project.CountWorkItems()), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  run.runUpTo = 3;
  ASSERT_EQ(run.RunProcess(2), 1);
  ZorFFYTNFile table(run.project.GainTableName().GetString(), 0);
  ASSERT_EQ(table.IsGood(), 1);
  for (int kind : {1, 0}) {
    const Phases p = Against(table, kind, nullptr);
    Report("the run after iteration 3", kind, p);
    EXPECT_GT(p.points, 300);
    EXPECT_LT(p.rms, 0.05);
    EXPECT_LT(p.worst, 0.2);
  }
}

}  // namespace
}  // namespace views_gain_view_test
