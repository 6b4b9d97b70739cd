// The dialogs and panes of the mark tables as a user sees them, children included: no blue of the picture
// strip on screen, placeholders replaced by their tables. With MARK_SHOTS naming a folder the pictures are
// kept there, and under a display (xvfb-run) the whole screen too.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <foundation/ABitArray.h>
#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>
#include <zid/A3Tlscs.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>

#include "interaction/dialogs/ACPhaseSelDlg.h"
#include "interaction/dialogs/ATlscDlg.h"
#include "interaction/tables/AFreqGroupArray.h"
#include "interaction/tables/AFreqGroupsWnd.h"
#include "interaction/tables/AMarkBLTable.h"
#include "interaction/tables/AMarkIFFqSelTbl.h"
#include "interaction/tables/ATelescopes.h"
#include "mark_test_util.h"

using namespace marktest;

namespace {

const char* const kNames[] = {"TA", "TB-WEST", "TC", "TD", "TE-NORTH", "TF"};

AUVXAntenns Stations() {
  AUVXAntenns list;
  for (int n = 1; n <= 6; ++n) {
    AUVXTlscItem t{};
    std::strncpy(t.name, kNames[n - 1], sizeof t.name - 1);
    t.number = n;
    list.Add(t);
  }
  return list;
}

ABaseLine Network(bool autos) {
  ABaseLine set(0, 64);
  for (int a = 1; a <= 6; ++a)
    for (int b = a; b <= 6; ++b)
      if (b != a || autos) set.Add(ABaseLineItem(a, b, false).setFlag((a + b) % 5 == 0 ? 1 : 0));
  return set;
}

class MarkViewsTest : public plat::test::GuiTest {
protected:
  // The window with its children, as on screen.
  QImage Grab(HWND h) {
    Pump();
    QWidget* w = plat::WindowWidget(h);
    return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
  }
  void Keep(const QImage& img, const char* name) {
    const char* dir = std::getenv("MARK_SHOTS");
    if (!dir || !*dir) return;
    img.save(QString("%1/%2-grab.png").arg(dir, name));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
  }
  // Checks a picture and keeps it.
  void Look(HWND h, const char* name) {
    QImage img = Grab(h);
    ASSERT_FALSE(img.isNull()) << name;
    EXPECT_FALSE(HasPureBlue(img)) << name;
    Keep(img, name);
  }
};

TEST_F(MarkViewsTest, TelescopeDialog) {
  ABaseLine bl = Network(false);
  AUVXAntenns ants = Stations();
  ATelescopes list(bl, ants);
  list(2).flag = 1;
  ATlscDlg dlg;
  dlg.SetParameters(&list);
  OnNextDialog(ATlscDlg::IDD, [&](HWND h) {
    CRect t, d;
    ::GetWindowRect(dlg.Table().m_hWnd, &t);
    ::GetClientRect(h, &d);
    EXPECT_GT(t.Height(), 6 * dlg.Table().GetCellHeight()) << "every telescope in view";
    Look(h, "tlsc-dialog");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(MarkViewsTest, ClosurePhaseDialog) {
  ABaseLine bl = Network(false);
  AUVXAntenns ants = Stations();
  ACPhaseSelDlg dlg;
  dlg.baselines = &bl;
  dlg.antennas = &ants;
  dlg.refTlsc = 2;
  OnNextDialog(ACPhaseSelDlg::IDD, [&](HWND h) {
    (*dlg.triangles)(1).flag = 1;
    dlg.table.Invalidate(FALSE);
    Look(h, "cphase-dialog");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  delete dlg.triangles;
}

TEST_F(MarkViewsTest, FrequencyGroupEditor) {
  AUVXFqTbl fq = FqTable({1, 2}, 8, 16, [](int s, int i) { return 4.8e9 + 3.2e7 * i + 5e8 * s; }, 2e6);
  AFreqGroupArray groups(fq);
  groups.Free();
  for (auto ifs : {std::vector<int>{0, 1}, {2, 3, 4}, {5}, {6, 7}})
    if (ifs != std::vector<int>{5}) {
      ABitArray g(8);
      for (int i : ifs) g(i, 1);
      groups.Add(g);
    }
  AFreqGroupsWnd wnd;
  wnd.SetParameters(&groups);
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Frequency groups", WS_POPUP | WS_VISIBLE, 20, 20, 760, 420, nullptr,
                           nullptr));
  wnd.GroupTable().changeHeader(0, 6);  // IF 5 picked
  Look(wnd.m_hWnd, "freq-groups");
  EXPECT_EQ(wnd.FreqIdTable().IsHorizontal(), 1);
}

TEST_F(MarkViewsTest, BaselineTables) {
  ABaseLine bl = Network(true);
  ABaseLine shown = bl;
  Shown<AMarkBLTable> edit, view;
  edit.SetParameters(&bl, 1);
  view.SetParameters(&shown, 0);
  ASSERT_TRUE(edit.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 150, 380, nullptr, nullptr));
  ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 190, 20, 150, 380, nullptr, nullptr));
  edit.ReConstruct(ASelectRect{3, 1, 6, 1});
  Look(edit.m_hWnd, "baselines-editable");
  Look(view.m_hWnd, "baselines-readonly");
}

TEST_F(MarkViewsTest, IFAndSetupTable) {
  AUVXFqTbl fq = FqTable({1, 2, 5}, 4, 32, [](int s, int i) { return 8.4e9 + 1.6e7 * i + 2.56e8 * s; }, 5e5);
  ABitMatrix mask(3, 4);
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 4; ++i) mask(s, i, (s + i) % 3 != 0);
  Shown<AMarkIFFqSelTbl> t;
  t.SetParameters(&fq, &mask, 1);
  ASSERT_TRUE(t.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 420, 130, nullptr, nullptr));
  Look(t.m_hWnd, "if-setup-table");
  ABitMatrix view = mask;
  Shown<AMarkIFFqSelTbl> r;
  r.SetParameters(&fq, &view, 0);
  ASSERT_TRUE(r.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 200, 420, 130, nullptr, nullptr));
  Look(r.m_hWnd, "if-setup-table-readonly");
}

}  // namespace
