// huetool driven offscreen: the dialog as it starts, the command line, saving and reading palettes with their part
// numbers, the checks of the part numbers, refused files, the save prompt and the keys that do not close it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <foundation/FilePath.h>
#include <platgui/gdi.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "../../../basecore/tests/test_util.h"
#include "../../../convkit/tests/shots.h"
#include "CHuetoolApp.h"
#include "CHuetoolDlg.h"
#include "res/resource.h"

namespace huetool_dialog_test {

// The tests' own application object, since main.cpp brings its own together with the program's
// entry. The command line test sets its m_lpCmdLine and calls InitInstance directly.
CHuetoolApp theApp;

namespace {

// The text of a dialog control, cut at 255 characters; the zeroed buffer makes it empty if nothing
// is copied.
std::string text(HWND h, int id) {
  char buf[256] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

std::string caption(HWND h) {
  char buf[512] = {0};
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

// The reference file: 964 bytes of head and four markers of 24 bytes, 1060 in all.
std::string golden() { return readAll(std::string(SUITE_TESTDATA) + "/palettes/default.pal"); }

// Each test hands Run a function that acts while the dialog's modal loop is running. Answers to
// message boxes and file dialogs have to be queued before the action that opens them, because that
// action does not return until they are closed.
class HuetoolTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // Runs the dialog with fn inside it; a dialog still open afterwards is ended without asking.
  void Run(const std::function<void(CHuetoolDlg&, HWND)>& fn, const char* path = "") {
    // The path is set before DoModal because the dialog loads it while starting.
    CHuetoolDlg dlg;
    dlg.m_path = path;
    // Without this flag a dialog that did not open would skip the checks in fn and the test would
    // still pass.
    bool ran = false;
    OnNextDialog(IDD_HUETOOL_DIALOG, [&](HWND h) {
      ran = true;
      // Lets the messages left from the start of the dialog be handled before fn looks at it.
      Pump();
      fn(dlg, h);
      // fn may have closed the dialog itself, so the window and its loop are checked first. Ending
      // the loop directly bypasses WM_CLOSE and with it the save prompt.
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
  // Puts the six part numbers into the fields.
  void Parts(HWND h, std::initializer_list<const char*> values) {
    // Counts on the six field ids being consecutive, in the order start, end, zero for colour and
    // then grey; Fields walks the same range.
    int id = IDC_COLOR_START;
    for (const char* v : values) SetText(GetDlgItem(h, id++), v);
  }
  std::vector<std::string> Fields(HWND h) {
    std::vector<std::string> out;
    for (int id = IDC_COLOR_START; id <= IDC_GREY_ZERO; ++id) out.push_back(text(h, id));
    return out;
  }
  // Closes the dialog the way its close button does and tells whether the loop has ended. With
  // unsaved changes the prompt comes up inside Pump, so its answer must already be queued.
  bool Closes(HWND h) {
    PostMessage(h, WM_CLOSE, 0, 0);
    Pump();
    return !plat::IsInModalLoop(h);
  }
};

TEST_F(HuetoolTest, StartsWithTheDefaultPaletteAndClosesWithoutAQuestion) {
  Run([&](CHuetoolDlg& dlg, HWND h) {
    EXPECT_EQ(caption(h), "Untitled - Qel palette editor");
    EXPECT_EQ(Fields(h), (std::vector<std::string>{"0", "161", "-1", "162", "225", "-1"}));
    EXPECT_EQ(text(h, IDC_MARKER_NUMBER), "0");
    EXPECT_EQ(dlg.m_markerColor.GetColor(), RGB(0, 0, 0));
    EXPECT_EQ(dlg.m_reserved[4].GetColor(), RGB(255, 255, 0));
    EXPECT_EQ(GetFocus(), dlg.m_strip.m_hWnd);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_MOUSE_TEXT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_MOUSE_COLOR)));
    EXPECT_NE(GetMenu(h), nullptr);
    // The view draws the scale through its palette.
    PALETTEENTRY e[kPaletteEntries];
    ASSERT_EQ(GetPaletteEntries(dlg.m_view.GetPalette(), 0, kPaletteEntries, e), (UINT)kPaletteEntries);
    // Red climbs from 0 to 255 over 161 entries: 255 x 80 / 161 = 126.7, rounded to 127.
    EXPECT_EQ(RGB(e[80].peRed, e[80].peGreen, e[80].peBlue), RGB(127, 0, 0));
    // Entry 235 is the last of the ten reserved colours, which follow the scale from 226 on.
    EXPECT_EQ(RGB(e[235].peRed, e[235].peGreen, e[235].peBlue), RGB(0, 0, 255));
    QImage view = Capture(dlg.m_view.m_hWnd);
    EXPECT_EQ(view.pixelColor(view.width() - 1, view.height() / 2), QColor(255, 255, 255));
    EXPECT_EQ(view.pixelColor(0, view.height() / 2), QColor(0, 0, 0));
    convtest::shot(Grab(h), "huetool");
    // Enter and Esc do not close it.
    HWND edit = GetDlgItem(h, IDC_COLOR_END);
    // A dialog turns Enter and Esc in a field into IDOK and IDCANCEL, whose default handling would
    // end it.
    SetFocus(edit);
    Key(edit, VK_RETURN);
    Key(edit, VK_ESCAPE);
    EXPECT_TRUE(plat::IsInModalLoop(h));
    EXPECT_FALSE(dlg.IsModified());
    EXPECT_TRUE(Closes(h));
  });
  EXPECT_TRUE(Boxes().empty());
}

// The quoted path is taken whole. The unquoted one ends at the blank in its name, so no such file
// can be opened, a message follows and the editor starts untitled.
TEST_F(HuetoolTest, TheCommandLineNamesThePalette) {
  const CString path = TempPath("my palette.pal");
  writeAll(path.GetString(), golden());
  for (const char* line : {"\"%s\"", "%s"}) {
    SCOPED_TRACE(line);
    CString args;
    args.Format(line, path.GetString());
    // The string comes from the C heap, so it is released with free and replaced through strdup.
    free(theApp.m_lpCmdLine);
    theApp.m_lpCmdLine = strdup(args);
    bool shown = false;
    // InitInstance creates its own dialog, so Run cannot be used and the hook is set here.
    OnNextDialog(IDD_HUETOOL_DIALOG, [&](HWND h) {
      shown = true;
      Pump();
      if (line[0] == '"') { EXPECT_EQ(caption(h), "my palette - Qel palette editor"); }
      else EXPECT_EQ(caption(h), "Untitled - Qel palette editor");  // unquoted: the part before the blank
      plat::EndModalLoop(h, IDCANCEL);
    });
    if (line[0] != '"') ExpectBox(IDOK, "Can`t open file: ");
    // False tells the framework not to enter a main message loop once the dialog is done.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(shown);
  }
  // Leaves an empty command line for the tests that follow.
  free(theApp.m_lpCmdLine);
  theApp.m_lpCmdLine = strdup("");
}

TEST_F(HuetoolTest, SaveAsMakesTheNewFileCurrent) {
  const CString first = TempPath("first.pal"), second = TempPath("second.pal");
  Run([&](CHuetoolDlg& dlg, HWND h) {
    AnswerFileDialog(first);
    Command(h, ID_FILE_SAVE_AS_PAL);
    EXPECT_EQ(readAll(first.GetString()), golden());
    EXPECT_EQ(caption(h), "first - Qel palette editor");
    plat::FileDialogCall call = FileDialogs().back();
    EXPECT_FALSE(call.open);
    EXPECT_STREQ(call.filter, "Qel palette (*.pal)|*.pal|All files (*.*)|*.*||");
    EXPECT_STREQ(call.defaultExt, "pal");
    // An untitled palette is offered a name made from the program's path; later the current file's
    // path is offered, as checked below.
    EXPECT_STREQ(call.initialPath, getExePath() + ".pal");
    EXPECT_FALSE(dlg.IsModified());

    // Save as another name, then change and Save: the new file is written, the first stays.
    AnswerFileDialog(second);
    Command(h, ID_FILE_SAVE_AS_PAL);
    EXPECT_STREQ(FileDialogs().back().initialPath, first);
    EXPECT_EQ(caption(h), "second - Qel palette editor");
    dlg.m_reserved[0].SetColor(RGB(1, 2, 3));
    Command(h, ID_FILE_SAVE);
    EXPECT_EQ(FileDialogs().size(), 2u);  // no dialog for Save
    EXPECT_EQ(readAll(first.GetString()), golden());
    const std::string s = readAll(second.GetString());
    ASSERT_EQ(s.size(), 1060u);
    // The first reserved colour lies after 4 bytes of version and count and 226 entries of 4
    // bytes, at 908.
    EXPECT_EQ(s.substr(4 + 4 * 226, 3), std::string("\x01\x02\x03", 3));
  });
}

// With the colour part starting at 10, a zero point shown as 50 is stored as 50 - 10 = 40 and
// shown as 50 again after loading. The -1 for no zero point is stored and shown unchanged.
TEST_F(HuetoolTest, ZeroPointsAreStoredAsOffsetsAndShownAsEntries) {
  const CString path = TempPath("zero.pal");
  Run([&](CHuetoolDlg&, HWND h) {
    Parts(h, {"10", "161", "50", "162", "225", "-1"});
    AnswerFileDialog(path);
    Command(h, ID_FILE_SAVE);
    const std::string s = readAll(path.GetString());
    ASSERT_EQ(s.size(), 1060u);
    int16_t parts[6];
    // The six 16-bit part numbers follow the 948-byte palette record.
    std::memcpy(parts, s.data() + 948, sizeof parts);
    EXPECT_EQ(std::vector<int>(parts, parts + 6), (std::vector<int>{10, 161, 40, 162, 225, -1}));
    Command(h, ID_FILE_NEW);  // saved: no question
    EXPECT_EQ(Fields(h)[2], "-1");
  });
  Run([&](CHuetoolDlg& dlg, HWND h) {
    EXPECT_EQ(Fields(h), (std::vector<std::string>{"10", "161", "50", "162", "225", "-1"}));
    EXPECT_EQ(caption(h), "zero - Qel palette editor");
    EXPECT_FALSE(dlg.IsModified());
    // Changing a part number alone marks the palette as modified; Run then ends the dialog without
    // a prompt.
    SetText(GetDlgItem(h, IDC_COLOR_ZERO), "51");
    EXPECT_TRUE(dlg.IsModified());
  }, path);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HuetoolTest, PartNumbersAreCheckedBeforeAnythingIsWritten) {
  struct Case {
    std::initializer_list<const char*> parts;
    const char* message;  // null: accepted
  };
  // An equal start and end is accepted. A zero point must lie within its part: 21 is refused for
  // 10..20. The 300 gets the zero point's own message, while the end number 236 is stopped earlier
  // by the range check of its field.
  const Case cases[] = {
      {{"20", "20", "-1", "162", "225", "-1"}, nullptr},
      {{"21", "20", "-1", "162", "225", "-1"}, "Start number for color palette part must be < end numer"},
      {{"10", "20", "21", "162", "225", "-1"}, "Invalid zero number for color palette part"},
      {{"0", "161", "-1", "200", "199", "-1"}, "Start number for grey palette part must be < end numer"},
      {{"0", "161", "-1", "162", "225", "300"}, "Invalid zero number for grey palette part"},
      {{"0", "236", "-1", "162", "225", "-1"}, nullptr},  // out of 0..235: the platform's own message
  };
  const CString path = TempPath("checked.pal");
  Run([&](CHuetoolDlg&, HWND h) {
    for (const Case& c : cases) {
      // The end number labels the case, and the value 236 also picks out the range case below.
      SCOPED_TRACE(*(c.parts.begin() + 1));
      // Removes the file of an earlier case, so that its existence below speaks for this case
      // alone.
      std::remove(path.GetString());
      Parts(h, c.parts);
      const size_t boxes = Boxes().size();
      // A refused case gets no answer for a file dialog, as the check has to stop the command
      // before that.
      if (c.message) ExpectBox(IDOK, c.message);
      else if (std::string(*(c.parts.begin() + 1)) == "236") ExpectBox(IDOK);
      else AnswerFileDialog(path);
      Command(h, ID_FILE_SAVE_AS_PAL);
      const bool refused = c.message || std::string(*(c.parts.begin() + 1)) == "236";
      EXPECT_EQ(Boxes().size(), boxes + (refused ? 1 : 0));
      if (c.message) { EXPECT_STREQ(Boxes().back().text, c.message); }
      EXPECT_EQ(IsFileExists(path), !refused);
    }
  });
}

TEST_F(HuetoolTest, RefusedFilesChangeNothing) {
  std::string bad = golden();
  const uint32_t huge = 1000000000u;
  // The marker count lies at 948 + 12 = 960, after the palette record and the part numbers.
  std::memcpy(&bad[960], &huge, 4);
  const CString path = TempPath("bad.pal");
  writeAll(path.GetString(), bad);
  Run([&](CHuetoolDlg& dlg, HWND h) {
    // Unsaved edits are made first, so that a partly applied file would show in the fields, the
    // four markers or the mark.
    Parts(h, {"1", "160", "-1", "162", "225", "-1"});
    dlg.m_strip.modified = 1;
    AnswerFileDialog(path);
    ExpectBox(IDNO, "Save changes to palette file?");
    ExpectBox(IDOK, "err marker");
    Command(h, ID_FILE_OPEN_PAL);
    EXPECT_EQ(caption(h), "Untitled - Qel palette editor");
    EXPECT_EQ(Fields(h)[0], "1");
    EXPECT_EQ(dlg.m_strip.markers.count(), 4);
    EXPECT_EQ(dlg.m_strip.modified, 1);
    // A file that is not there.
    AnswerFileDialog(TempPath("none.pal"));
    ExpectBox(IDNO);
    ExpectBox(IDOK, "Can`t open file: ");
    Command(h, ID_FILE_OPEN_PAL);
    EXPECT_STREQ(Boxes().back().text, CString("Can`t open file: ") + TempPath("none.pal"));
    // A save that fails keeps every mark.
    ExpectBox(IDOK, "Can`t save palette in file: ");
    // The folder does not exist, so the scratch file beside the target cannot be created either.
    AnswerFileDialog(TempPath("no/such/folder/x.pal"));
    Command(h, ID_FILE_SAVE);
    EXPECT_EQ(dlg.m_strip.modified, 1);
    EXPECT_EQ(caption(h), "Untitled - Qel palette editor");
  });
}

TEST_F(HuetoolTest, TheSavePromptGuardsNewAndClose) {
  Run([&](CHuetoolDlg& dlg, HWND h) {
    dlg.m_strip.modified = 1;
    dlg.m_reserved[2].SetColor(RGB(9, 9, 9));
    // New after declining to save: the strip keeps its mark, so closing asks again.
    ExpectBox(IDNO, "Save changes to palette file?");
    Command(h, ID_FILE_NEW);
    // New puts the default reserved colour back.
    EXPECT_EQ(dlg.m_reserved[2].GetColor(), RGB(127, 127, 127));
    EXPECT_EQ(dlg.m_strip.modified, 1);
    ExpectBox(IDCANCEL, "Save changes to palette file?");
    EXPECT_FALSE(Closes(h));
    // Yes with an untitled palette asks for a name; a cancelled name keeps the dialog.
    ExpectBox(IDYES, "Save changes to palette file?");
    EXPECT_FALSE(Closes(h));
    // The one file dialog had no answer queued and so counts as cancelled.
    EXPECT_EQ(FileDialogs().size(), 1u);
    // Yes with a name: saved, then closed; "E&xit" sends the close.
    ExpectBox(IDYES, "Save changes to palette file?");
    AnswerFileDialog(TempPath("kept.pal"));
    Command(h, ID_APP_EXIT_PAL);
    EXPECT_FALSE(plat::IsInModalLoop(h));
  });
  // New had restored the default palette, so the saved bytes match it although the strip was still
  // marked as modified.
  EXPECT_EQ(readAll(TempPath("kept.pal").GetString()), golden());
}

// The About box runs its own modal loop inside the menu command, so the hook must end it or
// Command would not return.
TEST_F(HuetoolTest, AboutBox) {
  Run([&](CHuetoolDlg&, HWND h) {
    bool shown = false;
    OnNextDialog(IDD_ABOUTBOX, [&](HWND about) {
      shown = true;
      EXPECT_EQ(caption(about), "About Qel palette editor");
      EXPECT_NE(SendDlgItemMessage(about, IDC_ABOUT_ICON, STM_GETICON, 0, 0), 0);
      plat::EndModalLoop(about, IDOK);
    });
    Command(h, ID_APP_ABOUT_PAL);
    EXPECT_TRUE(shown);
  });
}

}  // namespace

}  // namespace huetool_dialog_test
