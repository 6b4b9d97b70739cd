// The parameter dialogs of the spectrum and RR/LL views offscreen: their first showing, the range checks, the
// time dialog, the read with "Break" pressed at random records, and the main frame's loop of dialog and graph.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <QImage>

#include "CCorrscopeApp.h"
#include "CMainFrame.h"
#include "fringesim.h"
#include "gui_fixture.h"
#include "test_util.h"
#include "views_fixture.h"
#include "freqview/AFV_TimeDlg.h"
#include "freqview/CorrscopeFreqViewDlg.h"
#include "rrll/ARRLL_T_Graph.h"
#include "rrll/CorrscopeRRLL_T_Dlg.h"
#include "res/resource.h"
#include "workspace/CorrscopeReadDlg.h"

namespace views_dialogs_test {

namespace {

using views_fixture::params;
using gui_fixture::Text;

class ViewDialogTest : public gui_fixture::DialogTest {
protected:
  void Open(const fringesim::Params& p) {
    path_ = TempPath("views.zid").str();
    ASSERT_TRUE(fringesim::write(path_, p));
    ASSERT_TRUE(file_.Open(path_.c_str(), 0));
    baselines_.Add(ABaseLineItem(1, 2, false));
    baselines_.Add(ABaseLineItem(1, 3, false));
    baselines_.Add(ABaseLineItem(2, 3, false));
  }
  void Edit(HWND h, int id, int v) { ::SetDlgItemInt(h, id, (UINT)v, TRUE); }

  // "Break" at six random records of the file: each read leaves the dialog open with "Cancel", OK enabled and
  // the bar at 0; a last OK reads to the end and closes it. before runs in the dialog first.
  int BreakAtRandomRecords(CorrscopeReadDlg& dlg, UINT id, int progressId, unsigned seed,
                           const std::function<void(HWND)>& before = {}) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> at(0, file_.count() - 1);
    return Run(dlg, id, [&](HWND h) {
      if (before) before(h);
      for (int k = 0; k < 6; ++k) {
        const int stopAt = at(gen);
        SCOPED_TRACE(stopAt);
        dlg.onRecord = [&, stopAt](int record) {
          if (record != stopAt) return;
          EXPECT_EQ(Text(h, IDCANCEL), "Break");
          ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          for (int w = 0; w < 500 && !dlg.Break(); ++w) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        Press(h, IDOK);
        Pump();
        ASSERT_TRUE(IsWindow(h) && plat::IsInModalLoop(h));
        EXPECT_TRUE(dlg.Break());
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_EQ(Text(h, IDCANCEL), "Cancel");
        EXPECT_TRUE(IsWindowEnabled(FindById(h, IDOK)));
        EXPECT_EQ(::SendDlgItemMessage(h, progressId, PBM_GETPOS, 0, 0), 0);
      }
      dlg.onRecord = nullptr;
      Press(h, IDOK);
      Pump();
      EXPECT_FALSE(plat::IsInModalLoop(h));
    });
  }

