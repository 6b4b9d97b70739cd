// Pictures of the map windows as a user sees them: a colour map with its reduced beam in a box and a
// cross-section line, and the profile window beside it. Saved only when FK_SHOTS_DIR names a folder; under a
// real display (DISPLAY set, QT_QPA_PLATFORM=xcb) the screen is grabbed with ImageMagick's import as well.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>

#include <axes/A2_3DAxis.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>
#include <maps/Framekit_AreaTracker.h>
#include <maps/Framekit_BaseMapWnd.h>
#include <maps/Framekit_CrossSecWnd.h>
#include <maps/Framekit_PrjMapWnd.h>
#include <maps/Framekit_ProjectiveDlg.h>
#include <maps/MapIds.h>

#include "frames/frames_test_util.h"
#include "maps_test_util.h"
#include "map_windows_util.h"

namespace maps_map_shots_test {

namespace {

double source(int r, int c) {
  const double a = std::exp(-((r - 30) * (r - 30) / 60.0 + (c - 34) * (c - 34) / 150.0));
  const double b = 0.45 * std::exp(-((r - 44) * (r - 44) / 20.0 + (c - 58) * (c - 58) / 30.0));
  return 2.4 * (a + b) + 0.02 * std::sin(r * 0.7) * std::cos(c * 0.5);
}

class ShotMapWnd : public Framekit_BaseMapWnd {
public:
  ShotMapWnd(const std::string& path, AMDIFrameWnd* f) : frame(f) {
    SetAxis(mapstest::newMapAxis(path, "Relative R.A. [%sas]", "Relative DEC [%sas]",
                                 ABAxis::afDIB | ABAxis::afEqualScale));
  }
  int CreateCrossWindow(const CString& file, const CString& xName, const CString& yName, const CString& title,
                        const CString& header, int order) override {
    Framekit_CrossSecWnd* w = mapstest::openProfile(frame, file, xName + " [%sas]", yName, title, header, order,
                                                    CRect(455, 0, 895, 560), WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    profileFrame = w->GetParentFrame();
    return 1;
  }
  // As the programs do: a projection window in a new child frame.
  int CreateProjectiveWnd(ABAxis* axis, const CString& title) override {
    auto* w = new Framekit_PrjMapWnd;
    w->SetAxis(axis);
    w->text = title;
    auto* f = new AMDIChildFrame;
    f->SetChild(w);
    f->Create(nullptr, "Projection, " + title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(455, 0, 895, 560),
              frame);
    projectionFrame = f;
    return 1;
  }
  AMDIFrameWnd* frame;
  CFrameWnd* profileFrame = nullptr;
  CFrameWnd* projectionFrame = nullptr;
};

class MapShots : public framestest::FramesTest {};

TEST_F(MapShots, ColourMapWithBeamLineAndProfile) {
  const char* dir = getenv("FK_SHOTS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "FK_SHOTS_DIR not set: no pictures are saved";
  const CString folder = CString(dir) + "/";
  ASSERT_EQ(LoadPalette((CString(SUITE_TESTDATA) + "/palettes/default.pal").GetString()), 1);
  TempDir tmp;
  AMapHeader h = mapstest::sampleHeader();
  h.beam.bmaj = 24;  // about three tenths of the plot: drawn reduced in a box
  h.beam.bmin = 14;
  h.beam.bpa = 35;
  ASSERT_TRUE(mapstest::writeMap(tmp.path("m.exm"), 61, 81, source, mapstest::rangeOf(-40, 40, -30, 30), h));

  frame.SetWindowPos(nullptr, 0, 0, 900, 640, SWP_NOZORDER);
  auto* w = new ShotMapWnd(tmp.path("m.exm"), &frame);
  auto* f = new AMDIChildFrame;
  f->SetChild(w);
  ASSERT_TRUE(f->Create(nullptr, "3C 84 map", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 450, 560),
                        &frame));
  frame.MDIActivate(f);
  Pump();
  // A line over both components, with its vertex table.
  auto at = [&](double x, double y) { return CPoint(w->GetAxis()->RPXtoGPX(x), w->GetAxis()->RPYtoGPY(y)); };
  w->SendMessage(WM_COMMAND, ID_FK_CROSS_SECTIONS);
  Click(w->m_hWnd, at(-30, 0));
  Click(w->m_hWnd, at(0, 0));
  DoubleClick(w->m_hWnd, at(24, 14));
  ASSERT_TRUE(w->CrossDialog().IsOpen());
  Pump();
  Grab(frame.m_hWnd).save(QString(folder + "map_with_line_frame.png"));
  QImage dlg = Grab(w->CrossDialog().m_hWnd);
  dlg.save(QString(folder + "cross_section_dialog.png"));
  const QImage mapWithLine = Grab(w->m_hWnd);
  mapWithLine.save(QString(folder + "map_with_line.png"));

  // The profile of the line, order 3 fit.
  w->CrossDialog().CheckDlgButton(IDC_FK_CHECK, BST_CHECKED);
  w->CrossDialog().SetDlgItemText(IDC_FK_EDIT, "3");
  w->SendMessage(WM_COMMAND, ID_FK_CUT);
  Pump();
  ASSERT_NE(w->profileFrame, nullptr);
  frame.MDIActivate(f);
  Pump();
  Grab(frame.m_hWnd).save(QString(folder + "map_and_profile.png"));
  // "Cut" took the line away; the same line drawn again shows beside its profile.
  w->SendMessage(WM_COMMAND, ID_FK_CROSS_SECTIONS);
  Click(w->m_hWnd, at(-30, 0));
  Click(w->m_hWnd, at(0, 0));
  DoubleClick(w->m_hWnd, at(24, 14));
  Pump();
  Grab(frame.m_hWnd).save(QString(folder + "map_line_and_profile.png"));
  Grab(w->CrossDialog().m_hWnd).save(QString(folder + "cross_section_dialog_again.png"));
  if (const char* d = getenv("DISPLAY"); d && *d && CString(getenv("QT_QPA_PLATFORM")) == "xcb") {
    EXPECT_EQ(std::system((CString("import -window root ") + folder + "screen_map_and_profile.png").GetString()), 0);
  }
  w->SendMessage(WM_COMMAND, ID_FK_CANCEL);

  // Projections of the map: every cell against its radius, then the column means against x.
  struct Projection {
    int kind, mean;
    const char* name;
  } projections[] = {{2, 0, "projection_radius"}, {0, 1, "projection_mean_x"}};
  for (const Projection& p : projections) {
    OnNextDialog(Framekit_ProjectiveDlg::IDD, [&](HWND d) {
      Select(FindById(d, IDC_FK_PRJ_KIND), p.kind);
      if (p.mean) ::CheckDlgButton(d, IDC_FK_CHECK, BST_CHECKED);
      Grab(d).save(QString(folder + p.name + "_dialog.png"));
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    w->SendMessage(WM_COMMAND, ID_FK_PROJECTIVE);
    Pump();
    ASSERT_NE(w->projectionFrame, nullptr);
    if (w->profileFrame) {
      w->profileFrame->DestroyWindow();
      w->profileFrame = nullptr;
    }
    frame.MDIActivate(f);
    Pump();
    Grab(frame.m_hWnd).save(QString(folder + "map_and_" + p.name + ".png"));
    if (const char* d = getenv("DISPLAY"); d && *d && CString(getenv("QT_QPA_PLATFORM")) == "xcb") {
      EXPECT_EQ(std::system((CString("import -window root ") + folder + "screen_" + p.name + ".png").GetString()), 0);
    }
    w->projectionFrame->DestroyWindow();
    w->projectionFrame = nullptr;
  }
  DeleteGlobalPalette();
}

}  // namespace

}  // namespace maps_map_shots_test
