// The CLEAN dialogs run as a program runs them: modal and modeless, with the show window, pauses, a stop and a
// change of parameters in a pause; their maps are compared with the engine run alone.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <foundation/Convert.h>
#include <interaction/dialogs/ACLNParamDlg.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <platcore/threads.h>
#include <platgui/CButton.h>
#include <plattest/GuiTest.h>

#include "../../plotkit/tests/clean_shots.h"

#include "clean/ACleanChildDlg.h"
#include "clean/ACleanDlg.h"
#include "clean/AQelClean.h"
#include "clean/AQelMultiClean.h"
#include "clean/MCLNDlg.h"
#include "clean/MCLNParamDlg.h"

namespace clean_dialog_test {

namespace {

// A Gaussian beam of peak 1 at (n/2, n/2) with a ring of sidelobes, and the dirty map of points seen through it
// with the engine's wrap-around.
struct Sky {
  int n;
  AMatrix<float> beam, residual, components, kernel;
  struct Point {
    int r, c;
    double flux;
  };
  std::vector<Point> points;
  explicit Sky(int size = 128, std::vector<Point> pts = {{40, 36, 2.0}, {90, 96, 0.5}}) : n(size), points(pts) {
    beam.reSize(n, n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        double y = r - n / 2, x = c - n / 2, q = x * x + y * y;
        beam(r, c) = (float)((std::exp(-q / 4.5) + 0.1 * std::cos(0.8 * std::sqrt(q)) * std::exp(-q / 200)) / 1.1);
      }
    residual.reSize(n, n);
    residual.Zero();
    for (const Point& p : points)
      for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
          int br = ((r + n / 2 - p.r) % n + n) % n, bc = ((c + n / 2 - p.c) % n + n) % n;
          residual(r, c) = (float)(residual(r, c) + p.flux * beam(br, bc));
        }
    components.reSize(n, n);
    components.Zero();
    kernel.reSize(11, 11);
    for (int r = 0; r < 11; ++r)
      for (int c = 0; c < 11; ++c) kernel(r, c) = (float)std::exp(-((r - 5) * (r - 5) + (c - 5) * (c - 5)) / 4.5);
  }
  ACleanTransferRec rec(int flags = 0) {
    ACleanTransferRec t;
    t.residual = &residual;
    t.dirtyBeam = &beam;
    t.components = &components;
    t.range.x = TMnMx(0, n - 1);  // world = pixel index
    t.range.y = TMnMx(0, n - 1);
    float lo = 1e30f, hi = -1e30f;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) lo = std::min(lo, residual(r, c)), hi = std::max(hi, residual(r, c));
    t.range.z = TMnMx(lo, hi);
    t.gain = 0.1;
    t.threshold = 1e-3;
    t.maxIterations = 5000;
    t.flags = flags;
    t.zUnit = "Jy";
    return t;
  }
  // The engine alone on a copy of this sky.
  void runAlone(AMatrix<float>& res, AMatrix<float>& comp, ABitMatrix* window = nullptr) const {
    res = residual;
    comp = components;
    ACleanEngineRec r;
    r.residual = &res;
    r.dirtyBeam = const_cast<AMatrix<float>*>(&beam);
    r.components = &comp;
    r.gain = 0.1;
    r.threshold = 1e-3;
    r.window = window;
    r.maxIterations = 5000;
    AQelClean e;
    e.SetParameters(r);
    e.Start();
    int stop = 0;
    e.Run(&stop);
  }
};

bool sameBits(const AMatrix<float>& a, const AMatrix<float>& b) {
  return a.rows() == b.rows() && a.columns() == b.columns() &&
         std::memcmp(a.lpMatrix(), b.lpMatrix(), a.size() * sizeof(float)) == 0;
}

// A parent that keeps the results of the modeless runs.
class Parent : public CWnd {
public:
  std::vector<WPARAM> done;
  LRESULT OnDone(WPARAM w, LPARAM) {
    done.push_back(w);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_MESSAGE(WM_CLEAN_DONE, OnDone)
END_MESSAGE_MAP()

class CleanDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 120000;
  }
  static CString text(HWND h) {
    char buf[128] = {0};
    ::GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  static void press(HWND dlg, int id) {
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)FindById(dlg, id));
  }
  void keep(HWND h, const char* name) { KeepCleanShot(*this, h, name); }
};