  std::string path_;
  AUVXFile file_;
  ABaseLine baselines_;
  AUVXAntenns antennas_;
};

// The first showing: whole ranges, "Phase", the interval line of the whole file in steps of at most 300 s.
TEST_F(ViewDialogTest, SpectrumDialogOpensWithTheFileDefaults) {
  Open(params());
  CorrscopeFreqViewDlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  EXPECT_EQ(dlg.interval.AT, 0);
  EXPECT_DOUBLE_EQ(dlg.interval.TD, std::min(300.0, dlg.interval.TE - dlg.interval.TS));
  ASSERT_EQ(dlg.reader.products.count(), 1);
  EXPECT_EQ(dlg.reader.products(0).A.code, -1);
  Run(dlg, IDD_FREQ_VIEW, [&](HWND h) {
    EXPECT_EQ(Text(h, IDC_FV_IF_FROM), "1");
    EXPECT_EQ(Text(h, IDC_FV_IF_TO), "2");
    EXPECT_EQ(Text(h, IDC_FV_CH_FROM), "1");
    EXPECT_EQ(Text(h, IDC_FV_CH_TO), "64");
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_FV_VISTYPE, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_FV_VISTYPE, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(h, IDC_FV_INTERVAL), IntervalText(dlg.interval).str());
    EXPECT_EQ(Text(h, IDCANCEL), "Cancel");
  });
  const std::string line = IntervalText(dlg.interval).str();
  EXPECT_NE(line.find(" - "), std::string::npos);
  EXPECT_EQ(line.substr(line.size() - 3), "(1)");
}

// Ranges outside the file: the box names the range and the dialog stays open; nothing is read.
TEST_F(ViewDialogTest, SpectrumDialogRangeChecks) {
  Open(params());
  CorrscopeFreqViewDlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  struct Case {
    int ifFrom, ifTo, chFrom, chTo;
    const char* box;
  } cases[] = {{0, 2, 1, 64, "Invalid IF parameter"},  {2, 1, 1, 64, "Invalid IF parameter"},
               {1, 3, 1, 64, "Invalid IF parameter"},  {1, 2, 0, 64, "Invalid channel parameter"},
               {1, 2, 9, 8, "Invalid channel parameter"}, {1, 2, 1, 65, "Invalid channel parameter"}};
  const int code = Run(dlg, IDD_FREQ_VIEW, [&](HWND h) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.box);
      ExpectBox(IDOK, c.box);
      Edit(h, IDC_FV_IF_FROM, c.ifFrom), Edit(h, IDC_FV_IF_TO, c.ifTo);
      Edit(h, IDC_FV_CH_FROM, c.chFrom), Edit(h, IDC_FV_CH_TO, c.chTo);
      Press(h, IDOK);
      Pump();
      EXPECT_TRUE(plat::IsInModalLoop(h));
      EXPECT_EQ(dlg.reader.results.count(), 0);
    }
  });
  EXPECT_EQ(code, IDCANCEL + 100);
  EXPECT_EQ(Boxes().size(), std::size(cases));
}

// "Set...": "Default" gives the file's span in 300 s steps; a bad time keeps the time dialog open; OK rewrites
// the interval line.
TEST_F(ViewDialogTest, SpectrumDialogTimeIntervals) {
  Open(params(60));
  CorrscopeFreqViewDlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  const AUVXTIntervalPM before = dlg.interval;
  Run(dlg, IDD_FREQ_VIEW, [&](HWND h) {
    OnNextDialog(IDD_FV_TIME, [&](HWND t) {
      Pump();
      Press(t, ATimeIntervalPresent::IDC_SECONDS);
      Press(t, ATimeIntervalPresent::IDC_DEFAULT);
      EXPECT_EQ(Text(t, ATimeIntervalPresent::IDC_TD), "300");
      ::SetDlgItemText(t, ATimeIntervalPresent::IDC_TD, "");
      ExpectBox(IDOK);
      Press(t, IDOK);
      Pump();
      EXPECT_TRUE(plat::IsInModalLoop(t));
      ::SetDlgItemText(t, ATimeIntervalPresent::IDC_TD, "100");
      Press(t, IDOK);
    });
    Press(h, IDC_FV_SET);
    Pump();
    EXPECT_EQ(Text(h, IDC_FV_INTERVAL), IntervalText(dlg.interval).str());
  });
  EXPECT_DOUBLE_EQ(dlg.interval.TD, 100);
  EXPECT_DOUBLE_EQ(dlg.interval.TS, before.TSI);
  EXPECT_EQ(dlg.interval.AT, 0);
  EXPECT_EQ(IntervalText(dlg.interval).str().substr(IntervalText(dlg.interval).GetLength() - 3), "(6)");
}

// "Break" at random records: the dialog stays open with "Cancel" and OK enabled; a last OK reads to the end
// and closes the dialog with the spectra.
TEST_F(ViewDialogTest, SpectrumDialogBreakAtRandomRecords) {
  Open(params(60));
  CorrscopeFreqViewDlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  EXPECT_EQ(BreakAtRandomRecords(dlg, IDD_FREQ_VIEW, IDC_FV_PROGRESS, 73), IDOK);
  // three baselines, one product, the two 300 s intervals of 590 s
  ASSERT_EQ(dlg.reader.results.count(), 6);
  EXPECT_EQ(dlg.reader.axis.count(), 128);
}


