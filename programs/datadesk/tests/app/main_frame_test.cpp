// The editor's start and main frame: a file on the command line goes through the Open dialog, the availability
// of the commands follows the current file, and the state file is written when the frame closes.
#include <gtest/gtest.h>

#include <filesystem>

#include <platcore/dragdrop.h>
#include <platcore/paths.h>
#include <platgui/CMenu.h>
#include <platgui/qtbridge.h>

#include <QMenuBar>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "datadesk_test_util.h"
#include "import/ToolEntries.h"
#include "res/resource.h"
#include "time/AETimeSelection.h"

namespace app_main_frame_test {

namespace {

using ddtest::Text;

// The whole editor is started in the test process with a made-up command line, driven by window
// messages and checked through its frame, menus and combo boxes. Handlers for dialogs and expected
// boxes are installed before the step that opens them, since that step returns only after the
// dialog has closed. Some tests close the frame and start again, which shows what the state file
// carries over. The commands listed here are those that must be unavailable while no file is
// current.
const int kAvailability[] = {ID_TLSC_BASELINES, ID_TLSC_TELESCOPES, ID_TIME_TABLE,    ID_TIME_GRAPH,
                             ID_SPATIAL_UVW,    ID_SPATIAL_RADIUS,  ID_SPATIAL_UVPLANE, ID_FREQ_CHANNELS,
                             ID_FREQ_DIFFPHASE, ID_FILE_SAVE_SQ,    ID_FILE_INFO,     ID_FITS_EXPORT};

class MainFrameTest : public ddtest::EditorTest {
protected:
  // The frame closes before the base fixture cleans up, because closing still writes the state
  // file.
  void TearDown() override {
    CloseFrame(frame);
    ddtest::EditorTest::TearDown();
  }
  // The program name goes in front as argument 0, so args holds only what a user would type. The
  // result must be checked before the frame is used.
  CMainFrame* Start(std::vector<std::string> args) {
    std::vector<const char*> argv{"datadesk"};
    for (auto& a : args) argv.push_back(a.c_str());
    plat::SetCommandLine((int)argv.size(), argv.data());
    frame = CDatadeskApp::Start(*AfxGetApp());
    return frame;
  }
  // The menu items greyed when the popup holding id opens.
  bool Greyed(int id) {
    // The search covers the popups of the menu bar and one level of submenus below them; an item
    // nested deeper would be reported as missing.
    HMENU bar = ::GetMenu(frame->m_hWnd);
    for (int k = 0; k < ::GetMenuItemCount(bar); ++k) {
      HMENU popup = ::GetSubMenu(bar, k);
      std::vector<HMENU> popups{popup};
      for (int j = 0; j < ::GetMenuItemCount(popup); ++j)
        if (HMENU sub = ::GetSubMenu(popup, j)) popups.push_back(sub);
      for (HMENU p : popups) {
        // GetMenuState returns an unsigned -1 for an id that the menu does not hold, hence the
        // cast.
        if ((int)::GetMenuState(p, id, MF_BYCOMMAND) == -1) continue;
        // Item states are brought up to date when a popup opens. Without this message the second
        // GetMenuState would read whatever the last opening left behind.
        frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)p, 0);
        return (::GetMenuState(p, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
      }
    }
    ADD_FAILURE() << "no menu item " << id;
    return false;
  }
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(MainFrameTest, AFileOnTheCommandLineOpensThroughTheOpenDialog) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 60), 1);
  // A source name without a number gets _00, and the extension is written in capitals.
  std::string copy = Path("x_00.ZID");
  bool shown = false;
  // This must be in place before Start, which already runs the Open dialog for the path on the
  // command line.
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    shown = true;
    EXPECT_TRUE(::IsWindowVisible(AfxGetApp()->m_pMainWnd->m_hWnd)) << "the frame is up first";
    EXPECT_EQ(Text(FindById(dlg, IDC_SOURCE_PATH)).str(), x);
    EXPECT_EQ(Text(FindById(dlg, IDC_OUTPUT_PATH)).str(), copy);
    KeepCleanShot(*this, dlg, "datadesk-open-dialog");
    Command(dlg, IDOK);
  });
  ASSERT_TRUE(Start({x}));
  EXPECT_TRUE(shown);
  // The dialog's OK makes a byte-for-byte copy, and the copy, not the source, becomes the current
  // file.
  EXPECT_TRUE(readAll(copy) == readAll(x));
  EXPECT_EQ(frame->currentFile.str(), copy);
  // The title is polled while messages are pumped, so it may settle after Start has returned.
  EXPECT_TRUE(PumpUntil([&] { return Text(frame->m_hWnd) == CString(copy.c_str()) + " - Zararazav"; }));
  EXPECT_EQ(frame->fileCombo.GetCount(), 1);
  EXPECT_EQ(frame->sourceCombo.GetCount(), 1);
  EXPECT_EQ(Text(frame->setupCombo.m_hWnd).str(), "Fq. Sel. 1");
  for (int id : {ID_FILE_SAVE_SQ, ID_FITS_EXPORT}) EXPECT_FALSE(Greyed(id)) << id;
  // This command has no menu item, so Greyed would fail on it and the frame is asked directly.
  EXPECT_EQ(frame->CommandState(ID_FILE_INFO), 1);
  for (int id : {ID_TIME_TABLE, ID_TIME_GRAPH, ID_SPATIAL_UVPLANE, ID_SPATIAL_RADIUS, ID_SPATIAL_UVW})
    EXPECT_FALSE(Greyed(id)) << id;
  EXPECT_TRUE(frame->fileBar.GetToolBarCtrl().IsButtonEnabled(ID_FILE_SAVE_SQ));
  EXPECT_FALSE(frame->setupCombo.IsWindowEnabled()) << "one setup";
  KeepCleanShot(*this, frame->m_hWnd, "datadesk-main-frame");
}

