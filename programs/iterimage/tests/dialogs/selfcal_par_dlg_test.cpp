// "Set  selfcalibration  parameters" offscreen on a project of three sources and two FQ IDs: the pairs' tree,
// the buttons that follow the selection, the info text of both modes, "Set all..." and "Set..." checked by
// rereading the records from the file, the switches kept whichever button closes the dialog, and the preview
// of the intervals against an independent count. With PLAT_SHOTS naming a folder the pictures are kept there.
#include <bit>
#include <cmath>
#include <map>

#include <foundation/Convert.h>
#include <platgui/modal.h>

#include "dialogs/ZorFFSelfCalParDlg.h"
#include "dialogs/par_dialog_fixture.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFUVXTimes.h"

namespace dialogs_selfcal_par_dlg_test {
using namespace itertest;

namespace {

using Dlg = ZorFFSelfCalParDlg;

class SelfCalParDlgTest : public ParDialogTest {
protected:
  int pairs = 0;

  void SetUp() override {
    ParDialogTest::SetUp();
    pairs = project.CountSourceFqPairs();
    ASSERT_GE(pairs, 3);
  }
  // A record as the file holds it, read through a file of its own.
  AUVXTIntervalPM stored(int k) {
    ZorFFParFile f;
    AUVXTIntervalPM ti;
    EXPECT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekRecord(sfp::kInterval, k) && ti.Load(f)) << k;
    return ti;
  }
  void store(int k, double ts, double te, double td, int at) {
    AUVXTIntervalPM ti = stored(k);
    ti.TS = ts, ti.TE = te, ti.TD = td, ti.AT = at;
    ZorFFParFile f;
    ASSERT_TRUE(f.Open(sfp.c_str(), 0) && f.SeekRecord(sfp::kInterval, k) && ti.Store(f)) << k;
  }
  HWND item(HWND d, int id) { return ::GetDlgItem(d, id); }
  std::string info(Dlg& d) {
    CString t;
    d.frame.InfoWnd()->GetWindowText(t);
    return t.str();
  }
};

TEST_F(SelfCalParDlgTest, TreeSelectionAndInfo) {
  store(0, 0, 3000, 300, 0);
  store(1, 0, 3000, 300, 1);
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Set  selfcalibration  parameters");
  for (int id : {Dlg::IDC_SET, Dlg::IDC_PREVIEW}) EXPECT_FALSE(::IsWindowEnabled(item(dlg.m_hWnd, id))) << id;
  EXPECT_TRUE(::IsWindowEnabled(item(dlg.m_hWnd, Dlg::IDC_SET_ALL)));

  // One leaf per pair, below its source: the title is the source name and "Freq. ID" with the FQ ID.
  int leaves = 0;
  for (int k = 0; k < pairs; ++k) {
    ASSERT_EQ(dlg.SelectIndex(k), 1) << k;
    ASSERT_TRUE(dlg.selected);
    EXPECT_EQ(dlg.selected->Level(), 2);
    CString want;
    want.Format("^Freq. ID%d", dlg.selected->fqId);
    EXPECT_TRUE(dlg.selected->title.str().ends_with(want.str())) << dlg.selected->title.str();
    EXPECT_EQ(dlg.selected->title.str().find(' ' + want.str()), std::string::npos) << "no blank before the level";
    ++leaves;
  }
  EXPECT_EQ(leaves, pairs);
  EXPECT_EQ(dlg.SelectIndex(pairs), 0);

  ASSERT_EQ(dlg.SelectIndex(0), 1);
  Pump();
  for (int id : {Dlg::IDC_SET, Dlg::IDC_PREVIEW}) EXPECT_TRUE(::IsWindowEnabled(item(dlg.m_hWnd, id))) << id;
  EXPECT_EQ(info(dlg), ("Start time: " + timeToStr(0, 1) + "\nStop time: " + timeToStr(3000, 1) + "\n Step time: " +
                        timeToStr(300, 1)).str());
  Shot(dlg.m_hWnd, "selfcal-par-dialog.png");
  ASSERT_EQ(dlg.SelectIndex(1), 1);
  EXPECT_EQ(info(dlg), ("Start time: " + timeToStr(0, 1) + "\nStop time: " + timeToStr(3000, 1) +
                        "\nStep time: Every point").str())
      << "mode 1 whatever its step";

  // An inner node turns the pair's buttons off and clears the text.
  dlg.frame.SendSelectItem(dlg.frame.tree.Node());
  for (int id : {Dlg::IDC_SET, Dlg::IDC_PREVIEW}) EXPECT_FALSE(::IsWindowEnabled(item(dlg.m_hWnd, id))) << id;
  EXPECT_TRUE(info(dlg).empty());
  dlg.DestroyWindow();
}

// "Set all..." through its dialog, each case checked on every pair by rereading the records.
TEST_F(SelfCalParDlgTest, SetAll) {
  struct Case {
    const char* what;
    double span;
    int everyPoint, intervals;
    double step;
    int mode;
    bool cancel;
  };
  const Case cases[] = {
      {"10 intervals over 3000 s", 3000, 0, 10, 300, 0, false},
      {"every point keeps the step", 3000, 1, 10, 77, 1, false},
      {"a span of 0 keeps the step", 0, 0, 10, 77, 0, false},
      {"Cancel writes nothing", 3000, 0, 10, 77, 1, true},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < pairs; ++k) store(k, 100, 100 + c.span, 77, 1);
    Dlg dlg(file, project);
    ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
    bool asked = false;
    OnNextDialog(ZorFFTISetForAllDlg::IDD, [&](HWND h) {
      asked = true;
      char caption[64] = {0};
      GetWindowText(h, caption, sizeof caption);
      EXPECT_STREQ(caption, "Set all");
      EXPECT_EQ(GetDlgItemInt(h, ZorFFTISetForAllDlg::IDC_COUNT, nullptr, FALSE), 100u) << "the default count";
      if (c.everyPoint) Click(item(h, ZorFFTISetForAllDlg::IDC_EVERY_POINT), {2, 2});
      Pump();
      EXPECT_EQ(::IsWindowEnabled(item(h, ZorFFTISetForAllDlg::IDC_COUNT)) != 0, !c.everyPoint);
      EXPECT_EQ(::IsWindowEnabled(item(h, ZorFFTISetForAllDlg::IDC_COUNT_LABEL)) != 0, !c.everyPoint);
      SetDlgItemInt(h, ZorFFTISetForAllDlg::IDC_COUNT, (UINT)c.intervals, FALSE);
      Click(item(h, c.cancel ? IDCANCEL : IDOK), {3, 3});
    });
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_SET_ALL, BN_CLICKED), 0);
    Pump();
    EXPECT_TRUE(asked) << c.what;
    dlg.DestroyWindow();
    for (int k = 0; k < pairs; ++k) {
      const AUVXTIntervalPM ti = stored(k);
      EXPECT_DOUBLE_EQ(ti.TD, c.step) << c.what << " pair " << k;
      EXPECT_EQ(ti.AT, c.mode) << c.what << " pair " << k;
      EXPECT_EQ(ti.TS, 100) << c.what;
      EXPECT_EQ(ti.TE, 100 + c.span) << c.what;
    }
  }
  // A count outside 1 to 1000 is refused and the dialog stays.
  ZorFFTISetForAllDlg range;
  bool kept = false;
  AllowUnexpectedBoxes();
  OnNextDialog(ZorFFTISetForAllDlg::IDD, [&](HWND h) {
    SetDlgItemInt(h, ZorFFTISetForAllDlg::IDC_COUNT, 1001, FALSE);
    Click(item(h, IDOK), {3, 3});
    Pump();
    kept = IsWindow(h) && plat::IsInModalLoop(h);
    if (kept) plat::EndModalLoop(h, IDCANCEL);
  });
  EXPECT_EQ(range.DoModal(), IDCANCEL);
  EXPECT_TRUE(kept);
}

