// skyimport driven offscreen: the remembered paths and the command line, the path boxes with their browse
// buttons and companion, a conversion on the worker, and the missing-path boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <QWidget>

#include <plattest/GuiTest.h>

#include "../../../convkit/tests/conv_test_util.h"
#include "../../../convkit/tests/shots.h"
#include "CSkyimportApp.h"
#include "CSkyimportDlg.h"
#include "res/resource.h"

namespace skyimport_dialog_test {

// The tests call InitInstance on this object directly, so main and AfxWinMain are not involved.
CSkyimportApp theApp;

namespace {

// Reads a control's text into a zeroed buffer; text longer than 8191 characters would be cut.
std::string text(HWND h, int id) {
  char buf[8192] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

class SkyimportDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // The line is copied to the heap because the next call frees it.
  void setCommandLine(const char* line) {
    free(theApp.m_lpCmdLine);
    theApp.m_lpCmdLine = strdup(line);
  }
};

TEST_F(SkyimportDialogTest, ConvertsWithItsMessagesAndRemembersThePaths) {
  std::string in = TempPath("m87.fits").GetString();
  std::filesystem::copy_file(convtest::imageFixture("cube.fits"), in);
  // The quotes keep the path one argument even if the temporary folder's name has spaces.
  setCommandLine(("\"" + in + "\"").c_str());
  // The handler is registered before InitInstance, which stays inside DoModal until the handler
  // cancels the dialog.
  OnNextDialog(IDD_SKYIMPORT_DIALOG, [&](HWND h) {
    EXPECT_EQ(text(h, IDC_INPUT_FILE), in);
    EXPECT_EQ(text(h, IDC_OUTPUT_FILE), TempPath("m87.exm").GetString());
    ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), (LPARAM)GetDlgItem(h, IDC_CONVERT));
    ASSERT_TRUE(PumpUntil([&] { return text(h, IDC_MESSAGES).find("converted") != std::string::npos; }));
    // The message appears before the worker has finished. Cancel is enabled again only after
    // Convert returns, so by then the progress bar has been reset and the checks below see final
    // values.
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(GetDlgItem(h, IDCANCEL)) != FALSE; }));
    EXPECT_EQ(text(h, IDC_MESSAGES), "Not found Date!\r\nFITS File :\r\n" + in + "\r\nconverted to EXM File :\r\n" +
                                         TempPath("m87.exm").GetString());
    EXPECT_EQ(SendDlgItemMessage(h, IDC_PROGRESS, PBM_GETPOS, 0, 0), 0);
    convtest::shot(Grab(h), "skyimport");
    Command(h, IDCANCEL);
  });
  theApp.InitInstance();
  EXPECT_TRUE(std::filesystem::exists(TempPath("m87.exm").GetString()));

  // The next start without a command line shows the remembered paths.
  setCommandLine("");
  OnNextDialog(IDD_SKYIMPORT_DIALOG, [&](HWND h) {
    EXPECT_EQ(text(h, IDC_INPUT_FILE), in);
    EXPECT_EQ(text(h, IDC_OUTPUT_FILE), TempPath("m87.exm").GetString());
    // The output path is changed without converting, which proves that closing with Cancel is
    // enough to save it.
    SetText(GetDlgItem(h, IDC_OUTPUT_FILE), "/maps/other.exm");
    Command(h, IDCANCEL);
  });
  theApp.InitInstance();
  EXPECT_STREQ(theApp.GetProfileString("Settings", "Out File Name").GetString(), "/maps/other.exm");
  EXPECT_STREQ(theApp.GetProfileString("Settings", "In File Name").GetString(), in.c_str());
}