TEST_F(MainFrameTest, WithoutACurrentFileTheAvailabilityTableIsGreyed) {
  ASSERT_TRUE(Start({}));
  EXPECT_TRUE(frame->currentFile.IsEmpty());
  for (int id : kAvailability) {
    EXPECT_EQ(frame->CommandState(id), 0) << id;
    if (id != ID_FILE_INFO) { EXPECT_TRUE(Greyed(id)) << id; }  // a tool-bar button only
  }
  for (int id : {ID_TLSC_TELESCOPES, ID_TIME_TABLE, ID_FREQ_DIFFPHASE})
    EXPECT_FALSE(frame->toolsBar.GetToolBarCtrl().IsButtonEnabled(id)) << id;
  for (int id : {ID_FILE_SAVE_SQ, ID_FILE_INFO})
    EXPECT_FALSE(frame->fileBar.GetToolBarCtrl().IsButtonEnabled(id)) << id;
  EXPECT_FALSE(frame->setupCombo.IsWindowEnabled());
  EXPECT_FALSE(Greyed(ID_FILE_OPEN_ZID));
  HMENU bar = ::GetMenu(frame->m_hWnd);
  ASSERT_EQ(::GetMenuItemCount(bar), 3);
  std::vector<std::string> titles;
  for (int k = 0; k < 3; ++k) {
    char t[64] = "";
    ::GetMenuString(bar, (UINT)k, t, sizeof t, MF_BYPOSITION);
    titles.push_back(t);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Editing", "&Help"}));
  // The window's bar shows all three, the File popup of eleven items too.
  QMenuBar* qbar = plat::MenuBarOf(frame->m_hWnd);
  ASSERT_TRUE(qbar);
  QStringList shown;
  for (QAction* a : qbar->actions()) shown << a->text();
  EXPECT_EQ(shown, QStringList({"&File", "&Editing", "&Help"}));
  KeepCleanShot(*this, frame->m_hWnd, "datadesk-no-file");
}

// Three files opened: the state file lists them in the order of first opening, and the next start comes back
// to the current one.
TEST_F(MainFrameTest, TheStateFileKeepsTheFilesInOrderOfFirstOpening) {
  std::string a = Path("a.zid"), b = Path("b.zid"), c = Path("c.zid");
  for (const std::string& p : {a, b, c}) ASSERT_EQ(ddtest::WriteZID(p, 20), 1);
  ASSERT_TRUE(Start({}));
  // Opening b a second time makes it current again without moving it: the state file keeps a, b,
  // c, while the combo shows c, b, a with b at index 1.
  for (const std::string& p : {a, b, c, b}) ASSERT_EQ(frame->OpenEditedFile(p.c_str()), 1);
  EXPECT_EQ(frame->fileCombo.GetCount(), 3) << "b is not listed twice";
  EXPECT_EQ(frame->fileCombo.GetCurSel(), 1) << "newest first: c, b, a";
  ExpectBox(IDOK, "Can`t open file: ");
  EXPECT_EQ(frame->OpenEditedFile(TempPath("none.zid")), 0);
  EXPECT_EQ(frame->currentFile.str(), b);
  // The frame writes the state file as it closes, so the file can be read only after this.
  CloseFrame(frame, true);
  std::string env = readAll(TempPath("DATADESK.ENV").str());
  int count;
  // No FITS folder was chosen, so the first line is the default "../", followed by the current
  // file.
  std::string head = "../\n" + b + "\n";
  ASSERT_GT(env.size(), head.size() + 4);
  EXPECT_EQ(env.substr(0, head.size()), head);
  // The count follows a text of any length and may be unaligned, so it is copied out instead of
  // read through an int pointer.
  std::memcpy(&count, env.data() + head.size(), 4);
  EXPECT_EQ(count, 3);
  // The three paths have equal length, so 3 * (a.size() + 1) covers all three lines with their
  // newlines.
  EXPECT_EQ(env.substr(head.size() + 4, 3 * (a.size() + 1)), a + "\n" + b + "\n" + c + "\n");

  // No argument this time: the current file and the list can come only from the state file.
  ASSERT_TRUE(Start({}));
  EXPECT_EQ(frame->currentFile.str(), b);
  EXPECT_EQ(frame->fileCombo.GetCount(), 3);
  EXPECT_EQ(frame->fileCombo.GetCurSel(), 1);
  EXPECT_EQ(frame->CommandState(ID_FILE_SAVE_SQ), 1);
}

TEST_F(MainFrameTest, ADroppedFileThatIsNotZIDIsRefused) {
  ASSERT_TRUE(Start({}));
  std::string t = Path("notes.txt");
  writeAll(t, "text");
  ExpectBox(IDOK, ("File " + t + " is not ZID file").c_str());
  frame->SendMessage(WM_DROPFILES, (WPARAM)plat::MakeDrop({CString(t.c_str())}));
  EXPECT_TRUE(frame->currentFile.IsEmpty());
  // A dropped ZID file opens the Open dialog with it; Cancel keeps the editor as it was.
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 10), 1);
  bool shown = false;
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    shown = true;
    EXPECT_EQ(Text(FindById(dlg, IDC_SOURCE_PATH)).str(), x);
    Command(dlg, IDCANCEL);
  });
  // Two paths are dropped at once. The dialog gets the first, and no refusal box is expected for
  // the text file behind it.
  frame->SendMessage(WM_DROPFILES, (WPARAM)plat::MakeDrop({CString(x.c_str()), CString(t.c_str())}));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(frame->currentFile.IsEmpty());
}