// The RR/LL dialog's first showing: "1" and the file's products in both combos, RR over "1", amplitude against
// time, the whole channel range and all IFs marked.
TEST_F(ViewDialogTest, RRLLDialogOpensWithTheFileDefaults) {
  Open(params());
  CorrscopeRRLL_T_Dlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  Run(dlg, IDD_RRLL, [&](HWND h) {
    const char* const labels[] = {"1", "RR", "LL", "RL", "LR"};
    for (int id : {IDC_RL_X, IDC_RL_Y}) {
      ASSERT_EQ(::SendDlgItemMessage(h, id, CB_GETCOUNT, 0, 0), 5);
      for (int i = 0; i < 5; ++i) {
        char buf[16] = {0};
        ::SendDlgItemMessage(h, id, CB_GETLBTEXT, i, (LPARAM)buf);
        EXPECT_STREQ(buf, labels[i]);
      }
    }
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_RL_X, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_RL_Y, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_RL_VISTYPE, CB_GETCOUNT, 0, 0), 6);
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_RL_VISTYPE, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(::SendDlgItemMessage(h, IDC_RL_XAXIS, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_RL_SUM), (UINT)BST_UNCHECKED);
    EXPECT_FALSE(IsWindowVisible(FindById(h, IDC_RL_PHASE_RANGE)));
    EXPECT_EQ(Text(h, IDC_RL_CH_TO), "64");
    EXPECT_EQ(dlg.IFTable().MarkedCount(), 2);
    EXPECT_EQ(Text(h, IDC_RL_INTERVAL), IntervalText(dlg.interval).str());
  });
}

// The checks in their order, each keeping the dialog open: equal products, no marked IF, the channel range.
TEST_F(ViewDialogTest, RRLLDialogChecks) {
  Open(params());
  CorrscopeRRLL_T_Dlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  Run(dlg, IDD_RRLL, [&](HWND h) {
    auto ok = [&](const char* box) {
      SCOPED_TRACE(box);
      ExpectBox(IDOK, box);
      Press(h, IDOK);
      Pump();
      EXPECT_TRUE(plat::IsInModalLoop(h));
      EXPECT_EQ(dlg.reader.results.count(), 0);
    };
    ::SendDlgItemMessage(h, IDC_RL_Y, CB_SETCURSEL, 1, 0);
    dlg.IFTable().changeCell(1, 1);
    dlg.IFTable().changeCell(2, 1);
    Edit(h, IDC_RL_CH_TO, 65);
    ok("Change stokes selection");
    ::SendDlgItemMessage(h, IDC_RL_Y, CB_SETCURSEL, 2, 0);
    ok("Not found selected IF");
    dlg.IFTable().changeCell(2, 1);
    ok("Invalid channel parameter");
    Edit(h, IDC_RL_CH_FROM, 9), Edit(h, IDC_RL_CH_TO, 8);
    ok("Invalid channel parameter");
  });
  EXPECT_EQ(Boxes().size(), 4u);
}

