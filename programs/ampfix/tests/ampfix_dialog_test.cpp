// ampfix driven offscreen: the input from the command line or the open dialog, the main dialog as it starts on
// a file, the kinds and their pages, and the task list edited with its buttons.
#include <QImage>

#include <colour/HLS.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>

#include "CAmpfixApp.h"
#include "ampfix_test_util.h"

namespace ampfix_dialog_test {

// Drives the dialog offscreen through the commands, keys and selections a user would make, then
// checks window texts, enabled buttons and the task list. One test starts the whole program
// through the global application object; the later ones open a dialog with Run and make their
// checks in its callback, while the modal loop is still running. Answers to file dialogs, message
// boxes and nested dialogs are set up before the action that opens them. ScriptedDlg stands in
// where a test must decide which kinds accept the input or how a task ends; CAmpfixDlg is used
// where the real pages decide.
CAmpfixApp theApp;

namespace {

using namespace ampfixtest;

class DialogTest : public AmpfixTest {};

TEST_F(DialogTest, TheInputComesFromTheCommandLineOrTheOpenDialog) {
  // The space in the name matters: the quoted path must come back whole and without its quotes,
  // not cut at "in".
  const std::string path = WriteFixture("in put.zid");
  EXPECT_EQ(CAmpfixApp::ChooseInput(("\"" + path + "\"").c_str()).str(), path);
  EXPECT_TRUE(FileDialogs().empty()) << "a path on the command line shows no open dialog";

  // One answer serves one dialog. The ChooseInput call at the end of this block finds none left,
  // which counts as a cancel and gives an empty path.
  AnswerFileDialog(path.c_str());
  EXPECT_EQ(CAmpfixApp::ChooseInput("").str(), path);
  ASSERT_EQ(FileDialogs().size(), 1u);
  const plat::FileDialogCall d = FileDialogs()[0];
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.title.str(), "Open ZID file");
  EXPECT_EQ(d.initialPath.str(), ".zid");
  EXPECT_EQ(d.defaultExt.str(), "zid");
  EXPECT_EQ(d.flags, 4100u);
  EXPECT_NE(d.filter.Find("ZID files (*.ZID)|*.zid"), -1);
  EXPECT_TRUE(CAmpfixApp::ChooseInput("").IsEmpty()) << "cancelled";

