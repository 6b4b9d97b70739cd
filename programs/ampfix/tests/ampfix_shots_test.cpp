// The main dialog as a user sees it after a run of three tasks: every control inside the dialog, the tables in
// their places. With PLAT_SHOTS naming a folder the picture is kept there (and under a display the screen too),
// beside the fixture, so that the program can be started on it.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>

#include "ampfix_test_util.h"

namespace ampfix_shots_test {

namespace {

using namespace ampfixtest;

class ShotsTest : public AmpfixTest {};

TEST_F(ShotsTest, TheMainDialogAfterARunOfThreeTasks) {
  const char* dir = std::getenv("PLAT_SHOTS");
  const std::string in = dir && *dir ? std::string(dir) + "/ampfix-fixture.zid" : WriteFixture();
  if (dir && *dir) { ASSERT_EQ(calsim::Write(in, calsim::Fixture(5)), 1); }
  ScriptedDlg dlg;
  dlg.accept = {1, 2, 13};
  dlg.run[1] = [](CString& i, CString& o) { return CopyMarked(i, o, "1"); };
  dlg.run[2] = [](CString&, CString&) { return 0; };
  dlg.run[13] = [](CString& i, CString& o) { return CopyMarked(i, o, "13"); };
  Run(dlg, in, [&](HWND h) {
    SetText(GetDlgItem(h, IDC_OUTPUT), Work("x_cl.zid").c_str());
    SetText(GetDlgItem(dlg.m_pages.m_page13.m_hWnd, AmpfixPage13::IDC_ANTAB_PATH), "x.antab");
    for (int k : {1, 2, 13}) AddTask(dlg, k);
    Command(h, IDC_RUN);
    dlg.m_kindTbl.SetSelectOneCell(2, 1);
    Pump();
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Success", " Error/Abort", " Success"}));

    RECT client;
    GetClientRect(h, &client);
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, h, (POINT*)&r, 2);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << "control " << GetDlgCtrlID(c) << " lies outside the dialog";
    }
    for (HWND t : {dlg.m_kindTbl.m_hWnd, dlg.m_listTbl.m_hWnd, dlg.m_pages.m_hWnd}) {
      RECT r;
      GetClientRect(t, &r);
      EXPECT_GT(r.right, 100);
      EXPECT_GT(r.bottom, 50);
    }
    const QImage grab = Grab(h);
    EXPECT_EQ(grab.width(), client.right);
    if (dir && *dir) {
      const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
      grab.save(QString("%1/ampfix-after-run-%2.png").arg(dir, screen ? "xvfb-grab" : "offscreen"));
      if (screen) QProcess::execute("import", {"-window", "root", QString("%1/ampfix-after-run-screen.png").arg(dir)});
    }
  });
}

}  // namespace

}  // namespace ampfix_shots_test