// "Break" at random records keeps the dialog open and ready; the last OK ends it with one array per baseline
// and marked IF.
TEST_F(ViewDialogTest, RRLLDialogBreakAtRandomRecords) {
  Open(params(60));
  CorrscopeRRLL_T_Dlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  const int code = BreakAtRandomRecords(dlg, IDD_RRLL, IDC_RL_PROGRESS, 104, [&](HWND) {
    dlg.IFTable().changeCell(1, 1);  // IF 2 alone
  });
  EXPECT_EQ(code, IDOK);
  ASSERT_EQ(dlg.reader.results.count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dlg.reader.results(i)->IF, 1);
    EXPECT_EQ(dlg.reader.results(i)->count(), 2);
  }
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// RR = 1.5 exp(i 20 deg) LL read through the dialog: the exported amplitude and phase pages give the ratio in
// every interval; a zero LL over one interval of one baseline gives "nan" there and nowhere else; the file is
// written through a scratch file and a path that cannot be created says so and leaves nothing.
TEST_F(ViewDialogTest, RRLLExportOfTheRatio) {
  fringesim::Params p = params(30);
  const std::complex<double> ratio = std::polar(1.5, 20 * M_PI / 180);
  p.tweak = [ratio](int stamp, int a1, int a2, AUVXGroup&, AUVXVisibility& vis) {
    for (int i = 0; i < 2; ++i)
      for (int c = 0; c < 64; ++c) {
        std::complex<double> l = std::polar(1.0 + 0.1 * stamp + 0.01 * c, 0.3 * c + 0.1 * stamp);
        if (a1 == 2 && a2 == 3 && stamp >= 5 && stamp < 10) l = 0;  // the whole second interval
        const std::complex<double> rr = ratio * l;
        vis(c, i, 1) = AUVXComplex((float)l.real(), (float)l.imag(), 1);
        vis(c, i, 0) = AUVXComplex((float)rr.real(), (float)rr.imag(), 1);
      }
  };
  Open(p);
  CorrscopeRRLL_T_Dlg dlg;
  dlg.Prepare(file_, 1, baselines_, antennas_);
  dlg.interval.TD = 50;
  Run(dlg, IDD_RRLL, [&](HWND h) {
    ::SendDlgItemMessage(h, IDC_RL_Y, CB_SETCURSEL, 2, 0);
    ::SendDlgItemMessage(h, IDC_RL_VISTYPE, CB_SETCURSEL, 2, 0);
    Press(h, IDOK);
  });
  ASSERT_EQ(dlg.reader.results.count(), 6);
  std::unique_ptr<A2DAxisMultiCorrscope> axisOwner(dlg.MakeAxis("SRC"));
  A2DAxisMultiCorrscope* axis = axisOwner.get();
  EXPECT_EQ(axis->header.str(), "Source: SRC, RR\\LL");
  // phase then amplitude panel of each baseline, a curve per IF
  ASSERT_EQ(axis->itemCount(), 6);
  CorrscopeRRLL_T_Wnd w;
  w.SetAxis(axisOwner.release());
  const std::string all = TempPath("rrll_all.txt").str();
  ASSERT_TRUE(w.SaveText(all.c_str(), true));
  const std::vector<std::string> text = lines(readAll(all));
  int blocks = 0, nans = 0, values = 0;
  std::string kind;
  for (const std::string& l : text) {
    if (l == "#") {
      ++blocks;
      continue;
    }
    if (l.rfind("# ", 0) == 0) {
      kind = l.substr(2, l.find(' ', 2) - 2);
      EXPECT_NE(l.find(" vs Time,  base: "), std::string::npos) << l;
      EXPECT_NE(l.find(", IF1, IF2"), std::string::npos) << l;
      continue;
    }
    std::istringstream in(l);
    int j;
    double x;
    std::string when, a, b;
    in >> j >> x >> when >> a >> b;
    for (const std::string& v : {a, b}) {
      if (v == "nan" || v == "-nan") {
        ++nans;
        continue;
      }
      ++values;
      if (kind == "Phase") { EXPECT_NEAR(std::stod(v), 20, 1e-3) << l; }
      else EXPECT_NEAR(std::stod(v), 1.5, 1.5e-5) << l;
    }
  }
  EXPECT_EQ(blocks, 6);
  // 300 s in 50 s intervals: 6 items; the zero LL spoils the one interval of baseline 2-3, both IFs, both kinds
  EXPECT_EQ(nans, 4);
  EXPECT_EQ(values + nans, 6 * 6 * 2);

  // the current page holds four panels
  const std::string page = TempPath("rrll_page.txt").str();
  ASSERT_TRUE(w.SaveText(page.c_str(), false));
  EXPECT_EQ(lines(readAll(page)).size(), 4u * (2 + 6));
  AnswerFileDialog((TempFolder() + "missing/RRLL.txt").GetString());
  ExpectBox(IDOK, "Can`t create text file: ");
  w.AskAndSave(false);
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_EQ(FileDialogs()[0].initialPath.str(), "RRLL_T_page1.txt");
  EXPECT_FALSE(std::filesystem::exists((TempFolder() + "missing").GetString()));
  std::vector<std::string> left;
  for (auto& e : std::filesystem::directory_iterator(TempFolder().GetString()))
    if (e.is_regular_file()) left.push_back(e.path().filename());
  EXPECT_EQ(left.size(), 3u) << ::testing::PrintToString(left);  // the fixture and the two exports

  // the graph against time and against R, grabbed offscreen
  for (int xAxis : {0, 3}) {
    dlg.xAxis = xAxis;
    bool shown = false;
    OnNextDialog(10016, [&](HWND g) {
      shown = true;
      ::MoveWindow(g, 0, 0, 1000, 800, TRUE);
      Pump();
      const QImage image = Grab(g);
      EXPECT_FALSE(image.isNull());
      if (const char* d = std::getenv("CORRSCOPE_SHOTS_DIR"); d && *d)
        image.save(QString("%1/rrll-graph-%2.png").arg(d).arg(xAxis ? "R" : "time"));
      plat::EndModalLoop(g, IDCANCEL);
    });
    ShowRRLLGraph(dlg.MakeAxis("SRC"), nullptr);
    EXPECT_TRUE(shown);
  }
}