// "Set..." of one pair: OK writes the typed times and the mode; Cancel writes nothing.
TEST_F(SelfCalParDlgTest, SetOnePair) {
  store(0, 0, 3000, 300, 0);
  store(1, 0, 3000, 300, 0);
  for (bool ok : {true, false}) {
    Dlg dlg(file, project);
    ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
    ASSERT_EQ(dlg.SelectIndex(1), 1);
    bool asked = false;
    OnNextDialog(ZorFFTISetDlg::IDD, [&](HWND h) {
      asked = true;
      char caption[64] = {0};
      GetWindowText(h, caption, sizeof caption);
      EXPECT_STREQ(caption, "Time intervals");
      Click(item(h, ATimeIntervalPresent::IDC_SECONDS), {2, 2});
      Pump();
      SetDlgItemText(h, ATimeIntervalPresent::IDC_TS, "60");
      SetDlgItemText(h, ATimeIntervalPresent::IDC_TE, "2460");
      SetDlgItemText(h, ATimeIntervalPresent::IDC_TD, "600");
      Click(item(h, ok ? IDOK : IDCANCEL), {3, 3});
    });
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_SET, BN_CLICKED), 0);
    Pump();
    EXPECT_TRUE(asked);
    if (ok) { EXPECT_NE(info(dlg).find("\n Step time: " + timeToStr(600, 1).str()), std::string::npos) << info(dlg); }
    dlg.DestroyWindow();
    const AUVXTIntervalPM ti = stored(1);
    EXPECT_DOUBLE_EQ(ti.TS, ok ? 60 : 0);
    EXPECT_DOUBLE_EQ(ti.TE, ok ? 2460 : 3000);
    EXPECT_DOUBLE_EQ(ti.TD, ok ? 600 : 300);
    EXPECT_EQ(ti.AT, 0);
    EXPECT_DOUBLE_EQ(stored(0).TD, 300) << "the other pair is not touched";
    store(1, 0, 3000, 300, 0);
  }
}