  EXPECT_TRUE(CAmpfixApp::CheckInput(path.c_str()));
  const std::string bad = Work("bad.zid");
  writeAll(bad, "not a ZID file");
  ExpectBox(IDOK, "Can`t open file : ");
  EXPECT_FALSE(CAmpfixApp::CheckInput(bad.c_str()));
  // The count covers the whole test, so it also shows that the good file checked before raised no
  // box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.str(), "Can`t open file : " + bad);
}

TEST_F(DialogTest, StartedOnAPathTheDialogShowsItAndTheOutputBesideIt) {
  const std::string path = WriteFixture();
  // m_lpCmdLine will point into this string's own buffer, so the string must outlive InitInstance
  // and stay unchanged until the old pointer is put back.
  std::string cmd = "\"" + path + "\"";
  char* const arguments = theApp.m_lpCmdLine;
  theApp.m_lpCmdLine = cmd.data();
  // Set inside the callback and checked at the end; without it the test would pass with none of
  // the dialog's checks made if the dialog never opened.
  bool shown = false;
  OnNextDialog(IDD_AMPFIX_DIALOG, [&](HWND h) {
    shown = true;
    Pump();
    // InitInstance creates the dialog itself, so the test has no object of its own and finds it
    // through the window handle.
    CAmpfixDlg& dlg = *dynamic_cast<CAmpfixDlg*>(CWnd::FromHandlePermanent(h));
    EXPECT_EQ(Text(h, IDC_OUTPUT), Work("x_cl.zid"));
    EXPECT_EQ(Text(h, IDC_INPUT), " " + path);
    EXPECT_EQ(dlg.m_inputLabel.GetBkColor(), HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
    for (int id : {IDC_RUN, IDC_UP, IDC_DOWN, IDC_DELETE}) EXPECT_FALSE(Enabled(h, id)) << id;
    EXPECT_TRUE(Enabled(h, IDC_BROWSE));
    EXPECT_EQ(dlg.m_sources.count(), 3);
    EXPECT_GT(dlg.m_file.count(), 0) << "the input stays open while the dialog is idle";
    // Derived from the input's name, as the output is: x.zid gives x.gnd in the same folder.
    EXPECT_EQ(dlg.m_pages.m_page5.gainPath.str(), Work("x.gnd"));
    // Right after start the first kind's page is shown; the two amplitude calibrations, the ionosphere and the
    // external gain-file calibrations, the phase calibration, the bandpasses of the "BP" table, per channel and
    // plain, the polarisation and the amplitude calibration accept the input (the atmosphere calibration wants
    // channel-averaged data).
    EXPECT_EQ(dlg.m_pages.m_current, &dlg.m_pages.m_page1);
    EXPECT_TRUE(IsWindowVisible(dlg.m_pages.m_page1.m_hWnd));
    // The condition gives 1 for kinds 1, 2, 5, 7, 8 and 10 to 14, and 0 for 3, 4, 6 and 9. A
    // change to the fixture's data or to a page's acceptance rule has to be reflected here.
    for (int k = 1; k <= kTaskKinds; ++k)
      EXPECT_EQ(dlg.m_kinds.Kind(k).available,
                k <= 2 || k == 5 || k == 7 || k == 8 || k >= 10 ? 1 : 0)
          << k;
    // Enter in a dialog's edit field normally acts as the default button or IDOK, which would end
    // the dialog, so the key is sent from the field where a user is likeliest to press it.
    SetFocus(GetDlgItem(h, IDC_OUTPUT));
    Key(GetDlgItem(h, IDC_OUTPUT), VK_RETURN);
    EXPECT_TRUE(plat::IsInModalLoop(h)) << "Enter does not close the program";
    Command(h, IDCANCEL);
    EXPECT_FALSE(plat::IsInModalLoop(h)) << "Close does";
  });
  // Blocks until the callback has cancelled the dialog. FALSE tells the framework not to start a
  // main message loop once the dialog is gone.
  EXPECT_FALSE(theApp.InitInstance()) << "the program ends with the dialog";
  // The application object is global and shared by the tests, and cmd dies with this one, so the
  // old pointer has to go back.
  theApp.m_lpCmdLine = arguments;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(FileDialogs().empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(DialogTest, TheKindsCarryTheirNamesAndTheSystemMenuTheAboutBox) {
  const std::string path = WriteFixture();
  CAmpfixDlg dlg;
  Run(dlg, path, [&](HWND h) {
    const char* names[] = {"Text file calibration", "Tables (GC, TY) calibration", "Unresolved source calibration",
                           "Compact arrays calibration", "Ionospere calibration", "Atmosphere calibration",
                           "External gain file calibration", "Unresolved source phase calibration", "Page 9",
                           "Bandpass with BP-table", "Bandpass (Qel)", "Polarization calib", "Amplitude calibration",
                           "Bandpass"};
    ASSERT_EQ(dlg.m_kinds.count(), 14);
    for (int k = 1; k <= 14; ++k) {
      EXPECT_STREQ(dlg.m_kinds.Kind(k).name, names[k - 1]);
      EXPECT_EQ(dlg.m_kinds.Kind(k).kind, k);
      // The table puts a space before the name, while the kind itself holds it without one.
      EXPECT_EQ(dlg.m_kindTbl.cellAsStr(k, 1, nullptr).str(), std::string(" ") + names[k - 1]);
    }
    EXPECT_EQ(dlg.m_kindTbl.hdrCellAsStr(0, 1, nullptr).str(), "Calibration type");
    CMenu* sys = dlg.GetSystemMenu(FALSE);
    ASSERT_TRUE(sys);
    CString item;
    sys->GetMenuString(IDM_ABOUTBOX, item, MF_BYCOMMAND);
    EXPECT_EQ(item.str(), "&About Ampfix...");
    bool about = false;
    // Registered before the command is posted; ending the box's loop here is what lets the Pump
    // below return.
    OnNextDialog(IDD_ABOUTBOX, [&](HWND a) {
      about = true;
      char caption[64] = {0};
      GetWindowText(a, caption, sizeof caption);
      EXPECT_STREQ(caption, "About Ampfix");
      EXPECT_NE(FindByCaption("Ampfix Version 1.0", a), nullptr);
      plat::EndModalLoop(a, IDOK);
    });
    // Windows keeps the low four bits of this parameter for its own use, so a handler must mask
    // them off before comparing; the 3 is added to prove that it does.
    PostMessage(h, WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3, 0);  // the low bits do not count
    Pump();
    EXPECT_TRUE(about);
    EXPECT_EQ(dlg.SendMessage(WM_QUERYDRAGICON), (LRESULT)dlg.m_hIcon);

    // Minimised, the dialog paints its icon in the middle of its client area.
    ShowWindow(h, SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(IsIconic(h));
    // Forces a full repaint in the minimised state; the picture must be taken before the restore
    // below brings the controls back.
    InvalidateRect(h, nullptr, TRUE);
    const QImage icon = Capture(h);
    ShowWindow(h, SW_RESTORE);
    Pump();
    int tile = 0;  // pixels of the icon's dark blue ground
    // The mask drops the alpha byte, so only the colour is compared. Requiring more than 200
    // matches rules out a few stray pixels passing for the icon.
    for (int y = 0; y < icon.height(); ++y)
      for (int x = 0; x < icon.width(); ++x) tile += (icon.pixel(x, y) & 0xFFFFFFu) == 0x182C6Eu ? 1 : 0;
    EXPECT_GT(tile, 200) << icon.width() << " x " << icon.height();
    EXPECT_FALSE(IsIconic(h));
  });
}

// Rows of the kind table whose text is drawn in the grey-text colour: pixels of that colour and none darker (the
// edges of black letters may pass through grey).
std::set<int> GreyRows(const QImage& img, int rowHeight, int rows) {
  // A COLORREF keeps red in its low byte and a QRgb keeps blue there, so the two are compared
  // channel by channel and never as whole numbers.
  const COLORREF g = GetSysColor(COLOR_GRAYTEXT);
  std::set<int> grey;
  for (int r = 1; r <= rows; ++r) {
    bool seen = false, darker = false;
    for (int y = r * rowHeight; y < (r + 1) * rowHeight && y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        seen |= qRed(p) == GetRValue(g) && qGreen(p) == GetGValue(g) && qBlue(p) == GetBValue(g);
        darker |= qRed(p) < GetRValue(g) && qGreen(p) < GetGValue(g) && qBlue(p) < GetBValue(g);
      }
    if (seen && !darker) grey.insert(r);
  }
  return grey;
}

TEST_F(DialogTest, KindsThatAreNotOfferedAreGreyAndShowTheEmptyPage) {
  const std::string path = WriteFixture();
  ScriptedDlg dlg;
  // Every page but the ninth says yes, so a grey row 3 can only come from the program's own rule
  // for that kind.
  for (int k = 1; k <= 14; ++k) dlg.accept.insert(k);
  dlg.accept.erase(9);  // its page accepts no file
  Run(dlg, path, [&](HWND h) {
    EXPECT_EQ(dlg.m_kinds.Kind(3).available, 0) << "kind 3 is never offered, whatever its page says";
    EXPECT_EQ(dlg.m_kinds.Kind(9).available, 0);
    EXPECT_EQ(dlg.m_kinds.Kind(2).available, 1);
    const QImage img = Capture(dlg.m_kindTbl.m_hWnd);
    // Whole rows in the picture less the header, at most 14: a picture 250 high with cells of 20
    // gives 12 - 1 = 11. A partly visible last row is left out.
    const int rows = std::min(14, img.height() / dlg.m_kindTbl.GetCellHeight() - 1);
    std::set<int> want;
    for (int r : {3, 9})
      if (r <= rows) want.insert(r);
    ASSERT_GE(rows, 9) << "the table shows the first nine kinds at least";
    EXPECT_EQ(GreyRows(img, dlg.m_kindTbl.GetCellHeight(), rows), want);

    struct {
      int row;
      CDialog* page;
    } cases[] = {{3, &dlg.m_pages.m_noPage}, {2, &dlg.m_pages.m_page2}, {9, &dlg.m_pages.m_noPage},
                 {14, &dlg.m_pages.m_page14}, {1, &dlg.m_pages.m_page1}};
    // The order makes each selection change the page, starting from page 1, so a selection that
    // did nothing would be noticed.
    for (auto& c : cases) {
      dlg.m_kindTbl.SetSelectOneCell(c.row, 1);
      Pump();
      EXPECT_EQ(dlg.m_pages.m_current, c.page) << "row " << c.row;
      EXPECT_TRUE(IsWindowVisible(c.page->m_hWnd)) << "row " << c.row;
      // Counts the fourteen kind pages and the empty one; a page left showing beneath the new one
      // would make it 2.
      int shown = 0;
      for (int k = 1; k <= 14; ++k) shown += IsWindowVisible(dlg.m_pages.Page(k)->m_hWnd) ? 1 : 0;
      shown += IsWindowVisible(dlg.m_pages.m_noPage.m_hWnd) ? 1 : 0;
      EXPECT_EQ(shown, 1) << "exactly one page at a time";
    }
    // Kinds 3 and 9 can never be added, through their pages or otherwise.
    AddTask(dlg, 3);
    AddTask(dlg, 9);
    // Called directly on the dialog, so the refusal has to sit in its own AddTask and not just in
    // the pages.
    dlg.AddTask(3);
    dlg.AddTask(9);
    EXPECT_TRUE(Listed(dlg).empty());
    EXPECT_FALSE(Enabled(h, IDC_RUN));
  });
}

TEST_F(DialogTest, TheListIsEditedWithItsButtons) {
  const std::string path = WriteFixture();
  ScriptedDlg dlg;
  dlg.accept = {1, 2, 7, 6};
  dlg.run[1] = [](CString& in, CString& out) { return CopyMarked(in, out, "1"); };
  Run(dlg, path, [&](HWND h) {
    AddTask(dlg, 1);
    // Up and Down are enabled even for a single task: the buttons follow whether the list has
    // rows, not where the selection stands.
    for (int id : {IDC_RUN, IDC_UP, IDC_DOWN, IDC_DELETE}) EXPECT_TRUE(Enabled(h, id)) << id;
    AddTask(dlg, 2);
    AddTask(dlg, 7);
    EXPECT_EQ(Listed(dlg), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(dlg.SelectedTask(), 3) << "the new task's row";

    // A listed kind selects its row and adds nothing.
    AddTask(dlg, 2);
    EXPECT_EQ(Listed(dlg), (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(dlg.SelectedTask(), 2);
    EXPECT_EQ(dlg.m_listTbl.getSelectRect().anchorCol, 1);

    // The steps build on each other, each list being the start of the next. Up on row 3 of 1, 2, 7
    // gives 1, 7, 2 with the selection following to row 2; Down on row 1 then gives 7, 1, 2.
    // Deleting row 2 keeps row 2 selected, now holding kind 2.
    struct {
      int select, col;
      UINT button;
      std::vector<int> list;
      int row;
    } steps[] = {
        {1, 1, IDC_UP, {1, 2, 7}, 1},    // Up on the first row changes nothing
        {3, 2, IDC_DOWN, {1, 2, 7}, 3},  // Down on the last row neither
        {3, 2, IDC_UP, {1, 7, 2}, 2},    // the column stays
        {1, 1, IDC_DOWN, {7, 1, 2}, 2},
        {2, 1, IDC_DELETE, {7, 2}, 2},
        {2, 2, IDC_DELETE, {7}, 1},      // the last row deleted: the new last one
    };
    for (auto& s : steps) {
      dlg.m_listTbl.SetSelectOneCell(s.select, s.col);
      Command(h, s.button);
      EXPECT_EQ(Listed(dlg), s.list) << "button " << s.button << " on row " << s.select;
      EXPECT_EQ(dlg.SelectedTask(), s.row) << "button " << s.button << " on row " << s.select;
      EXPECT_EQ(dlg.m_listTbl.getSelectRect().anchorCol, s.col);
    }
    EXPECT_EQ(dlg.m_listTbl.rows(), 1);
    Command(h, IDC_DELETE);
    EXPECT_TRUE(Listed(dlg).empty());
    for (int id : {IDC_RUN, IDC_UP, IDC_DOWN, IDC_DELETE}) EXPECT_FALSE(Enabled(h, id)) << id;
    // The command arrives although the button is disabled, so the handler must cope with an empty
    // list.
    Command(h, IDC_DELETE);  // nothing to delete

    // A task that succeeded, deleted and added again, waits again.
    AddTask(dlg, 1);
    Command(h, IDC_RUN);
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Success"}));
    Command(h, IDC_DELETE);
    // The status belongs to the kind, not to the list row, so deleting must reset it; otherwise
    // the kind added again would still show its old success.
    EXPECT_EQ(dlg.m_kinds.Kind(1).status, kTaskWaiting);
    AddTask(dlg, 1);
    EXPECT_EQ(Statuses(dlg), (std::vector<std::string>{" Waiting"}));
    EXPECT_EQ(dlg.m_listTbl.hdrCellAsStr(1, 0, nullptr).str(), "1 ");
    EXPECT_EQ(dlg.m_listTbl.hdrCellAsStr(0, 1, nullptr).str(), "Selected calibration type");
    EXPECT_EQ(dlg.m_listTbl.hdrCellAsStr(0, 2, nullptr).str(), "Status");
  });
}

TEST_F(DialogTest, BrowseAndInfoWorkOnTheFieldsAndTheInput) {
  const std::string path = WriteFixture();
  CAmpfixDlg dlg;
  Run(dlg, path, [&](HWND h) {
    const std::string chosen = Work("chosen.zid");
    AnswerFileDialog(chosen.c_str());
    Command(h, IDC_BROWSE);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_FALSE(FileDialogs()[0].open);
    EXPECT_EQ(FileDialogs()[0].title.str(), "Save file");
    EXPECT_EQ(FileDialogs()[0].initialPath.str(), Work("x_cl.zid"));
    EXPECT_EQ(Text(h, IDC_OUTPUT), chosen);
    EXPECT_EQ(dlg.m_output.str(), Work("x_cl.zid")) << "taken from the field only when a run starts";
    // No second answer was set up, so this dialog is cancelled.
    Command(h, IDC_BROWSE);  // cancelled: the field stays
    EXPECT_EQ(Text(h, IDC_OUTPUT), chosen);

    bool viewer = false;
    // Named by a caption that holds the input's path, so a viewer opened on the output would not
    // match.
    OnNextDialog(("PEEKFILE (" + path + ")").c_str(), [&](HWND v) {
      viewer = true;
      plat::EndModalLoop(v, IDCANCEL);
    });
    Command(h, IDC_INFO);
    EXPECT_TRUE(viewer) << "the input opens in the ZID viewer";
  });
}

}  // namespace

}  // namespace ampfix_dialog_test
