// What a person sees of a dialog from a template and of a property sheet: every control shown where the template
// puts it, nothing hidden under a group box or a tab control, labels in the dialog's font.
#include <QGuiApplication>
#include <QProcess>

#include <cstdlib>

#include "ctl_test_util.h"
#include "platgui/CDialog.h"
#include "platgui/CPropertySheet.h"
#include "platgui/qtbridge.h"

namespace dialog_pixels_test {

namespace {

constexpr UINT kSourceDlg = 7300;
constexpr int kGroup = 100, kNameLabel = 101, kName = 102, kNoteLabel = 103, kKind = 104, kEvery = 105, kFirst = 106,
              kSecond = 107;
const plat::res::DialogItemDef kSourceItems[] = {
    plat::res::GroupBox("Source", kGroup, 7, 7, 186, 62),
    plat::res::LText("&Name:", kNameLabel, 14, 21, 34, 8),
    plat::res::EditText(kName, 52, 19, 132, 14),
    plat::res::LText("&Kind:", kNoteLabel - 10, 14, 38, 34, 8),
    plat::res::ComboBox(kKind, 52, 36, 132, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    plat::res::CheckBox("&Every point", kEvery, 14, 53, 70, 10),
    plat::res::RadioButton("Hours", kFirst, 90, 53, 44, 10, WS_GROUP | WS_TABSTOP),
    plat::res::RadioButton("Seconds", kSecond, 136, 53, 50, 10),
    plat::res::LText("Gaps by jqy", kNoteLabel, 7, 79, 70, 8),
    plat::res::DefPushButton("OK", IDOK, 89, 76, 50, 14, WS_GROUP),
    plat::res::PushButton("Cancel", IDCANCEL, 143, 76, 50, 14),
};
const plat::res::DialogItemDef kTimeItems[] = {
    plat::res::LText("Start:", 1000, 7, 9, 40, 8),
    plat::res::EditText(1001, 50, 7, 60, 14),
};
const plat::res::DialogItemDef kPointItems[] = {
    plat::res::CheckBox("Every point", 1002, 7, 7, 80, 10),
};
// Every kind of standard control once.
const plat::res::DialogItemDef kGalleryItems[] = {
    plat::res::ListBox(200, 7, 7, 70, 50, WS_VSCROLL),
    plat::res::Control("", 201, "SysTreeView32", 0x0001 | 0x0002 | 0x0004 | WS_BORDER | WS_TABSTOP, 84, 7, 80, 50),
    plat::res::Control("", 202, "SysListView32", 0x0001 /* LVS_REPORT */ | WS_BORDER | WS_TABSTOP, 171, 7, 110, 50),
    plat::res::EditText(203, 7, 64, 70, 30, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL),
    plat::res::ComboBox(204, 84, 64, 80, 60, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
    plat::res::EditText(205, 171, 64, 40, 14, ES_NUMBER),
    plat::res::Control("", 206, "msctls_updown32", 0x0002 | 0x0004 | 0x0010 | 0x0020, 211, 64, 10, 14),
    plat::res::Control("", 207, "msctls_trackbar32", 0x0001 | WS_TABSTOP, 84, 80, 80, 18),
    plat::res::Control("", 208, "msctls_progress32", WS_BORDER, 171, 84, 110, 10),
    plat::res::Control("", 209, "STATIC", 0x0012 /* SS_ETCHEDFRAME */, 7, 100, 274, 24),
    plat::res::CText("Centred text in an etched frame", 210, 12, 108, 264, 8),
    plat::res::PushButton("&Close", IDCANCEL, 231, 130, 50, 14),
};
const plat::res::DialogDef kDialogs[] = {
    {7303, "All controls", 0, 0, 288, 151, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kGalleryItems},
    {kSourceDlg, "Source", 0, 0, 200, 97, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kSourceItems},
    {7301, "Time", 0, 0, 150, 60, WS_CHILD | WS_CAPTION, kTimeItems},
    {7302, "Points", 0, 0, 150, 60, WS_CHILD | WS_CAPTION, kPointItems},
};
PLAT_RESOURCES(dialog_pixels_test, plat::res::ModuleKind::Program, {.dialogs = kDialogs})

// The rectangle of a control in the client coordinates of the window it lies on.
QRect rectOn(HWND top, HWND ctl) {
  RECT r;
  GetWindowRect(ctl, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(top, &a);
  ScreenToClient(top, &b);
  return QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
}

bool near(QRgb a, QRgb b, int tol = 40) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// The share of the pixels of r that have the colour c.
double share(const QImage& img, QRect r, QRgb c) {
  r &= img.rect();
  int n = 0, hit = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x, ++n) hit += near(img.pixel(x, y), c);
  return n ? (double)hit / n : 0;
}

// The bounding box of the pixels of r that differ from the background colour: the ink of a text.
QRect inkIn(const QImage& img, QRect r, QRgb background) {
  r &= img.rect();
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (!near(img.pixel(x, y), background, 150)) box |= QRect(x, y, 1, 1);
  return box;
}

// The ink of a text drawn in a font on a canvas large enough for it.
QRect referenceInk(HFONT font, const char* text) {
  plat::Surface s(300, 60, RGB(255, 255, 255));
  HDC dc = s.CreateDC();
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, 10, 10, text, (int)strlen(text));
  SelectObject(dc, old);
  DeleteDC(dc);
  return inkIn(plat::SurfaceImage(s).convertToFormat(QImage::Format_RGB32), QRect(0, 0, 300, 60), qRgb(255, 255, 255));
}

// With PLAT_SHOTS naming a folder, the grab is kept there, and under a display (xvfb-run) the whole screen too.
void shot(const QImage& grab, const char* name) {
  const char* dir = getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  grab.save(QString("%1/%2-grab.png").arg(dir, name));
  if (QGuiApplication::platformName() != QLatin1String("offscreen"))
    QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
}

// Ends the dialog however the checks leave its callback.
struct Ender {
  std::function<void()> fn;
  ~Ender() { fn(); }
};

class DialogPixelTest : public plat::test::GuiTest {};

TEST_F(DialogPixelTest, ControlsInsideAGroupBoxAreShownAndLabelsUseTheDialogFont) {
  CDialog dlg(kSourceDlg);
  OnNextDialog(kSourceDlg, [&](HWND h) {
    Ender end{[&] { dlg.EndDialog(IDOK); }};
    HWND combo = GetDlgItem(h, kKind);
    for (const char* s : {"Point", "Extended", "Planet"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SetDlgItemText(h, kName, "3C 273");
    CheckDlgButton(h, kEvery, BST_CHECKED);
    CheckRadioButton(h, kFirst, kSecond, kSecond);
    QImage img = Grab(h);
    ASSERT_FALSE(img.isNull());
    shot(img, "source-dialog");

    // the edit framed by the group box is seen with its white field
    QRect edit = rectOn(h, GetDlgItem(h, kName)).adjusted(4, 4, -4, -4);
    EXPECT_GT(share(img, edit, qRgb(255, 255, 255)), 0.4);
    // the label beside it has ink
    QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE));
    EXPECT_FALSE(inkIn(img, rectOn(h, GetDlgItem(h, kNameLabel)), face).isEmpty());

    // a label is drawn in the dialog's font, its descenders inside the control
    QRect label = rectOn(h, GetDlgItem(h, kNoteLabel));
    QRect ink = inkIn(img, label, face);
    ASSERT_FALSE(ink.isEmpty());
    QRect want = referenceInk((HFONT)SendMessage(h, WM_GETFONT, 0, 0), "Gaps by jqy");
    EXPECT_LE(std::abs(ink.height() - want.height()), 2) << "ink " << ink.height() << " px high, font " << want.height();
    EXPECT_LE(std::abs(ink.width() - want.width()), want.width() / 8 + 2)
        << "ink " << ink.width() << " px wide, font " << want.width();
    EXPECT_LT(ink.bottom(), label.bottom() + 1);
    EXPECT_GE(ink.top(), label.top());
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

class TimePage : public CPropertyPage {
public:
  TimePage() : CPropertyPage(7301) {}
};
class PointsPage : public CPropertyPage {
public:
  PointsPage() : CPropertyPage(7302) {}
};

TEST_F(DialogPixelTest, TheActivePageOfASheetIsShownOverItsTabControl) {
  TimePage time;
  PointsPage points;
  CPropertySheet sheet("Parameters");
  sheet.AddPage(&time);
  sheet.AddPage(&points);
  OnNextDialog("Parameters", [&](HWND h) {
    Ender end{[&] { sheet.EndDialog(IDOK); }};
    SetDlgItemText(time, 1001, "12:00");
    QImage img = Grab(h);
    ASSERT_FALSE(img.isNull());
    shot(img, "sheet-first-page");
    QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE));
    QRect edit = rectOn(h, GetDlgItem(time, 1001)).adjusted(4, 4, -4, -4);
    EXPECT_GT(share(img, edit, qRgb(255, 255, 255)), 0.4);
    EXPECT_FALSE(inkIn(img, rectOn(h, GetDlgItem(time, 1000)), face).isEmpty());

    sheet.SetActivePage(1);
    img = Grab(h);
    shot(img, "sheet-second-page");
    // the check box of the second page is drawn, the first page's edit is gone
    EXPECT_FALSE(inkIn(img, rectOn(h, GetDlgItem(points, 1002)), face).isEmpty());
    EXPECT_LT(share(img, edit, qRgb(255, 255, 255)), 0.4);
  });
  sheet.DoModal();
}

TEST_F(DialogPixelTest, EveryKindOfControlIsDrawnInItsRectangle) {
  CDialog dlg(7303);
  OnNextDialog(7303, [&](HWND h) {
    Ender end{[&] { dlg.EndDialog(IDCANCEL); }};
    HWND list = GetDlgItem(h, 200);
    for (const char* s : {"3C 273", "3C 279", "OJ 287", "BL Lac", "Sgr A*", "M 87", "Cyg A"})
      SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    CTreeCtrl tree;
    CListCtrl report;
    ASSERT_TRUE(tree.Attach(GetDlgItem(h, 201)));
    ASSERT_TRUE(report.Attach(GetDlgItem(h, 202)));
    CTreeCtrl* t = &tree;
    CListCtrl* lv = &report;
    HTREEITEM maps = t->InsertItem("Maps");
    t->InsertItem("CLEAN", maps);
    t->InsertItem("Dirty", maps);
    t->InsertItem("Beams");
    t->Expand(maps, TVE_EXPAND);
    t->SelectItem(maps);
    lv->InsertColumn(0, "Antenna", LVCFMT_LEFT, 56);
    lv->InsertColumn(1, "Gain", LVCFMT_RIGHT, 50);
    for (auto [a, g] : {std::pair{"Effelsberg", "1.02"}, std::pair{"Onsala", "0.97"}, std::pair{"Medicina", "1.10"}}) {
      int i = lv->InsertItem(lv->GetItemCount(), a);
      lv->SetItemText(i, 1, g);
    }
    lv->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    tree.Detach();
    report.Detach();
    SetDlgItemText(h, 203, "first line\r\nsecond line\r\nthird");
    HWND combo = GetDlgItem(h, 204);
    for (const char* s : {"Natural", "Uniform"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(GetDlgItem(h, 206), UDM_SETRANGE32, 0, 99);
    SendMessage(GetDlgItem(h, 206), UDM_SETPOS32, 0, 42);
    SendMessage(GetDlgItem(h, 207), TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessage(GetDlgItem(h, 207), TBM_SETPOS, TRUE, 3);
    SendMessage(GetDlgItem(h, 208), PBM_SETPOS, 60, 0);
    QImage img = Grab(h);
    ASSERT_FALSE(img.isNull());
    shot(img, "all-controls");
    QRgb face = plat::ColorToRgb(GetSysColor(COLOR_3DFACE));
    for (int id : {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, IDCANCEL}) {
      SCOPED_TRACE(id);
      QRect r = rectOn(h, GetDlgItem(h, id));
      EXPECT_LT(share(img, r, face), 0.97) << "nothing drawn";
    }
    // the focus in the tree shows its selection; a disabled edit greys; the combo's list drops down with its items
    ::SetFocus(GetDlgItem(h, 201));
    ::EnableWindow(GetDlgItem(h, 205), FALSE);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    img = Grab(h);
    shot(img, "all-controls-dropped");
    HWND dropped = ShownDropList();
    ASSERT_NE(dropped, nullptr);
    QImage items = Capture(dropped);
    EXPECT_LT(share(items, items.rect(), qRgb(255, 255, 255)), 0.97) << "the dropped list shows its items";
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
  });
  dlg.DoModal();
}

}  // namespace

}  // namespace dialog_pixels_test