// The switches come back from the controls whichever way the dialog closes; the reserved field is 0.
TEST_F(SelfCalParDlgTest, SwitchesKeptOnClose) {
  for (int close : {IDOK, IDCANCEL}) {
    Dlg dlg(file, project);
    ZorFFSelfCalPar in;
    in.amplitude = 1;
    in.phase = 1;
    in.averageType = 0;
    in.reserved = 5;
    dlg.SetSwitches(in);
    OnNextDialog(Dlg::IDD, [&](HWND h) {
      EXPECT_EQ(IsDlgButtonChecked(h, Dlg::IDC_AMPLITUDE), (UINT)BST_CHECKED);
      EXPECT_EQ(IsDlgButtonChecked(h, Dlg::IDC_SCALAR), (UINT)BST_CHECKED);
      Click(item(h, Dlg::IDC_AMPLITUDE), {2, 2});
      Click(item(h, Dlg::IDC_PHASE), {2, 2});
      Click(item(h, Dlg::IDC_VECTOR), {2, 2});
      Click(item(h, Dlg::IDC_SECOND_DERIVATIVE), {2, 2});
      Pump();
      if (close == IDOK) Click(item(h, IDOK), {3, 3});
      else ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), close);
    const ZorFFSelfCalPar out = dlg.Switches();
    EXPECT_EQ(out.amplitude, 0) << close;
    EXPECT_EQ(out.phase, 0) << close;
    EXPECT_FALSE(out.SolvesGains());
    EXPECT_EQ(out.averageType, 1) << close;
    EXPECT_EQ(out.secondDerivative, 1) << close;
    EXPECT_EQ(out.timeAverage, 1) << close;
    EXPECT_EQ(out.reserved, 0) << close;
  }
}

// "Preview table...": the intervals of the selected pair against a count made here over the same times.
TEST_F(SelfCalParDlgTest, PreviewAgainstAnIndependentCount) {
  Dlg probe(file, project);
  ASSERT_TRUE(probe.Create(Dlg::IDD, nullptr));
  ASSERT_EQ(probe.SelectIndex(0), 1);
  const int source = probe.selected->source, fqId = probe.selected->fqId;
  probe.DestroyWindow();
  // Times of the pair and of others, each with some antennas.
  ZorFFUVXTimes times;
  struct T {
    double t;
    int source, fqId;
    uint64_t mask;
  };
  const T list[] = {{10, source, fqId, 0x3},   {20, source, fqId, 0x6},    {299.5, source, fqId, 0x1},
                    {15, source + 1, fqId, 0x1f}, {310, source, fqId, 0x18}, {905, source, fqId, 0x7},
                    {320, source, fqId + 1, 0x1f}, {1190, source, fqId, 0x9}};
  int rec = 0;
  for (const T& t : list) {
    ASSERT_GE(times.Add({(int16_t)t.source, (int16_t)t.fqId, rec, rec, 0, t.t, t.mask}), 0);
    ++rec;
  }
  ASSERT_TRUE(file.WriteTimes(times));
  store(0, 0, 1200, 300, 0);
  // The count: per 300 s grid interval from 0, the pair's times and the union of their antennas.
  std::map<int, std::pair<int, uint64_t>> want;
  for (const T& t : list)
    if (t.source == source && t.fqId == fqId) {
      auto& w = want[(int)std::floor(t.t / 300)];
      ++w.first;
      w.second |= t.mask;
    }
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  ASSERT_EQ(dlg.SelectIndex(0), 1);
  bool shown = false;
  OnNextDialog(ZorFFPreviewTimesDlg::IDD, [&](HWND h) {
    shown = true;
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Preview times");
    auto* table = dynamic_cast<ZorFFInfoTimesTbl*>(CWnd::FromHandle(FindById(h, ZorFFPreviewTimesDlg::IDC_TABLE)));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->hdrCellAsStr(0, 1, nullptr).str(), "Solution intreval [s]");
    EXPECT_EQ(table->hdrCellAsStr(0, 2, nullptr).str(), "Number of samples");
    EXPECT_EQ(table->hdrCellAsStr(0, 3, nullptr).str(), "Telescopes");
    int row = 1;
    for (auto& [k, w] : want) {
      EXPECT_EQ(table->hdrCellAsStr(row, 0, nullptr).str(), std::to_string(row) + " ");
      EXPECT_EQ(table->cellAsStr(row, 1, nullptr).str(), (valToStr(300.0 * k) + "-" + valToStr(300.0 * (k + 1))).str());
      EXPECT_EQ(table->cellAsStr(row, 2, nullptr).str(), std::to_string(w.first)) << "interval " << k;
      EXPECT_EQ(table->cellAsStr(row, 3, nullptr).str(), std::to_string(std::popcount(w.second))) << "interval " << k;
      ++row;
    }
    EXPECT_EQ(table->cellAsStr(row, 1, nullptr).str(), "") << "no more rows";
    Shot(h, "selfcal-preview.png");
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_PREVIEW, BN_CLICKED), 0);
  Pump();
  EXPECT_TRUE(shown);
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace dialogs_selfcal_par_dlg_test
