// Weak-pulse dropping's dialogs offscreen: the chain from the frame's command on the pulse fixture with the
// sigma coefficient changed to 1, the one-IF rule, the graph window's flags and cuts, and the write dialog's
// writability check and stops at random points with its last status text.
#include <gtest/gtest.h>

#include <chrono>
#include <complex>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDLayout.h>
#include <QImage>
#include <axes/ABAxis.h>

#include "CCorrscopeApp.h"
#include "CMainFrame.h"
#include "fringesim.h"
#include "gui_fixture.h"
#include "pulse_fixture.h"
#include "pulsar/ACorrscopePulsar4.h"
#include "res/resource.h"

namespace pulsar_dialogs_test {

namespace {

using gui_fixture::Text;
using pulse_fixture::bytes;
using pulse_fixture::isPulse;
using pulse_fixture::kChannels;
using pulse_fixture::kIFs;
using pulse_fixture::kRecords;

void writePulses(const std::string& path) { ASSERT_TRUE(fringesim::write(path, pulse_fixture::pulses())); }

class PulseTest : public gui_fixture::FrameTest {
protected:
  CMainFrame* Start(const std::string& zid) {
    FrameTest::Start();
    EXPECT_TRUE(frame_ && frame_->OpenZidFile(zid.c_str()));
    return frame_;
  }
};

// The command's chain on IF 2 and RR: the graph dialog marks with k = 3 at first; "Change sigma coef..." to 1
// (mean + sigma = 0.46) marks exactly the off-pulse records; the write negates exactly their RR weights of
// IF 2, and no byte changes outside those weights and the header ranges.
TEST_F(PulseTest, ChainFromTheCommand) {
  const std::string zid = TempPath("pulses.zid").str();
  writePulses(zid);
  CMainFrame* f = Start(zid);
  ASSERT_TRUE(f);
  f->IFTable().changeCell(1, 1);  // IF 2 alone
  std::set<long long> allowed;
  {
    AUVXFile a;
    ASSERT_TRUE(a.Open(zid.c_str(), 0));
    for (int k = 0; k < kRecords; ++k)
      if (!isPulse(k))
        for (int c = 0; c < kChannels; ++c) {
          ASSERT_TRUE(a.SeekZIDComplex(k, 1, c, 0));
          for (int b = 0; b < 4; ++b) allowed.insert(a.GetPos() + 8 + b);
        }
  }
  const std::vector<char> before = bytes(zid);
  int graphs = 0;
  OnNextDialog(IDD_PULSE_GRAPH, [&](HWND h) {
    ++graphs;
    Pump();
    auto* dlg = dynamic_cast<ACorrscopePulsar4GraphDlg*>(CWnd::FromHandle(h));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->items->count(), kRecords);
    int marked = 0;
    for (int k = 0; k < kRecords; ++k) marked += (*dlg->items)(k).mark;
    EXPECT_EQ(marked, kRecords);  // k = 3 lies above every pulse
    OnNextDialog(IDD_PULSE_SIGMA, [&](HWND s) {
      EXPECT_EQ(Text(s, IDC_PULSE_COEF1), "3");
      EXPECT_FALSE(IsWindowVisible(FindById(s, IDC_PULSE_COEF2)));
      ::SetDlgItemText(s, IDC_PULSE_COEF1, "1");
      ::SetDlgItemText(s, IDC_PULSE_COEF2, "1");
      ::SendMessage(s, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    dlg->Plot().SendMessage(WM_COMMAND, ACorrscopePulsar4Wnd::ID_SIGMA);
    EXPECT_DOUBLE_EQ(dlg->sigma[0], 1);
    EXPECT_NEAR(dlg->Plot().graph->mean + dlg->Plot().graph->sigma, 0.46, 1e-6);
    for (int k = 0; k < kRecords; ++k) EXPECT_EQ((*dlg->items)(k).mark, isPulse(k) ? 0 : 1) << k;
    EXPECT_EQ(dlg->Plot().graph->getHeaderText(0).Left(8).str(), "sigma = ");
    Pump();
    if (const char* d = std::getenv("CORRSCOPE_SHOTS_DIR"); d && *d) {
      ::MoveWindow(h, 0, 0, 900, 600, TRUE);
      Pump();
      Grab(h).save(QString("%1/pulse-graph.png").arg(d));
    }
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(f->RunDropWeak(), 1);
  EXPECT_EQ(graphs, 1);
  const std::vector<char> after = bytes(zid);
  ASSERT_EQ(after.size(), before.size());
  int changed = 0;
  for (size_t b = 0; b < after.size(); ++b) {
    if (after[b] == before[b]) continue;
    const bool inRanges = (long long)b >= zid::kOfsMinMax && (long long)b < zid::kOfsMinMax + 112;
    EXPECT_TRUE(inRanges || allowed.count((long long)b)) << "byte " << b;
    changed += allowed.count((long long)b) ? 1 : 0;
  }
  EXPECT_GT(changed, 0);
  AUVXFile a;
  ASSERT_TRUE(a.Open(zid.c_str(), 0));
  for (int k = 0; k < kRecords; ++k) {
    ASSERT_TRUE(a.SeekUVVis(k));
    AUVXVisibility vis(a);
    ASSERT_TRUE(vis.load(a));
    for (int c = 0; c < kChannels; ++c) {
      EXPECT_EQ(vis(c, 1, 0).weight, isPulse(k) ? 1.f : -1.f) << k;
      EXPECT_EQ(vis(c, 1, 1).weight, 1.f);
      EXPECT_EQ(vis(c, 0, 0).weight, 1.f);
    }
  }
}

// With both IFs marked the command says so and changes nothing; with none it does nothing.
TEST_F(PulseTest, OnlyOneIF) {
  const std::string zid = TempPath("pulses.zid").str();
  writePulses(zid);
  const std::vector<char> before = bytes(zid);
  CMainFrame* f = Start(zid);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->GetMenu() != nullptr);
  ExpectBox(IDOK, "Please select only one IF");
  EXPECT_EQ(f->RunDropWeak(), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  f->IFTable().changeCell(1, 1);
  f->IFTable().changeCell(2, 1);
  EXPECT_EQ(f->RunDropWeak(), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(bytes(zid), before);
}

class PulseWriteTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    zid_ = TempPath("pulses.zid").str();
    writePulses(zid_);
    ASSERT_TRUE(file_.Open(zid_.c_str(), 0));
    ASSERT_EQ(P4MeanPass(file_, 1, 0, 1, 1, 2, items_), 0);
    P4Marks(items_, 1.0);
  }
  int Negated() {
    int n = 0;
    for (int k = 0; k < kRecords; ++k) {
      EXPECT_TRUE(file_.SeekUVVis(k));
      AUVXVisibility vis(file_);
      EXPECT_TRUE(vis.load(file_));
      n += vis(0, 1, 0).weight < 0 ? 1 : 0;
    }
    return n;
  }
  std::string zid_;
  AUVXFile file_;
  AP4Items items_;
};

// A path that does not open for writing: the dialog says so in its status, stays open with "Close" and no
// weight changes.
TEST_F(PulseWriteTest, FileThatTakesNoWrites) {
  ACorrscopePulsar4WriteDlg dlg;
  dlg.file = &file_;
  dlg.path = TempFolder();  // a folder
  dlg.IF = 1;
  dlg.items = &items_;
  OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
    EXPECT_TRUE(PumpUntil([&] { return !dlg.running && Text(h, IDCANCEL) == "Close"; }));
    EXPECT_EQ(Text(h, AThreadPrcDlg::IDC_TEXT), ("Can`t open file for writing: " + TempFolder()).str());
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.result, 2);
  EXPECT_EQ(dlg.done, 0);
  EXPECT_EQ(Negated(), 0);
}

// "Cancel" at random points of the write: the records done stay negated, the last status text gives their
// count, and a second write over the remaining marks finishes the rest.
TEST_F(PulseWriteTest, CancelAtRandomPoints) {
  std::mt19937 gen(123);
  std::uniform_int_distribution<int> at(5, 95);
  for (int round = 0; round < 3; ++round) {
    const int stopAt = at(gen);
    SCOPED_TRACE(stopAt);
    ACorrscopePulsar4WriteDlg dlg;
    dlg.file = &file_;
    dlg.path = zid_.c_str();
    dlg.IF = 1;
    dlg.items = &items_;
    OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
      dlg.onProgress = [&, stopAt, h](int pc) {
        if (pc != stopAt) return;
        ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        for (int w = 0; w < 500 && !__atomic_load_n(&dlg.stopFlag, __ATOMIC_SEQ_CST); ++w)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
      };
      EXPECT_TRUE(PumpUntil([&] { return !dlg.running && Text(h, IDCANCEL) == "Close"; }));
      CString want;
      want.Format("Stopped: %d of %d records dropped, their weights stay negated", dlg.done, 90);
      EXPECT_EQ(Text(h, AThreadPrcDlg::IDC_TEXT), want.str());
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.result, 1);
    EXPECT_GT(dlg.done, 0);
    EXPECT_LT(dlg.done, 90);
    EXPECT_EQ(Negated(), dlg.done);
    // a second write with the records done unmarked finishes the rest
    AP4Items rest = items_;
    int skipped = 0;
    for (int k = 0; k < rest.count() && skipped < dlg.done; ++k)
      if (rest(k).mark) rest(k).mark = 0, ++skipped;
    int done = 0;
    ASSERT_EQ(P4NegateWeights(file_, 0, 1, rest, done), 0);
    EXPECT_EQ(Negated(), 90);
    // the weights back to positive for the next round
    int back = 0;
    for (int k = 0; k < kRecords; ++k) {
      ASSERT_TRUE(file_.SeekUVVis(k));
      AUVXVisibility vis(file_);
      ASSERT_TRUE(vis.load(file_));
      for (int c = 0; c < kChannels; ++c)
        if (vis(c, 1, 0).weight < 0) vis(c, 1, 0).weight = -vis(c, 1, 0).weight, ++back;
      ASSERT_TRUE(file_.SeekUVVis(k));
      ASSERT_TRUE(file_.GetFile()->Write(vis.lpArray(), file_.visSize()));
    }
    EXPECT_EQ(back, 90 * kChannels);
    EXPECT_EQ(Negated(), 0);
  }
}

// The plot window: "Flag" and "UnFlag" over a rectangle, "Cut" and "Uncut", and their enabling.
TEST_F(PulseWriteTest, GraphWindowFlagsAndCuts) {
  ACorrscopePulsar4GraphDlg dlg;
  dlg.items = &items_;
  OnNextDialog(IDD_PULSE_GRAPH, [&](HWND h) {
    ::MoveWindow(h, 0, 0, 800, 500, TRUE);
    Pump();
    ACorrscopePulsar4Wnd& w = dlg.Plot();
    auto greyed = [&](UINT id) {
      CMenu menu;
      menu.LoadMenu(ACorrscopePulsar4Wnd::IDR_MENU);
      CMenu* popup = menu.GetSubMenu(0);
      w.amMenuParse(popup);
      return (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_TRUE(greyed(ACorrscopePulsar4Wnd::ID_CUT));
    EXPECT_TRUE(greyed(ACorrscopePulsar4Wnd::ID_UNCUT));
    // a rectangle around the pulses at 1: "Flag" marks them
    ABAxis* a = w.GetAxis();
    ASSERT_NE(a, nullptr);
    w.region = CRect(a->RPXtoGPX(-1), a->RPYtoGPY(1.2), a->RPXtoGPX(200), a->RPYtoGPY(0.8));
    EXPECT_FALSE(greyed(ACorrscopePulsar4Wnd::ID_FLAG));
    w.SendMessage(WM_COMMAND, ACorrscopePulsar4Wnd::ID_FLAG);
    for (int k = 0; k < kRecords; ++k) EXPECT_EQ(items_(k).mark, 1);
    w.SendMessage(WM_COMMAND, ACorrscopePulsar4Wnd::ID_UNFLAG);
    for (int k = 0; k < kRecords; ++k) EXPECT_EQ(items_(k).mark, isPulse(k) ? 0 : 1);
    const TMinMax whole = a->getMinMax();
    w.region = CRect(a->RPXtoGPX(10), a->RPYtoGPY(0.5), a->RPXtoGPX(40), a->RPYtoGPY(0.05));
    w.SendMessage(WM_COMMAND, ACorrscopePulsar4Wnd::ID_CUT);
    EXPECT_NEAR(a->getMinMax().x.min, 10, 1);
    EXPECT_NEAR(a->getMinMax().x.max, 40, 1);
    EXPECT_FALSE(greyed(ACorrscopePulsar4Wnd::ID_UNCUT));
    w.SendMessage(WM_COMMAND, ACorrscopePulsar4Wnd::ID_UNCUT);
    EXPECT_DOUBLE_EQ(a->getMinMax().x.min, whole.x.min);
    EXPECT_DOUBLE_EQ(a->getMinMax().x.max, whole.x.max);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace

}  // namespace pulsar_dialogs_test