TEST_F(MainFrameTest, TheBatchToolsStartBesideTheProgram) {
  ASSERT_TRUE(Start({}));
  // The scripted failure stands in for a real program start and brings up the error box too. The
  // attempt is still recorded.
  Script().setStartResult(false);
  ExpectBox(IDOK, "Can`t start program: ");
  frame->SendMessage(WM_COMMAND, ID_MERGE_FILES);
  ASSERT_EQ(ProgramStarts().size(), 1u);
  // The tool is looked up in the program's own folder, not in the working folder.
  EXPECT_EQ(ProgramStarts()[0].program.str(), (plat::ProgramFolder() + "joiner").str());
  EXPECT_TRUE(ProgramStarts()[0].args.empty());
}

// The splash picture beside the program shows before the frame and goes on a key press (which still reaches
// its window) or after 3 s.
TEST_F(MainFrameTest, TheSplashShowsUntilAKeyOrItsTimer) {
  // Without the picture beside the test program there is no splash to check, so this stops the
  // test with a clear cause.
  ASSERT_TRUE(std::filesystem::exists((plat::ProgramFolder() + "qel_editor_logo.bmp").str()));
  ASSERT_TRUE(Start({}));
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_TRUE(splash);
  CRect r;
  splash->GetWindowRect(&r);
  EXPECT_EQ(r.Size(), CSize(360, 160));
  EXPECT_TRUE(::IsWindowVisible(splash->m_hWnd));
  KeepCleanShot(*this, splash->m_hWnd, "datadesk-splash");
  // The messages go straight to the filter, without the queue. A mouse move must pass through and
  // leave the splash up.
  MSG move{frame->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
  EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&move));
  EXPECT_TRUE(CSplashWnd::Current());
  MSG key{frame->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key)) << "taken, and then handled as usual";
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // Without a key the timer ends it.
  CSplashWnd::ShowSplashScreen(plat::ProgramFolder() + "qel_editor_logo.bmp");
  ASSERT_TRUE(CSplashWnd::Current());
  // Firing timer 1 by hand replaces the wait of 3 s.
  FireTimer(CSplashWnd::Current()->m_hWnd, 1);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // "-nologo" starts without it.
  CloseFrame(frame);
  ASSERT_TRUE(Start({"-nologo"}));
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // The switch is static and outlives the frame, so it is set back for the tests that run later in
  // the same process.
  CSplashWnd::enabled = true;
}

TEST_F(MainFrameTest, TheAboutBoxNamesTheProgram) {
  OnNextDialog(IDD_ABOUTBOX, [&](HWND dlg) {
    EXPECT_EQ(Text(dlg).str(), "About Qel_Editor");
    EXPECT_TRUE(FindByCaption("Qel_Editor 1.1", dlg));
    KeepCleanShot(*this, dlg, "datadesk-about");
    Command(dlg, IDOK);
  });
  CAboutDlg about;
  EXPECT_EQ(about.DoModal(), IDOK);
}

