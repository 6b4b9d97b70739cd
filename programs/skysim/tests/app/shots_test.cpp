// skysim as a user sees it: the frame on the configuration page with three telescopes, and the UV-plane dialog of
// their coverage. With PLAT_SHOTS naming a folder the pictures are kept there (and under a display the screen too).
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <string>

#include <plattest/DialogChecks.h>
#include <platgui/modal.h>

#include "page1/AMFreqDlg.h"
#include "page1/AMTlscSelectDlg.h"
#include "skysim_frame_util.h"


namespace app_shots_test {
using namespace skysimtest;

namespace {

// Drives the frame and its modal dialogs by commands, as a user would, and checks at each stop
// that controls and static texts fit before a picture is taken. A dialog's handler is handed to
// OnNextDialog ahead of the command that opens it, because the modal call returns only after the
// handler has ended the dialog. The source, telescopes, time range and ZID path gathered on the
// page are the state from which Create later shows the UV plane.
class SkysimShots : public FrameTest {
protected:
  // Without PLAT_SHOTS, or with it empty, nothing is written, yet the layout checks around the
  // calls still run.
  void Keep(const QImage& img, const char* name) {
    const char* dir = std::getenv("PLAT_SHOTS");
    if (!dir || !*dir) return;
    const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
    img.save(QString("%1/skysim-%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
    // execute waits for the tool to end, so the dialog is still open when the screen is taken. Its
    // result is ignored: a missing tool does not fail the test.
    if (screen) QProcess::execute("import", {"-window", "root", QString("%1/skysim-%2-screen.png").arg(dir, name)});
  }
  // The number of pixels of the colour in the picture.
  static int Count(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    return n;
  }
};

}  // namespace

TEST_F(SkysimShots, TheFrameWithThreeTelescopesAndTheirUVPlane) {
  ASSERT_TRUE(Start());
  AMPage1& page = Page1();
  page.NewObs();
  OnNextDialog(IDD_SELECT_SOURCE, [&](HWND d) { Command(d, IDOK); });
  Command(page.m_hWnd, IDC_SRC_LIST);
  OnNextDialog(IDD_SELECT_TLSC, [&](HWND d) {
    Pump();
    auto* sel = dynamic_cast<AMTlscSelectDlg*>(CWnd::FromHandlePermanent(d));
    for (int i : {0, 1, 3}) sel->table.changeCell(sel->table.Index_RowCol(i).y, sel->table.Index_RowCol(i).x);
    Pump();
    plat::test::ExpectControlsInsideClient(d, "Select telescopes");
    ExpectStaticTextsFit(d, "Select telescopes");
    Keep(Grab(d), "select-telescopes");
    Command(d, IDOK);
  });
  Command(page.m_hWnd, IDC_TLSC_ADD);
  ASSERT_EQ(frame->obs.tlscs.count(), 3);
  // Twelve hours, 0 to 43200 s. The item goes straight into the observation, so the table has to
  // be refreshed by hand.
  frame->obs.times.Add(AMTimeItem{0, 43200, 1, 0});
  page.timeTbl.Refresh(1);
  frame->obs.zidPath = TempPath("3C84_mdl.zid");
  SetText(::GetDlgItem(page.m_hWnd, IDC_ZID_PATH), frame->obs.zidPath);
  // The pages are fitted by a posted message; checks made earlier would measure the unfitted
  // layout.
  ASSERT_TRUE(PumpUntil([&] {
    CRect r;
    frame->pagesWnd.GetWindowRect(&r);
    return r.Width() == frame->pagesWnd.width;
  }));
  Pump();
  plat::test::ExpectControlsInsideClient(page.m_hWnd, "VLBI configuration");
  for (int k = 0; k < 4; ++k) ExpectStaticTextsFit(frame->pagesWnd.pages(k)->m_hWnd, ("page " + std::to_string(k + 1)).c_str());
  const QImage shot = Grab(frame->m_hWnd);
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(shot.width(), client.Width());
  Keep(shot, "frame-three-telescopes");

  // If no dialog opened, the checks inside the handler would be skipped silently; the flag turns
  // that into a failure.
  bool shown = false;
  OnNextDialog(IDD_UV_PLANE, [&](HWND d) {
    shown = true;
    Pump();
    plat::test::ExpectControlsInsideClient(d, "UV-Plane");
    ExpectStaticTextsFit(d, "UV-Plane");
    HWND graph = ::GetDlgItem(d, IDC_PLACE1021);
    const QImage pane = Capture(graph);
    EXPECT_GT(pane.width(), 300);
    EXPECT_GT(Text(d, IDC_UV_POINTS).GetLength(), 2) << "hundreds of points";
    Keep(Grab(d), "uv-plane");
    plat::EndModalLoop(d, IDCANCEL);
  });
  EXPECT_EQ(page.Create(), 0);
  EXPECT_TRUE(shown);

  // The handler works on this object by reference, so it has to live until DoModal returns.
  AMFreqDlg freq;
  freq.setup = frame->obs.freq;
  OnNextDialog(IDD_FREQ, [&](HWND d) {
    Pump();
    freq.Command(ID_IF_ADD);
    freq.Command(ID_CH_ADD);
    Pump();
    plat::test::ExpectControlsInsideClient(d, "Set frequency...");
    ExpectStaticTextsFit(d, "Set frequency...");
    Keep(Grab(d), "frequency");
    plat::EndModalLoop(d, IDCANCEL);
  });
  freq.DoModal();
}

}  // namespace app_shots_test