TEST_F(CleanDialogTest, ModalRunGivesTheEngineBitsAlsoThroughThreePauses) {
  Sky alone;
  AMatrix<float> res, comp;
  alone.runAlone(res, comp);
  {
    Sky sky;
    ACleanTransferRec rec = sky.rec();
    ACleanDlg dlg;
    dlg.SetParameters(rec);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(sameBits(sky.residual, res));
    EXPECT_TRUE(sameBits(sky.components, comp));
  }
  Sky sky;
  ACleanTransferRec rec = sky.rec(0x30000);
  ACleanDlg dlg;
  dlg.SetParameters(rec);
  int pauses = 0;
  OnNextDialog(ACleanDlg::IDD, [&](HWND h) {
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsPause() == 1; }, 60000));
    HWND show = dlg.child->m_hWnd;
    ASSERT_TRUE(show);
    EXPECT_EQ(text(h), "CLEAN");
    EXPECT_EQ(text(FindById(show, ACleanChildDlg::IDC_PAUSE)), "Continue");
    keep(show, "clean-show-paused");
    keep(h, "clean-dialog");
    for (int k = 0; k < 3; ++k) {
      const int before = dlg.engine->iteration;
      press(show, ACleanChildDlg::IDC_PAUSE);  // continue
      EXPECT_EQ(text(FindById(show, ACleanChildDlg::IDC_PAUSE)), "Pause");
      press(show, ACleanChildDlg::IDC_PAUSE);  // pause again at the next refresh
      ASSERT_TRUE(PumpUntil([&] { return dlg.IsPause() == 1 && plat::SuspendCount(dlg.thread) > 0; }, 60000));
      EXPECT_GT(dlg.engine->iteration, before);
      // The dialog's thread shows the count the run stopped at.
      CString count;
      count.Format("%d", dlg.engine->iteration);
      EXPECT_TRUE(PumpUntil([&] { return text(FindById(h, ACleanDlg::IDC_ITERATIONS)) == count; }, 60000))
          << text(FindById(h, ACleanDlg::IDC_ITERATIONS)) << " shown, " << count << " done";
      ++pauses;
    }
    press(show, ACleanChildDlg::IDC_PAUSE);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(pauses, 3);
  EXPECT_TRUE(sameBits(sky.residual, res));
  EXPECT_TRUE(sameBits(sky.components, comp));
}