TEST_F(SkyimportDialogTest, PathBoxesBrowseCompleteAndFollow) {
  CSkyimportDlg dlg;
  OnNextDialog(IDD_SKYIMPORT_DIALOG, [&](HWND h) {
    HWND in = GetDlgItem(h, IDC_INPUT_FILE), out = GetDlgItem(h, IDC_OUTPUT_FILE);
    // The button is a child of the edit box, not of the dialog, so it is looked up through the
    // box. Both boxes can therefore use the same button id.
    HWND browseIn = GetDlgItem(in, IDC_BROWSE_BUTTON);
    ASSERT_NE(browseIn, nullptr);
    RECT box, button;
    GetClientRect(in, &box);
    // This rectangle is in screen coordinates and the box's is in client coordinates, so only
    // widths and heights are compared.
    GetWindowRect(browseIn, &button);
    EXPECT_EQ(button.right - button.left, 16);
    EXPECT_EQ(button.bottom - button.top, box.bottom - box.top);

    // Browsing the input names the output after it, in the input's folder, with the output's extension.
    AnswerFileDialog("/d/obs.2021/m87.fits");
    ::SendMessage(in, WM_COMMAND, MAKEWPARAM(IDC_BROWSE_BUTTON, BN_CLICKED), (LPARAM)browseIn);
    Pump();
    EXPECT_EQ(text(h, IDC_INPUT_FILE), "/d/obs.2021/m87.fits");
    EXPECT_EQ(text(h, IDC_OUTPUT_FILE), "/d/obs.2021/m87.exm");
    // The recorded call shows that the settings made in OnInitDialog, after the box was
    // subclassed, still reach the file dialog.
    plat::FileDialogCall call = FileDialogs().back();
    EXPECT_TRUE(call.open);
    EXPECT_STREQ(call.title.GetString(), "Open Image FTS file");
    EXPECT_STREQ(call.filter.GetString(), "FTS files(*.FTS)|*.fts|All files(*.*)|*.*||");
    HWND browseOut = GetDlgItem(out, IDC_BROWSE_BUTTON);
    AnswerFileDialog("/d/maps/sun.exm");
    ::SendMessage(out, WM_COMMAND, MAKEWPARAM(IDC_BROWSE_BUTTON, BN_CLICKED), (LPARAM)browseOut);
    Pump();
    EXPECT_FALSE(FileDialogs().back().open);
    EXPECT_STREQ(FileDialogs().back().title.GetString(), "Save As EXM file");
    // The save dialog starts from the name that browsing the input gave the output box.
    EXPECT_STREQ(FileDialogs().back().initialPath.GetString(), "/d/obs.2021/m87.exm");
    EXPECT_EQ(text(h, IDC_OUTPUT_FILE), "/d/maps/sun.exm");
    EXPECT_EQ(text(h, IDC_INPUT_FILE), "/d/obs.2021/m87.fits");  // the output has no companion

    // Leaving a box: a name without an extension gets the box's own.
    const std::pair<const char*, const char*> cases[] = {
        {"map", "map.exm"}, {"map.fits", "map.fits"}, {"/d/data.old/map", "/d/data.old/map.exm"}, {"", ""}};
    // Each round moves the focus into the output box and out again, which triggers OnKillFocus.
    // "map" becomes "map.exm", "map.fits" keeps its foreign extension, the dot in "data.old" does
    // not count, and empty text stays empty.
    for (auto& [typed, shown] : cases) {
      SetText(out, typed);
      ::SetFocus(out);
      ::SetFocus(in);
      Pump();
      EXPECT_EQ(text(h, IDC_OUTPUT_FILE), shown) << typed;
    }
    // Tips: the button's, and the whole path over a box too narrow for it.
    EXPECT_EQ(Widget(browseOut)->toolTip().toStdString(), "Browse");
    std::string longPath = "/data/observations/2021/session-b/very/deep/folders/of/maps/m87-final-clean.exm";
    // Setting the text from the program refreshes the tip as typing does: the long path gets one,
    // and the short path that follows removes it.
    SetText(out, longPath.c_str());
    EXPECT_EQ(Widget(out)->toolTip().toStdString(), longPath);
    SetText(out, "/d/m87.exm");
    EXPECT_EQ(Widget(out)->toolTip().toStdString(), "");
    // The browse button follows its box.
    ::EnableWindow(out, FALSE);
    EXPECT_FALSE(IsWindowEnabled(browseOut));
    ::EnableWindow(out, TRUE);
    EXPECT_TRUE(IsWindowEnabled(browseOut));
    Command(h, IDCANCEL);
  });
  dlg.DoModal();
}

// A new dialog has two empty paths, so the first click reports the input. Once that is filled in,
// the second click gets as far as the output check.
TEST_F(SkyimportDialogTest, MissingPathsAreAskedFor) {
  CSkyimportDlg dlg;
  OnNextDialog(IDD_SKYIMPORT_DIALOG, [&](HWND h) {
    ExpectBox(IDOK, "Is absent Input File Name");
    ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), (LPARAM)GetDlgItem(h, IDC_CONVERT));
    // Waiting for the box alone is not enough: OnConvert ignores a click while busy_ is set, so
    // the next one could be lost.
    ASSERT_TRUE(PumpUntil([&] { return Boxes().size() == 1 && !dlg.busy(); }));
    SetText(GetDlgItem(h, IDC_INPUT_FILE), "/d/in.fits");
    ExpectBox(IDOK, "Is absent Output File Name");
    ::PostMessage(h, WM_COMMAND, MAKEWPARAM(IDC_CONVERT, BN_CLICKED), (LPARAM)GetDlgItem(h, IDC_CONVERT));
    ASSERT_TRUE(PumpUntil([&] { return Boxes().size() == 2 && !dlg.busy(); }));
    Command(h, IDCANCEL);
  });
  dlg.DoModal();
  // No file was converted, yet the typed input path is in the member, because both OnConvert and
  // OnCancel read the boxes.
  EXPECT_STREQ(dlg.m_inPath.GetString(), "/d/in.fits");
}

}  // namespace

}  // namespace skyimport_dialog_test