// The colours repeat every eight IFs; "R" is never negative and its axis starts at 0.
TEST(RRLLGraph, ColoursAndTheRAxis) {
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(RRLLColour(i), RRLLColour(i + 8));
    for (int k = 0; k < i; ++k) EXPECT_NE(RRLLColour(i), RRLLColour(k));
  }
  ARRLL_T_Array a(0, 1, 2);
  for (float u : {-30.f, -10.f, 20.f}) {
    ARRLL_T_Item it;
    it.u = u, it.v = -5;
    a.Add(it);
  }
  ARRLL_T_Graph g(nullptr, 0, &a, 0, 3);
  TMinMax r;
  g.getMinMax(r);
  EXPECT_EQ(r.x.min, 0);
  EXPECT_GT(r.x.max, std::hypot(30.0, 5.0));
  for (int i = 0; i < a.count(); ++i) EXPECT_GT(RRLLAxisX(a(i), 3), 0);
}

class ViewFrameTest : public gui_fixture::FrameTest {
protected:
  // The command's loop: enabled on the bar and nothing without a file; with one the dialog comes back after
  // each graph, keeping the choice of the combo made in its first showing, until it is cancelled.
  void CommandLoop(UINT button, int (CMainFrame::*run)(), UINT dialogId, int combo, int choice) {
    const std::string zid = TempPath("view.zid").str();
    ASSERT_TRUE(fringesim::write(zid, params()));
    CMainFrame* f = Start();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->WorkBar().GetToolBarCtrl().IsButtonEnabled(button));
    EXPECT_EQ((f->*run)(), 0);
    ASSERT_TRUE(f->OpenZidFile(zid.c_str()));
    int dialogs = 0, graphs = 0;
    std::function<void(HWND)> dialog = [&](HWND h) {
      Pump();
      if (++dialogs == 2) {
        EXPECT_EQ(::SendDlgItemMessage(h, combo, CB_GETCURSEL, 0, 0), choice);
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      ::SendDlgItemMessage(h, combo, CB_SETCURSEL, choice, 0);
      OnNextDialog(10016, [&](HWND g) {
        ++graphs;
        Pump();
        OnNextDialog(dialogId, dialog);
        plat::EndModalLoop(g, IDCANCEL);
      });
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    OnNextDialog(dialogId, dialog);
    EXPECT_EQ((f->*run)(), 1);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(graphs, 1);
  }
};

// Command 32821 with the kind of value.
TEST_F(ViewFrameTest, SpectrumCommandLoop) {
  CommandLoop(ID_SHOW_BAND, &CMainFrame::RunFreqView, IDD_FREQ_VIEW, IDC_FV_VISTYPE, 2);
}

// Command 32830 with the x axis.
TEST_F(ViewFrameTest, RRLLCommandLoop) { CommandLoop(ID_RRLL, &CMainFrame::RunRRLL, IDD_RRLL, IDC_RL_XAXIS, 3); }

}  // namespace

}  // namespace views_dialogs_test