// At its template's size, centred on its owner and whole on the work area, with "CLEAN show" beside it and clear of
// it; the count and the CLEANed flux shown as they grow and at the end, and the run's summary for a status line.
TEST_F(CleanDialogTest, TheDialogSitsOnItsOwnerAndReportsTheRun) {
  CRect work;  // the screen, as the dialogs' first placement keeps them on it
  ::GetWindowRect(::GetDesktopWindow(), &work);
  const CSize dialogSize(225, 91);  // 150 x 56 dialog units
  struct {
    int x, y, width, height;
    bool clamped;  // the owner reaches past the screen's right edge
  } owners[] = {{(int)work.left + 40, (int)work.top + 30, 420, 300, false},
                {(int)work.right - 100, (int)work.top + 30, 300, 240, true}};
  for (auto& o : owners)
  for (bool withShow : {false, true}) {
    SCOPED_TRACE(o.x);
    SCOPED_TRACE(withShow);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, o.x, o.y, o.width, o.height,
                               nullptr, nullptr));
    Sky sky;
    ACleanTransferRec rec = sky.rec(withShow ? ACleanTransferRec::kShowAtStart : 0);
    rec.maxIterations = 100;
    rec.threshold = 1e-9;
    ACleanDlg dlg(&owner);
    dlg.SetParameters(rec);
    CRect r, show;
    CString count, flux;
    std::vector<int> counts;
    OnNextDialog(ACleanDlg::IDD, [&](HWND h) {
      PumpUntil([&] {
        const int n = atoi(text(FindById(h, ACleanDlg::IDC_ITERATIONS)));
        if (counts.empty() || counts.back() != n) counts.push_back(n);
        if (dlg.child && dlg.child->m_hWnd && show.IsRectNull()) dlg.child->GetWindowRect(&show);
        return n == 100;
      }, 60000);
      ::GetWindowRect(h, &r);
      count = text(FindById(h, ACleanDlg::IDC_ITERATIONS));
      flux = text(FindById(h, ACleanDlg::IDC_FLUX));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(r.Size(), dialogSize);
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    EXPECT_TRUE(CRect(r & work) == r) << "whole on the screen";
    if (!withShow) {
      // Centred on the owner to a pixel; pushed back onto the screen, still over the owner, where it would stick out.
      if (o.clamped) { EXPECT_FALSE(CRect(r & ownerRect).IsRectEmpty()); }
      else EXPECT_NEAR(r.CenterPoint().x, ownerRect.CenterPoint().x, 1);
      EXPECT_NEAR(r.CenterPoint().y, ownerRect.CenterPoint().y, 1);
    } else {
      // "CLEAN show" clear of the dialog (the dialog moved up where the two did not fit), both on the screen.
      ASSERT_FALSE(show.IsRectNull());
      EXPECT_TRUE(CRect(show & work) == show);
      EXPECT_TRUE(CRect(show & r).IsRectEmpty()) << "the show window covers the dialog";
    }
    // The figures never went back while it ran (how many showings a short run gets depends on the machine), and the
    // last ones stay.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(count, "100");
    double components = 0, squares = 0;
    for (int i = 0; i < sky.n; ++i)
      for (int j = 0; j < sky.n; ++j) {
        components += sky.components(i, j);
        squares += (double)sky.residual(i, j) * sky.residual(i, j);
      }
    const ACleanDlg::Summary& sum = dlg.RunSummary();
    EXPECT_EQ(sum.ended, 1);
    EXPECT_EQ(sum.iterations, 100);
    EXPECT_NEAR(sum.flux, components, 1e-4);
    EXPECT_NEAR(sum.residualRms, std::sqrt(squares / (sky.n * sky.n)), 1e-9);
    EXPECT_EQ(flux, nValToStr(sum.flux, 4) + " Jy");
    EXPECT_EQ(dlg.ResultText(), "CLEAN: 100 iterations, CLEANed flux " + nValToStr(sum.flux, 4) +
                                    " Jy, residual rms " + nValToStr(sum.residualRms, 4) + " Jy");
    owner.DestroyWindow();
  }
  // A run that never started has no summary.
  ACleanDlg idle;
  EXPECT_TRUE(idle.ResultText().IsEmpty());
}

TEST_F(CleanDialogTest, ClosingWhilePausedEndsWithCancel) {
  Sky sky;
  ACleanTransferRec rec = sky.rec(0x30000);
  ACleanDlg dlg;
  dlg.SetParameters(rec);
  OnNextDialog(ACleanDlg::IDD, [&](HWND h) {
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsPause() == 1; }, 60000));
    ::PostMessage(h, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CleanDialogTest, ABoxKeepsTheComponentsInside) {
  Sky sky;
  ATrackerArrayInAxis boxes;
  ARect<double> around(26, 30, 46, 50);  // x 26..46, y 30..50 around the point at row 40, column 36
  boxes.Add(new ARPRectTracker(around, 0), 0);
  ACleanTransferRec rec = sky.rec();
  rec.boxes = &boxes;
  ACleanDlg dlg;
  dlg.SetParameters(rec);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  double inside = 0;
  for (int r = 0; r < sky.n; ++r)
    for (int c = 0; c < sky.n; ++c) {
      if (r >= 30 && r <= 50 && c >= 26 && c <= 46)
        inside += sky.components(r, c);
      else
        ASSERT_EQ(sky.components(r, c), 0.0f) << r << " " << c;
    }
  EXPECT_NEAR(inside, 2.0, 0.05);
}

