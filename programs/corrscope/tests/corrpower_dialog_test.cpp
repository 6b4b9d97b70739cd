// The cross spectrum and correlation dialog offscreen: the record scan of the baseline with "Break" at random
// records, the curves of a record with their labels, the scale, the scroll bar, the plot menu's x range and
// cut, a baseline without records, and the frame's commands.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <platgui/CMenu.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXVisibility.h>
#include <QImage>

#include "CCorrscopeApp.h"
#include "CMainFrame.h"
#include "corrpower/CorrscopeCorrPower.h"
#include "corrpower/CorrscopeVCorrPowerDlg.h"
#include "results/ABTBLDlg.h"
#include "fringe_sim.h"
#include "gui_fixture.h"
#include "res/resource.h"

namespace corrpower_dialog_test {

namespace {

using gui_fixture::Text;

// The number after key in text.
double NumberAfter(const std::string& text, const char* key) {
  const size_t at = text.find(key);
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + std::strlen(key)));
}

class CorrSpecDialogTest : public plat::test::GuiTest {
protected:
  void Open(const fringesim::Fringe& fr) {
    fr_ = fr;
    path_ = TempPath("corrpower.zid").str();
    ASSERT_TRUE(fringesim::write(path_, fr));
    ASSERT_TRUE(file_.Open(path_.c_str(), 0));
    fq_.Init(file_, 1);
    IFs_ = ABitArray(fr.IFs);
    for (int i = 0; i < fr.IFs; ++i) IFs_(i, 1);
    dlg_.file = &file_;
    dlg_.source = 1;
    dlg_.fq = &fq_;
    dlg_.IFMask = &IFs_;
    dlg_.baseline = ABaseLineItem(1, 2, false);
    dlg_.sourceName = "SIM";
  }
  // Runs the dialog until its scan is done, then fn inside it.
  void Run(const std::function<void(HWND)>& fn) {
    bool ran = false;
    const int scans = dlg_.Scans();
    OnNextDialog(IDD_CORR_SPEC, [&](HWND h) {
      ran = true;
      EXPECT_TRUE(PumpUntil([&] { return dlg_.Scans() > scans; }));
      Pump();
      fn(h);
      Pump();
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg_.DoModal();
    EXPECT_TRUE(ran);
  }
  AGraphVisVsFQ* Curve(int panel) {
    A2DAxisMulti* a = dlg_.Plot().GetAxis();
    if (!a || panel >= a->itemCount() || a->item(panel)->count() < 1) return nullptr;
    return dynamic_cast<AGraphVisVsFQ*>(a->item(panel)->graph(0));
  }
  void Select(HWND h, int id, int sel) {
    ::SendDlgItemMessage(h, id, CB_SETCURSEL, sel, 0);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)FindById(h, id));
  }

  fringesim::Fringe fr_;
  std::string path_;
  AUVXFile file_;
  AUVXFqTbl fq_;
  ABitArray IFs_;
  CorrscopeVCorrSpecDlg dlg_;
};

// The correlation at scales 1, 4 and 16: each IF's row is the central window of the record's padded
// transform, and the label's "pos = " gives the injected delay in microseconds within one lag; its SNR is the
// formula over the drawn points. Amplitude shows the phase of the maximum, phase no SNR.
TEST_F(CorrSpecDialogTest, CorrelationPeakAtTheInjectedDelay) {
  struct Case {
    int scale;
    double tau;
  } cases[] = {{1, 37e-9}, {4, 80e-9}, {16, -20e-9}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.scale);
    fringesim::Fringe fr;
    fr.tau = cs.tau;
    fr.sigma = 0.2;
    fr.records = 40;
    Open(fr);
    dlg_.funcType = 1;
    dlg_.scale = cs.scale;
    dlg_.visAs = 2;
    Run([&](HWND h) {
      ASSERT_EQ(dlg_.Records().size(), (size_t)fr.records);
      EXPECT_TRUE(IsWindowEnabled(FindById(h, IDC_CS_SCALE)));
      EXPECT_EQ(Text(h, IDCANCEL), "Close");
      AUVXVisibility vis(file_);
      ASSERT_TRUE(file_.SeekUVGroup(dlg_.Records()[0]));
      AUVXGroup g;
      ASSERT_TRUE(file_.Read(&g, (int)sizeof g) && vis.load(file_));
      const double lag = 1 / (cs.scale * 1e6 * fr.channels);
      for (int r = 0; r < fr.IFs; ++r) {
        SCOPED_TRACE(r);
        const auto w = corrscope::CorrelationWindow(corrscope::ChannelValues(vis, r, 0), cs.scale);
        ASSERT_EQ(w.size(), dlg_.Row(r).size());
        for (size_t k = 0; k < w.size(); ++k) EXPECT_EQ(w[k], dlg_.Row(r)[k]);
        AGraphVisVsFQ* c = Curve(r);
        ASSERT_NE(c, nullptr);
        EXPECT_DOUBLE_EQ(c->step, lag);
        const std::string label = c->LabelText().str();
        EXPECT_NEAR(NumberAfter(label, "pos = ") * 1e-6, fr.tau, lag) << label;
        EXPECT_NE(label.find(" [\xC2\xB5s]"), std::string::npos);
        // the SNR recomputed over all points of the row
        double n = 0, s = 0, s2 = 0, mx = -1;
        for (const auto& v : dlg_.Row(r)) {
          const double a = std::abs(v);
          n += 1, s += a, s2 += a * a, mx = std::max(mx, a);
        }
        const double snr = mx / std::sqrt((s2 - mx * mx - (s - mx) * (s - mx) / (n - 1)) / (n - 2));
        EXPECT_NEAR(NumberAfter(label, "SNR = "), snr, 0.005 * snr) << label;
        EXPECT_LT(label.find(" ("), label.find(", pos = ")) << label;  // the phase of the maximum
      }
      Select(h, IDC_CS_VISAS, 3);
      EXPECT_EQ(Curve(0)->LabelText().Find("SNR"), -1);
      EXPECT_EQ(Text(h, IDC_CS_TIME), timeToStr(g.time, 2).str());
      if (const char* d = std::getenv("CORRSCOPE_SHOTS_DIR"); d && *d && cs.scale == 4) {
        Select(h, IDC_CS_VISAS, 2);
        ::MoveWindow(h, 0, 0, 900, 700, TRUE);
        Pump();
        Grab(h).save(QString("%1/corrpower-scale4.png").arg(d));
      }
    });
    file_.Close();
  }
}