// The import's hand-over: a path that opens as ZID runs the Open dialog on it; anything else is ignored.
TEST_F(MainFrameTest, TheImportHandOverRunsTheOpenDialogOnAZIDFile) {
  ASSERT_TRUE(Start({}));
  std::string x = Path("imported.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 10), 1);
  bool shown = false;
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    shown = true;
    EXPECT_EQ(Text(FindById(dlg, IDC_SOURCE_PATH)).str(), x);
    // This button takes the file itself as the current one, so no numbered copy appears and the
    // current path equals the source.
    Command(dlg, IDC_AS_SOURCE);
  });
  {
    std::string text = x;  // the import's text lives only during the call
    EXPECT_EQ(frame->SendMessage(WM_FITS_CONVERTED, 0, (LPARAM)text.c_str()), 0);
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(frame->currentFile.str(), x);
  std::string notZid = Path("notes.txt");
  writeAll(notZid, "text");
  frame->SendMessage(WM_FITS_CONVERTED, 0, (LPARAM)notZid.c_str());
  // A null text must be tolerated like a path that is no ZID file: no dialog opens and the current
  // file stays.
  frame->SendMessage(WM_FITS_CONVERTED, 0, 0);
  EXPECT_EQ(frame->currentFile.str(), x);
}

// A source change keeps the setup id when the new source has it; a setup change resets the time windows.
TEST_F(MainFrameTest, SourcesAndSetupsFollowEachOther) {
  std::string x = Path("x.zid");
  zidsim::Observation obs;
  obs.setups = 2;
  // Each run is source, setup and number of records: source 1 has setups 1 and 2, source 2 only
  // setup 2.
  obs.runs = {{1, 1, 10}, {1, 2, 10}, {2, 2, 10}};
  ASSERT_EQ(zidsim::writeZID(x, obs), 1);
  ASSERT_TRUE(Start({}));
  ASSERT_EQ(frame->OpenEditedFile(x.c_str()), 1);
  EXPECT_EQ(frame->sourceCombo.GetCount(), 2);
  EXPECT_EQ(frame->setupCombo.GetCount(), 2);
  EXPECT_TRUE(frame->setupCombo.IsWindowEnabled()) << "two setups";
  // The record starts with a narrowed window, so the reset after the setup change is visible.
  frame->graphRecord = new AETimeSelection;
  frame->graphRecord->start = 5;
  frame->graphRecord->interval = 30;
  Select(frame->setupCombo.m_hWnd, 1);
  EXPECT_EQ(frame->CurrentSetupId(), 2);
  // The window from -1 to 1e38 takes in all times of the file.
  EXPECT_EQ(frame->graphRecord->start, -1.0);
  EXPECT_EQ(frame->graphRecord->stop, 1e38);
  EXPECT_EQ(frame->graphRecord->interval, 0);
  // Source 2 offers one setup, so id 2 moves from index 1 to index 0. Keeping the index instead of
  // the id would point past the end of the list.
  Select(frame->sourceCombo.m_hWnd, 1);
  EXPECT_EQ(frame->CurrentSourceNumber(), 2);
  EXPECT_EQ(frame->setupCombo.GetCount(), 1);
  EXPECT_EQ(frame->CurrentSetupId(), 2) << "kept";
  EXPECT_FALSE(frame->setupCombo.IsWindowEnabled());
  Select(frame->sourceCombo.m_hWnd, 0);
  EXPECT_EQ(frame->CurrentSetupId(), 2) << "kept again";
  // Back on source 1, the same id 2 sits at index 1 again, so the index is found anew from the id
  // on each change.
  EXPECT_EQ(frame->setupIndex, 1);
}

// The user may change the width; the height snaps back to the bars when a resize ends.
TEST_F(MainFrameTest, TheHeightSnapsBackToTheBars) {
  ASSERT_TRUE(Start({}));
  CRect fitted;
  frame->GetWindowRect(&fitted);
  CRect dragged(fitted.left, fitted.top, fitted.left + 600, fitted.bottom + 200);
  // The sequence is that of a real drag: WM_SIZING with the proposed rectangle, the move itself,
  // then the end of the resize.
  frame->SendMessage(WM_SIZING, 8 /* the bottom right corner */, (LPARAM)&dragged);
  frame->MoveWindow(dragged.left, dragged.top, dragged.Width(), dragged.Height());
  frame->SendMessage(WM_EXITSIZEMOVE);
  CRect now;
  frame->GetWindowRect(&now);
  // The new width of 600 stays, while the extra 200 in height are taken back.
  EXPECT_EQ(now.Width(), 600);
  EXPECT_EQ(now.Height(), fitted.Height());
}

}  // namespace app_main_frame_test