TEST_F(CleanDialogTest, ModelessRunsTellTheirParentAndSetTheEvent) {
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  for (int early : {0, 1}) {
    Sky sky;
    ACleanTransferRec rec = sky.rec();
    ACleanDlg dlg;
    dlg.SetParameters(rec);
    ASSERT_EQ(dlg.Create(&parent), 1);
    dlg.ShowWindow(SW_SHOW);
    dlg.BeginProcess();
    if (early) dlg.ExtEndDlg();
    ASSERT_TRUE(PumpUntil([&] { return parent.done.size() == (size_t)early + 1; }, 60000));
    EXPECT_EQ(WaitForSingleObject(dlg.doneEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(parent.done.back(), early ? 0u : 1u);
    EXPECT_FALSE(dlg.m_hWnd && ::IsWindow(dlg.m_hWnd));
  }
  parent.DestroyWindow();
}

TEST_F(CleanDialogTest, DestroyingARunningDialogEndsItsWorkerFirst) {
  Sky sky;
  ACleanTransferRec rec = sky.rec(0x30000);
  rec.threshold = 0;
  rec.maxIterations = 1000000;
  auto* dlg = new ACleanDlg;
  dlg->SetParameters(rec);
  ASSERT_EQ(dlg->Create(nullptr), 1);
  dlg->BeginProcess();
  ASSERT_TRUE(PumpUntil([&] { return dlg->IsPause() == 1; }, 60000));
  HANDLE t = nullptr;
  DuplicateHandle(GetCurrentProcess(), dlg->thread, GetCurrentProcess(), &t, 0, FALSE, DUPLICATE_SAME_ACCESS);
  delete dlg;  // paused: resumed, stopped and awaited before the engine goes
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);
  CloseHandle(t);
}

TEST_F(CleanDialogTest, ChangeParametersWaitsForThePauseAndCleansTheWholeMapWithoutBoxes) {
  Sky sky;
  ATrackerArrayInAxis boxes;
  ARect<double> around(26, 30, 46, 50);
  boxes.Add(new ARPRectTracker(around, 0), 0);
  ACleanTransferRec rec = sky.rec(0x10000);
  rec.boxes = &boxes;
  ACleanDlg dlg;
  dlg.SetParameters(rec);
  int changes = 0;
  dlg.beforeEngineChange = [&](ACleanDlg& d) {
    EXPECT_EQ(d.IsPause(), 1);
    EXPECT_GT(plat::SuspendCount(d.thread), 0);
    ++changes;
  };
  OnNextDialog(ACleanDlg::IDD, [&](HWND) {
    ASSERT_TRUE(PumpUntil([&] { return dlg.child->m_hWnd && dlg.engine && dlg.engine->iteration >= 1; }, 60000));
    EXPECT_EQ(dlg.engine->gain, 0.1);
    HWND show = dlg.child->m_hWnd;
    OnNextDialog(ACLNParamDlg::IDD, [&](HWND p) {
      EXPECT_FALSE(::IsWindowVisible(FindById(p, ACLNParamDlg::IDC_CONDITION)));
      keep(p, "change-parameters");
      auto* pd = static_cast<ACLNParamDlg*>(CWnd::FromHandlePermanent(p));
      ASSERT_TRUE(pd && pd->axisWnd.trackers);
      EXPECT_EQ(pd->axisWnd.trackers->count(), 1);
      pd->axisWnd.trackers->Free();  // every box removed
      SetText(FindById(p, ACLNParamDlg::IDC_GAIN), "0.2");
      ::SendMessage(p, WM_COMMAND, IDOK, 0);
    });
    press(show, ACleanChildDlg::IDC_CHANGE);  // asks for the pause, waits for it, opens the dialog
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(dlg.engine->gain, 0.2);
    int set = 0;
    for (int r = 0; r < sky.n; ++r)
      for (int c = 0; c < sky.n; ++c) set += (*dlg.window)(r, c);
    EXPECT_EQ(set, sky.n * sky.n);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(dlg.IsPause(), 0);  // it was running before: it goes on
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // the second point, outside the old box, was cleaned too
  double outside = 0;
  for (int r = 80; r < 100; ++r)
    for (int c = 86; c < 106; ++c) outside += sky.components(r, c);
  EXPECT_NEAR(outside, 0.5, 0.05);
}

// Counts the full drawings of the CLEAN pane on the worker; once armed, one of them asks for another while it
// draws, as the dialog's thread does when the user acts during a drawing.
class RedrawCountingDlg : public ACleanDlg {
public:
  std::atomic<int> workerDraws{0};
  std::atomic<bool> armed{false};
  const std::thread::id gui = std::this_thread::get_id();
  void FullDrawWnd1(CDC& dc) override {
    if (std::this_thread::get_id() != gui) {
      ++workerDraws;
      if (armed.exchange(false)) AskRedraw(kRedrawFull, 0);
    }
    ACleanDlg::FullDrawWnd1(dc);
  }
};

TEST_F(CleanDialogTest, ARedrawAskedWhileTheWorkerDrawsIsNotLost) {
  Sky sky;
  ACleanTransferRec rec = sky.rec(0x10000);
  rec.threshold = 0;
  rec.maxIterations = 50000000;
  RedrawCountingDlg dlg;
  dlg.SetParameters(rec);
  OnNextDialog(ACleanDlg::IDD, [&](HWND) {
    ASSERT_TRUE(PumpUntil([&] { return dlg.child->m_hWnd && dlg.workerDraws >= 1; }, 60000));
    HWND show = dlg.child->m_hWnd;
    const int before = dlg.workerDraws;
    dlg.armed = true;
    Select(FindById(show, ACleanChildDlg::IDC_COMPONENT_MODE), ACleanDlg::kFreeze);
    Select(FindById(show, ACleanChildDlg::IDC_COMPONENT_MODE), ACleanDlg::kDraw);  // asks a full drawing
    EXPECT_TRUE(PumpUntil([&] { return dlg.workerDraws >= before + 2; }, 20000))
        << "drawn " << dlg.workerDraws - before << " times after the request";
    press(show, ACleanChildDlg::IDC_STOP);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The user works the show window while the run goes on: the modes, the slider and "Show as components" only ask,
// and the pane's drawing applies what was asked.
TEST_F(CleanDialogTest, TheShowWindowsControlsWhileTheRunGoesOn) {
  Sky sky;
  ACleanTransferRec rec = sky.rec(0x10000);
  rec.threshold = 0;
  rec.maxIterations = 50000000;
  ACleanDlg dlg;
  dlg.SetParameters(rec);
  OnNextDialog(ACleanDlg::IDD, [&](HWND) {
    ASSERT_TRUE(PumpUntil([&] { return dlg.child->m_hWnd && dlg.engine && dlg.engine->iteration > 10; }, 60000));
    HWND show = dlg.child->m_hWnd;
    HWND slider = dlg.child->slider.m_hWnd, as = FindById(show, ACleanChildDlg::IDC_AS_COMPONENTS);
    int pos = 10;
    const int first = dlg.engine->iteration;
    for (int k = 0; k < 60; ++k) {
      Select(FindById(show, ACleanChildDlg::IDC_COMPONENT_MODE), k % 2);
      Select(FindById(show, ACleanChildDlg::IDC_RESIDUAL_MODE), k % 3);
      pos = 1 + (k * 7) % 15;
      dlg.child->slider.SetPos(pos);
      ::SendMessage(show, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)slider);
      ::SendMessage(as, BM_SETCHECK, (WPARAM)(k % 2), 0);
      press(show, ACleanChildDlg::IDC_AS_COMPONENTS);
      const int now = dlg.engine->iteration;
      PumpUntil([&] { return dlg.engine->iteration > now; }, 5000);  // the worker goes on between the acts
    }
    EXPECT_GT(dlg.engine->iteration, first + 60);
    ::SendMessage(as, BM_SETCHECK, 1, 0);
    press(show, ACleanChildDlg::IDC_AS_COMPONENTS);
    press(show, ACleanChildDlg::IDC_PAUSE);
    ASSERT_TRUE(PumpUntil([&] { return dlg.IsPause() == 1 && plat::SuspendCount(dlg.thread) > 0; }, 60000));
    ::RedrawWindow(show, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    // Whoever drew last applied the last scale and source.
    EXPECT_EQ(dlg.sliderPos.load(), pos);
    for (A2_3DAxis* a : {dlg.componentAxis, dlg.residualAxis}) {
      ASSERT_NE(a, nullptr);
      EXPECT_DOUBLE_EQ(a->getMinMax().z.max, rec.range.z.max * pos * 0.1);
    }
    EXPECT_EQ(dlg.redrawComponents.load(), 0);
    EXPECT_EQ(dlg.redrawResidual.load(), 0);
    press(show, ACleanChildDlg::IDC_STOP);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- multi-scale

TEST_F(CleanDialogTest, MultiScaleScalesInArcsecondsAreStoredInPixelsAndBadListsRefused) {
  MCLNSelectParameters p;
  p.flags = 0x30 | 0x2000;
  MCLNParamDlg dlg;
  dlg.SetMSParameters(p, 0.5, 0.25);
  OnNextDialog(MCLNParamDlg::IDD, [&](HWND h) {
    HWND scales = FindById(h, MCLNParamDlg::IDC_SCALES);
    EXPECT_EQ(text(scales), "0,1,2,4,8,16,32");
    char mode[32] = {0};
    ::GetWindowText(FindById(h, MCLNParamDlg::IDC_MODE), mode, sizeof mode);
    EXPECT_STREQ(mode, "casa");
    Select(FindById(h, MCLNParamDlg::IDC_UNIT), MCLNParamDlg::kArcsec);
    EXPECT_EQ(text(scales), "0,0.5,1,2,4,8,16");
    struct Bad {
      const char* list;
      const char* message;
    };
    for (Bad b : {Bad{"0,1,2,3,4,5,6,7,8,9,10", "At most 10 scales at a time"},
                  Bad{"1,2,4", "The zero scale must be among"},
                  Bad{"0,-1", "Non-negative real numbers"}, Bad{"0,x", "Numbers separated by commas"}}) {
      SetText(scales, b.list);
      ExpectBox(IDOK, b.message);
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
      ASSERT_TRUE(::IsWindow(h)) << b.list;
    }
    keep(h, "multiscale-parameters");
    SetText(scales, "0,1,8");
    Select(FindById(h, MCLNParamDlg::IDC_MODE), 0);
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(p.scales, (std::vector<double>{0, 2, 16}));
  EXPECT_EQ(p.flags, 0x2000);  // "wsclean" clears 0x10 and 0x20
}

TEST_F(CleanDialogTest, MultiScaleAutoScalesComeBackInTheRunRecord) {
  Sky sky(64, {{20, 18, 1.0}});
  MCLNTransferRec rec;
  static_cast<ACleanTransferRec&>(rec) = sky.rec(0x1);
  rec.restoringKernel = &sky.kernel;
  rec.scales = {-1};
  MCLNDlg dlg;
  dlg.SetMSParameters(rec);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_FALSE(dlg.msRec.scales.empty());
  EXPECT_GE(dlg.msRec.scales[0], 0);
  EXPECT_GT(dlg.msRec.scales.size(), 1u);
  EXPECT_GT(dlg.msRec.beta, 0);
}

TEST_F(CleanDialogTest, AFailedMultiScaleSetUpIsShownOnceAndEndsTheRun) {
  Sky sky(64, {{20, 18, 1.0}});
  MCLNTransferRec rec;
  static_cast<ACleanTransferRec&>(rec) = sky.rec();
  rec.scales = {-1};  // automatic scales without a restoring kernel
  {
    MCLNDlg dlg;
    dlg.SetMSParameters(rec);
    ExpectBox(IDOK, "auto parameters without back beam is not supported");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
  MCLNDlg dlg;
  dlg.SetMSParameters(rec);
  ASSERT_EQ(dlg.Create(&parent), 1);
  ExpectBox(IDOK, "auto parameters without back beam is not supported");
  dlg.BeginProcess();
  ASSERT_TRUE(PumpUntil([&] { return parent.done.size() == 1; }, 60000));
  EXPECT_EQ(parent.done[0], 0u);
  EXPECT_EQ(WaitForSingleObject(dlg.doneEvent, 0), WAIT_OBJECT_0);
  EXPECT_EQ(Boxes().size(), 2u);
  parent.DestroyWindow();
}

}  // namespace

}  // namespace clean_dialog_test