// The spectrum of a record: a flagged channel is zero; the x step is the channel width; the scale is off.
TEST_F(CorrSpecDialogTest, VisibilityWithAFlaggedChannel) {
  fringesim::Fringe fr;
  fr.records = 8;
  Open(fr);
  {
    AUVXVisibility vis(file_);
    ASSERT_TRUE(file_.SeekUVVis(0) && vis.load(file_));
    vis(5, 1, 0).weight = -1;
    ASSERT_TRUE(file_.SeekUVVis(0));
    ASSERT_TRUE(file_.GetFile()->Write(vis.lpArray(), file_.visSize()));
  }
  Run([&](HWND h) {
    EXPECT_FALSE(IsWindowEnabled(FindById(h, IDC_CS_SCALE)));
    EXPECT_EQ(dlg_.Row(1)[5], std::complex<float>());
    EXPECT_NE(dlg_.Row(0)[5], std::complex<float>());
    EXPECT_DOUBLE_EQ(Curve(0)->step, 1e6);
    EXPECT_NE(Curve(0)->LabelText().Find(" [MHz]"), -1);
    EXPECT_NE(Curve(1)->name.Find("IF2 ("), -1);
  });
}

// The scroll bar steps the record list: line and page steps clamped, page left only from position 2 on.
TEST_F(CorrSpecDialogTest, ScrollBarStepsTheRecords) {
  fringesim::Fringe fr;
  fr.records = 30;
  Open(fr);
  Run([&](HWND h) {
    auto scroll = [&](int code, int pos = 0) { ::SendMessage(h, WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)FindById(h, IDC_CS_SCROLL)); };
    struct Step {
      int code, pos, expect;
    } steps[] = {{SB_LINELEFT, 0, 0}, {SB_LINERIGHT, 0, 1}, {SB_PAGELEFT, 0, 1},  {SB_PAGERIGHT, 0, 11},
                 {SB_PAGELEFT, 0, 1}, {SB_THUMBTRACK, 28, 28}, {SB_PAGERIGHT, 0, 29}, {SB_LINERIGHT, 0, 29}};
    for (const Step& s : steps) {
      scroll(s.code, s.pos);
      EXPECT_EQ(dlg_.Position(), s.expect) << s.code;
      EXPECT_EQ(::GetScrollPos(FindById(h, IDC_CS_SCROLL), SB_CTL), s.expect);
    }
  });
}

// "Range..." and the cut set the x range; "Cut" is greyed while cutting, "Execute" and "Cancel" otherwise.
TEST_F(CorrSpecDialogTest, RangeAndCut) {
  fringesim::Fringe fr;
  fr.records = 4;
  Open(fr);
  Run([&](HWND h) {
    auto greyed = [&](UINT id) {
      CMenu menu;
      menu.LoadMenu(ACorSpecViewWnd::IDR_MENU);
      CMenu* popup = menu.GetSubMenu(0);
      dlg_.Plot().amMenuParse(popup);
      return (popup->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    EXPECT_FALSE(greyed(ACorSpecViewWnd::ID_CUT));
    EXPECT_TRUE(greyed(ACorSpecViewWnd::ID_EXECUTE));
    OnNextDialog(IDD_RANGE, [&](HWND r) {
      ::SetDlgItemText(r, IDC_RANGE_MIN, "8e6");
      ::SetDlgItemText(r, IDC_RANGE_MAX, "2e6");
      ::SendMessage(r, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    dlg_.Plot().SendMessage(WM_COMMAND, ACorSpecViewWnd::ID_RANGE);
    EXPECT_DOUBLE_EQ(dlg_.xMin, 2e6);
    EXPECT_DOUBLE_EQ(dlg_.xMax, 8e6);
    EXPECT_DOUBLE_EQ(Curve(0)->xMin, 2e6);
    // the table holds the points inside the x range, in kHz, a column per IF
    bool tabled = false;
    OnNextDialog(IDD_TABLE, [&](HWND t) {
      tabled = true;
      Pump();
      auto* dlg = dynamic_cast<Framekit_BTblDlg*>(CWnd::FromHandle(t));
      ASSERT_TRUE(dlg && dlg->table);
      EXPECT_EQ(dlg->table->rows(), 7);  // channels 2..8 at 1 MHz
      EXPECT_EQ(dlg->table->columns(), 1 + fr.IFs);  // x and the panels beside the row numbers
      EXPECT_EQ(dlg->table->hdrCellAsStr(0, 1, nullptr).str(), "Frequency [KHz]");
      EXPECT_EQ(dlg->table->cellAsStr(1, 1, nullptr).str(), valToStr(2000.f).str());
      ::SendMessage(t, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    dlg_.Plot().SendMessage(WM_COMMAND, ACorSpecViewWnd::ID_TABLE);
    EXPECT_TRUE(tabled);
    dlg_.Plot().SendMessage(WM_COMMAND, ACorSpecViewWnd::ID_CUT);
    EXPECT_TRUE(greyed(ACorSpecViewWnd::ID_CUT));
    EXPECT_FALSE(greyed(ACorSpecViewWnd::ID_EXECUTE));
    // a drag over the plot in cut mode shows the interval in data units
    CRect pc;
    dlg_.Plot().GetClientRect(&pc);
    const HWND ph = dlg_.Plot().m_hWnd;
    const int y = pc.Height() / 2;
    ::SendMessage(ph, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pc.Width() / 3, y));
    ::SendMessage(ph, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pc.Width() / 2, y + 20));
    ::SendMessage(ph, WM_LBUTTONUP, 0, MAKELPARAM(pc.Width() / 2, y + 20));
    Pump();
    EXPECT_EQ(Text(h, IDC_CS_RANGE_TEXT).rfind("Left: ", 0), 0u) << Text(h, IDC_CS_RANGE_TEXT);
    dlg_.Cut(6e6, 3e6);
    EXPECT_EQ(Text(h, IDC_CS_RANGE_TEXT), ("Left: " + valToStr(3e6) + ",  Right: " + valToStr(6e6)).str());
    dlg_.Plot().SendMessage(WM_COMMAND, ACorSpecViewWnd::ID_EXECUTE);
    EXPECT_DOUBLE_EQ(dlg_.xMin, 3e6);
    EXPECT_DOUBLE_EQ(dlg_.xMax, 6e6);
    EXPECT_EQ(Text(h, IDC_CS_RANGE_TEXT), "");
    EXPECT_FALSE(greyed(ACorSpecViewWnd::ID_CUT));
    // the y override and back
    OnNextDialog(IDD_CUT_LEV, [&](HWND c) {
      ::SetDlgItemText(c, IDC_RANGE_MIN, "0");
      ::SetDlgItemText(c, IDC_RANGE_MAX, "3");
      ::CheckDlgButton(c, IDC_CUT_USE, BST_CHECKED);
      ::SendMessage(c, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    dlg_.Plot().SendMessage(WM_COMMAND, ACorSpecViewWnd::ID_MIN_MAX);
    EXPECT_DOUBLE_EQ(Curve(0)->yMax, 3);
    Select(h, IDC_CS_VISAS, 0);
    EXPECT_EQ(dlg_.useY, 0);
  });
}

// Resizing: the plot grows with the dialog, Close and "Print..." move with its corner, the scroll bar moves
// down and widens, the combos move down.
TEST_F(CorrSpecDialogTest, ResizeMovesTheControls) {
  fringesim::Fringe fr;
  fr.records = 4;
  Open(fr);
  Run([&](HWND h) {
    auto rectOf = [&](int id) {
      CRect r;
      ::GetWindowRect(FindById(h, id), &r);
      return r;
    };
    const CRect plot = rectOf(IDC_CS_PLOT), close = rectOf(IDCANCEL), bar = rectOf(IDC_CS_SCROLL),
                combo = rectOf(IDC_CS_VISAS);
    CRect w;
    ::GetWindowRect(h, &w);
    ::MoveWindow(h, w.left, w.top, w.Width() + 100, w.Height() + 60, TRUE);
    Pump();
    EXPECT_EQ(rectOf(IDC_CS_PLOT).Width(), plot.Width() + 100);
    EXPECT_EQ(rectOf(IDC_CS_PLOT).Height(), plot.Height() + 60);
    CRect inner;
    dlg_.Plot().GetWindowRect(&inner);
    EXPECT_EQ(inner.Width(), plot.Width() + 100);
    EXPECT_EQ(rectOf(IDCANCEL).left, close.left + 100);
    EXPECT_EQ(rectOf(IDCANCEL).top, close.top + 60);
    EXPECT_EQ(rectOf(IDC_CS_SCROLL).Width(), bar.Width() + 100);
    EXPECT_EQ(rectOf(IDC_CS_SCROLL).top, bar.top + 60);
    EXPECT_EQ(rectOf(IDC_CS_VISAS).left, combo.left);
    EXPECT_EQ(rectOf(IDC_CS_VISAS).top, combo.top + 60);
  });
}

// "Break" at random kept records of the scan leaves a shorter list, and the dialog shows what it has.
TEST_F(CorrSpecDialogTest, BreakAtRandomRecordsOfTheScan) {
  fringesim::Fringe fr;
  fr.records = 200;
  Open(fr);
  std::mt19937 gen(120);
  std::uniform_int_distribution<int> at(0, fr.records - 1);
  for (int k = 0; k < 4; ++k) {
    const int stopAt = at(gen);
    SCOPED_TRACE(stopAt);
    CorrscopeVCorrSpecDlg& d = dlg_;
    d.onRecord = [&, stopAt](int record) {
      if (record != stopAt) return;
      ::PostMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      for (int w = 0; w < 500 && !d.Break(); ++w) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    Run([&](HWND h) {
      EXPECT_TRUE(d.Break());
      EXPECT_EQ(d.Records().size(), (size_t)stopAt);
      EXPECT_EQ(Text(h, IDCANCEL), "Close");
      EXPECT_TRUE(plat::IsInModalLoop(h));
    });
  }
}

// A baseline without records: an empty list, zero rows and no label, and no record read.
TEST_F(CorrSpecDialogTest, BaselineWithoutRecords) {
  fringesim::Fringe fr;
  fr.records = 6;
  Open(fr);
  dlg_.baseline = ABaseLineItem(2, 3, false);
  dlg_.funcType = 1;
  Run([&](HWND h) {
    EXPECT_TRUE(dlg_.Records().empty());
    EXPECT_EQ(dlg_.Row(0)[0], std::complex<float>());
    EXPECT_EQ(Text(h, IDC_CS_TIME), "");
    ::SendMessage(h, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), (LPARAM)FindById(h, IDC_CS_SCROLL));
    EXPECT_EQ(dlg_.Position(), 0);
  });
}

class CorrSpecFrameTest : public gui_fixture::FrameTest {};

// Commands 32900 and 32803: enabled on the bar, nothing without a file, the dialog with the function type.
TEST_F(CorrSpecFrameTest, CommandsOpenTheView) {
  fringesim::Fringe fr;
  fr.records = 8;
  const std::string zid = TempPath("cs.zid").str();
  ASSERT_TRUE(fringesim::write(zid, fr));
  ASSERT_TRUE(Start());
  for (UINT id : {(UINT)ID_CROSS_SPECTRUM, (UINT)ID_CORRELATION})
    EXPECT_TRUE(frame_->WorkBar().GetToolBarCtrl().IsButtonEnabled(id));
  EXPECT_EQ(frame_->RunCorrSpec(0), 0);
  ASSERT_TRUE(frame_->OpenZidFile(zid.c_str()));
  for (int type : {0, 1}) {
    std::string caption;
    OnNextDialog(IDD_CORR_SPEC, [&](HWND h) {
      EXPECT_TRUE(PumpUntil([&] { return !Text(h, IDC_CS_TIME).empty(); }));
      EXPECT_EQ(::SendDlgItemMessage(h, IDC_CS_FUNC, CB_GETCURSEL, 0, 0), type);
      EXPECT_EQ(::SendDlgItemMessage(h, IDC_CS_FUNC, CB_GETCOUNT, 0, 0), 2);  // no page chooser took it
      Pump();
      char buf[128] = {0};
      ::GetWindowText(h, buf, sizeof buf);
      caption = buf;
      plat::EndModalLoop(h, IDCANCEL);
    });
    EXPECT_EQ(frame_->RunCorrSpec(type), 1);
    EXPECT_EQ(caption, type ? "Show correlation" : "Show visibility (cross spectrum)");
  }
}

}  // namespace

}  // namespace corrpower_dialog_test
