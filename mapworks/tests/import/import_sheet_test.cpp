// The import sheet, its pages and worker dialogs, the entry points and the averaging dialogs, offscreen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>

#include <thread>

#include <platcore/UiScript.h>
#include <platcore/msgqueue.h>
#include <platgui/CButton.h>
#include <platgui/CComboBox.h>
#include <plattest/GuiTest.h>

#include "import/AChAvrgDlg.h"
#include "import/AFITSsheet.h"
#include "import/AFTimeDialogs.h"
#include "import/AFWorkerDlgs.h"
#include "import/AFXFreqTable.h"
#include "import/ToolEntries.h"
#include "print/APrintOut.h"
#include "../../../plotkit/tests/work_cancel_util.h"
#include "import_test_util.h"
#include "zid/ZIDRewrite.h"

namespace import_import_sheet_test {

using namespace importtest;

namespace {

// Fixture for the tests that drive the dialogs. A test registers its handlers with OnNextDialog,
// ExpectBox or ChooseInNextMenu first and then calls the entry point, because the dialogs are
// modal and the call returns only after they are closed. The handler of a dialog opened from
// another one is registered inside the outer handler, before the command that opens it.
class ImportSheetTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // A copy of a fixture in the test's folder.
  std::string Copy(const char* fixture, const char* name) {
    std::string to = TempPath(name).str();
    // copy_file throws when the target exists, so a name can be used once per folder.
    std::filesystem::copy_file(Fixture(fixture), to);
    return to;
  }
  // A random-groups file without tables: one source, no antennas, groups 10 s apart (backwards in time when
  // so asked).
  std::string Plain(const char* name, int channels, bool backwards = false) {
    GroupsFile f;
    f.gcount = 6;
    f.channels = channels;
    f.pzero = {0, 0, 0, 0, 2460047.5, 0, 0};
    // The first function gives parameter p of group g, the second the k-th value of a group:
    // triples of real part 0.5, imaginary part 0.5 and weight 1.0.
    std::string bytes = f.build(
        [backwards](int g, int p) {
          if (p == 3) return 258.0;
          // 1 / 8640 of a day is 10 s. Backwards, group 0 lies at 0.25 + 5 / 8640 and group 5 at
          // 0.25.
          if (p == 5) return 0.25 + (backwards ? 5 - g : g) / 8640.0;
          return 1e-6;
        },
                                [](int, int k) { return k % 3 == 2 ? 1.0 : 0.5; });
    std::string path = TempPath(name).str();
    writeAll(path, bytes);
    return path;
  }
  // With IMPORT_SHOTS naming a folder, the window's grab is kept there, and under a display the whole screen too.
  void Shot(HWND h, const char* name) {
    // Without the variable nothing is written. The results of save and of the external import
    // program are not looked at, so a missing folder or program does not fail a test.
    const char* dir = std::getenv("IMPORT_SHOTS");
    if (!dir || !*dir) return;
    Grab(h).save(QString("%1/%2-grab.png").arg(dir, name));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
      QProcess::execute("import", {"-window", "root", QString("%1/%2-screen.png").arg(dir, name)});
  }
  // The files of the test's folder (its own folders left out).
  std::vector<std::string> Files() const {
    // The order is the one FilesIn gives. Tests compare the whole list, so an extra file left
    // behind fails them.
    std::vector<std::string> out;
    for (const std::string& f : FilesIn(TempFolder().str()))
      if (std::filesystem::is_regular_file(TempPath(f.c_str()).str())) out.push_back(f);
    return out;
  }
  static bool Enabled(HWND sheet, int id) { return ::IsWindowEnabled(FindById(sheet, id)); }
  static bool Checked(HWND sheet, int id) {
    return ::SendMessage(FindById(sheet, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // A check box set and its click told to its dialog, as a click does.
  static void ClickCheck(HWND top, int id, bool on) {
    // BM_SETCHECK changes the mark without notifying anyone, so BN_CLICKED is sent by hand. It
    // goes to the box's parent, which can be a page of the sheet and not top itself.
    HWND box = FindById(top, id);
    ::SendMessage(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessage(::GetParent(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)box);
  }
  // Starts a worker dialog's worker at once and raises its stop flag while the worker waits for its first
  // progress message to be served (this thread serves nothing until then).
  static void StopWorkerAtStart(HWND dlg) {
    ::SendMessage(dlg, WM_TIMER, 1, 0);
    DWORD start = GetTickCount();
    // The loop must not serve messages, or the worker would run on past its first progress
    // message. The unsigned tick difference stays right when the counter wraps, and after 20 s the
    // wait ends.
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) && GetTickCount() - start < 20000)
      std::this_thread::yield();
    // This is an EXPECT and not an ASSERT because the cancel below has to be sent even if the
    // worker stayed silent; otherwise the modal dialog would stay open.
    EXPECT_TRUE(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) << "the worker sent nothing";
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
};

}  // namespace

TEST_F(ImportSheetTest, ConvertWritesTheZIDFileBesideTheInput) {
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  CString caption = "FITS converter (" + CString(in) + ")";
  // Shows at the end that the handler ran; its checks could otherwise be skipped unnoticed.
  bool seen = false;
  OnNextDialog(caption, [&](HWND sheet) {
    seen = true;
    CString out;
    HWND edit = FindById(sheet, AFITSPage1::IDC_OUTPUT);
    char buf[512];
    ::GetWindowText(edit, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), TempPath("two.zid").str());
    ::GetWindowText(FindById(sheet, IDOK), buf, sizeof buf);
    EXPECT_STREQ(buf, "Convert");
    EXPECT_TRUE(Enabled(sheet, AFITSPage1::IDC_UVW));
    EXPECT_TRUE(Enabled(sheet, AFITSPage1::IDC_SPLIT));
    EXPECT_TRUE(Enabled(sheet, AFITSPage1::IDC_AVERAGING));
    // The frequencies of the current source's setup, from the file's FQ table.
    OnNextDialog(AFFreqDlg::IDD, [&](HWND dlg) {
      auto* d = static_cast<AFFreqDlg*>(CWnd::FromHandle(dlg));
      ASSERT_TRUE(d->FitsTable());
      EXPECT_EQ(d->FitsTable()->rows(), 4);
      Shot(dlg, "frequencies");
      EXPECT_EQ(d->FitsTable()->cellAsStr(2, 1, nullptr).Find("1601"), 0) << d->FitsTable()->cellAsStr(2, 1, nullptr).GetString();
      Command(dlg, IDCANCEL);
    });
    // The command is sent and not posted, so the frequency dialog has opened and closed before
    // this handler goes on to Convert.
    HWND freqs = FindById(sheet, AFITSPage1::IDC_FREQUENCIES);
    ::SendMessage(::GetParent(freqs), WM_COMMAND, MAKEWPARAM(AFITSPage1::IDC_FREQUENCIES, BN_CLICKED), (LPARAM)freqs);
    Command(sheet, IDOK);
  });
  // The scan of the file without NX runs first, then the sheet.
  char path[kConvertPathRoom];
  // A conversion gives 1 and puts the output's path into the buffer, which needs kConvertPathRoom
  // characters. Tests that do not want the path pass null.
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), path, nullptr), 1);
  EXPECT_TRUE(seen);
  EXPECT_EQ(std::string(path), TempPath("two.zid").str());
  Records r(TempPath("two.zid").str());
  EXPECT_EQ(r.groups.size(), 12u);
}

TEST_F(ImportSheetTest, ControlsFollowTheFile) {
  // One channel, no AN table, one source.
  std::string in = Plain("one.uvf", 1);
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) {
    // One channel leaves nothing to average and one source nothing to split; without an antenna
    // table the UVW choice is not offered either.
    EXPECT_FALSE(Enabled(sheet, AFITSPage1::IDC_AVERAGING));
    EXPECT_FALSE(Enabled(sheet, AFITSPage1::IDC_UVW));
    EXPECT_FALSE(Enabled(sheet, AFITSPage1::IDC_SPLIT));
    EXPECT_TRUE(Enabled(sheet, AFITSPage1::IDC_SAMPLE));
    // Cancelling the time-table worker leaves time sampling off.
    OnNextDialog(AThreadPrcDlg::IDD, [&](HWND dlg) { StopWorkerAtStart(dlg); });
    // The scan that runs before the sheet uses the same dialog class. The handler above is
    // registered with the sheet already open, so it meets the time-table worker and not the scan.
    ClickCheck(sheet, AFITSPage1::IDC_TIME_SAMPLING, true);
    EXPECT_FALSE(Checked(sheet, AFITSPage1::IDC_TIME_SAMPLING));
    EXPECT_TRUE(Enabled(sheet, AFITSPage1::IDC_SAMPLE));
    EXPECT_FALSE(Enabled(sheet, AFITSPage1::IDC_SET));
    Command(sheet, IDCANCEL);
  });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(TempPath("one.zid").str()));
}

TEST_F(ImportSheetTest, AZIDFileIsRefusedBeforeTheSheet) {
  std::string zid = TempPath("x.zid").str();
  writeAll(zid, std::string(4000, 'Z'));
  // No sheet handler is registered, as the file is turned down before a sheet opens. The box has
  // to be expected before the call, and just one may appear.
  ExpectBox(IDOK, " is not FITS file");
  EXPECT_EQ(Convert_FITS_ZID(zid.c_str(), nullptr, nullptr), -1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.str(), zid + " is not FITS file");
}

TEST_F(ImportSheetTest, StoppedScanReturnsMinusFiveWithoutMessage) {
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  // Registered before any sheet is open, so this handler meets the scan of a file without NX. A
  // stopped scan has its own code, -5, apart from 0 for a cancelled sheet and -1 for a file that
  // is not FITS.
  OnNextDialog(AThreadPrcDlg::IDD, [&](HWND dlg) { StopWorkerAtStart(dlg); });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, nullptr), -5);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImportSheetTest, NotifyWindowGetsThePathOnce) {
  std::string in = Copy("uvimport_nx.fits", "nx.uvf");
  struct Listener : public CWnd {
    std::vector<std::string> paths;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
      // lParam points to the path's characters. They are copied into a string at once, so the
      // check after the conversion does not depend on the sender's buffer.
      if (msg == WM_FITS_CONVERTED) paths.push_back((const char*)l);
      return CWnd::WindowProc(msg, w, l);
    }
  } listener;
  ASSERT_TRUE(listener.CreateEx(0, "STATIC", "listener", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) {
    ExpectBox(IDNO, "Do you want save empty extended tables?");
    Command(sheet, IDOK);
  });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, &listener), 1);
  EXPECT_EQ(listener.paths, std::vector<std::string>{TempPath("nx.zid").str()});
  // The window is destroyed while listener still exists, since its messages go to the WindowProc
  // of this local object.
  listener.DestroyWindow();
}

TEST_F(ImportSheetTest, ChannelAveragingProposesFavAndCancelLeavesNoFile) {
  // A ZID file to average: the conversion of the two-source fixture.
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  {
    // The inner scope ends the Import object before the averaging opens x.zid. The input is
    // removed afterwards, so the file list at the end can be x.zid alone.
    Import imp(in, TempPath("x.zid").str());
    ASSERT_EQ(imp.Run(), 1);
  }
  std::filesystem::remove(in);
  OnNextDialog(AChAvrgDlg::IDD, [&](HWND dlg) {
    char buf[512];
    ::GetWindowText(FindById(dlg, AChAvrgDlg::IDC_OUTPUT), buf, sizeof buf);
    EXPECT_EQ(std::string(buf), TempPath("x_fav.zid").str());
    EXPECT_TRUE(Checked(dlg, AChAvrgDlg::IDC_CH_AVERAGE));
    EXPECT_FALSE(Enabled(dlg, AChAvrgDlg::IDC_IF_AVERAGE)) << "one IF";
    OnNextDialog(AAverageProgressDlg::IDD, [&](HWND p) { StopWorkerAtStart(p); });
    Command(dlg, IDOK);
  });
  // A stopped averaging gives 0, and the list below shows that neither an output nor a partial
  // file stays.
  EXPECT_EQ(fnChannelsAverage(TempPath("x.zid")), 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"x.zid"});
}

// Cancel 0, 30, 99 and 101 ms after the conversion's and the averaging's work dialogs open: each ends with
// IDCANCEL and the old output stays byte for byte.
TEST_F(ImportSheetTest, ACancelFromTheFirstMillisecondKeepsTheOldOutput) {
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  const std::string out = TempPath("two.zid").str();
  for (int ms : worktest::kCancelTimes) {
    SCOPED_TRACE(testing::Message() << "conversion, " << ms << " ms");
    // Written anew for each time, so a round cannot pass or fail on what an earlier one left.
    writeAll(out, "old");
    // The scan comes first and has a work dialog of its own; the predicate limits the press to the
    // dialog that writes the output. press has to exist before the conversion opens that dialog.
    worktest::CancelAt press(ms, false, [](AThreadDialog& d) { return dynamic_cast<AFWriteDlg*>(&d) != nullptr; });
    OnNextDialog(CString("FITS converter (") + CString(in) + ")", [&](HWND sheet) { Command(sheet, IDOK); });
    char path[kConvertPathRoom];
    Convert_FITS_ZID(in.c_str(), path, nullptr);
    EXPECT_TRUE(press.Pressed());
    // The list may hold other dialogs of the conversion, so just its last code is compared. back()
    // needs a list that is not empty, hence the ASSERT.
    ASSERT_FALSE(press.codes.empty());
    EXPECT_EQ(press.codes.back(), IDCANCEL);
    EXPECT_EQ(readAll(out), "old");
  }
  {
    Import imp(in, TempPath("x.zid").str());
    ASSERT_EQ(imp.Run(), 1);
  }
  const std::string averaged = TempPath("x_fav.zid").str();
  for (int ms : worktest::kCancelTimes) {
    SCOPED_TRACE(testing::Message() << "averaging, " << ms << " ms");
    writeAll(averaged, "old");
    worktest::CancelAt press(ms);
    OnNextDialog(AChAvrgDlg::IDD, [&](HWND dlg) { Command(dlg, IDOK); });
    EXPECT_EQ(fnChannelsAverage(TempPath("x.zid")), 0);
    // No predicate was given here, and the list has to be exactly one IDCANCEL: one work dialog,
    // ended by the press.
    EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
    EXPECT_EQ(readAll(averaged), "old");
  }
}

TEST_F(ImportSheetTest, AveragingChecksFollowTheFile) {
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  {
    Import imp(in, TempPath("x.zid").str());
    ASSERT_EQ(imp.Run(), 1);
  }
  OnNextDialog(AChAvrgDlg::IDD, [&](HWND dlg) {
    Shot(dlg, "frequency_averaging");
    EXPECT_TRUE(Enabled(dlg, IDOK));
    // The fixture has one IF, so channel averaging is the one choice on offer. Without it nothing
    // is left to do, and both OK and the output path are disabled.
    ClickCheck(dlg, AChAvrgDlg::IDC_CH_AVERAGE, false);
    EXPECT_FALSE(Enabled(dlg, IDOK));
    EXPECT_FALSE(Enabled(dlg, AChAvrgDlg::IDC_OUTPUT));
    Command(dlg, IDCANCEL);
  });
  EXPECT_EQ(fnChannelsAverage(TempPath("x.zid")), 0);
}

TEST(AFHeaderTableMarks, FirstMarksOfTheExtensions) {
  // FQ and NX are fixed and start marked, NX even at 5000000 bytes. CL is marked at 1000000 bytes
  // but not at 2000000, so its limit lies between the two. BL starts unmarked even at 100 bytes.
  struct {
    const char* name;
    long long bytes;
    int fixed, mark;
  } cases[] = {{"AIPS BL", 100, 0, 0},    {"AIPS FQ", 100, 1, 1}, {"AIPS CL", 2000000, 0, 0},
               {"AIPS CL", 1000000, 0, 1}, {"AIPS NX", 5000000, 1, 1}, {"AIPS FG", 0, 0, 1}};
  for (auto& c : cases) {
    EXPECT_EQ(AFHeaderTable::IsFixed(c.name), c.fixed) << c.name;
    EXPECT_EQ(AFHeaderTable::FirstMark(c.name, c.bytes), c.mark) << c.name << " " << c.bytes;
  }
}

TEST(AFSampleRule, InvalidSamplingIsRefused) {
  // Has to exist before Check is called, because it receives the message boxes that the three
  // refused cases bring up.
  plat::UiScript ui;
  struct {
    int first, last, step, ok;
  } cases[] = {{5, 5, 1, 0}, {6, 5, 1, 0}, {1, 10, 3, 1}, {1, 3, 3, 0}};
  for (auto& c : cases) EXPECT_EQ(AFSample::Check(c.first, c.last, c.step), c.ok);
  EXPECT_EQ(ui.boxCount(), 3);
  EXPECT_EQ(ui.boxes()[0].text.str(), "Invalid parameter");
}

TEST(AFTimeTblMarks, SteppingMarksEveryThirdRow) {
  std::vector<AFTBLItem> items(10);
  std::vector<AFTBLItem*> rows;
  // rows holds pointers into items, so items has its full size from the start and must not grow
  // while the table uses them.
  for (auto& i : items) {
    i.use = 0;
    rows.push_back(&i);
  }
  AFTimeTbl table;
  table.SetParameters(&rows);
  table.MarkStepped(1, 10, 3, 1);
  std::vector<int> marked;
  for (int k = 0; k < 10; ++k)
    if (items[k].use) marked.push_back(k + 1);
  EXPECT_EQ(marked, (std::vector<int>{1, 4, 7, 10}));
}

TEST_F(ImportSheetTest, PagesShowTheFile) {
  std::string in = Copy("uvimport_nx.fits", "nx.uvf");
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) {
    auto* s = static_cast<AFITSsheet*>(CWnd::FromHandle(sheet));
    Shot(sheet, "page1");
    // A later page is made active, and Pump serves the waiting messages, before its controls are
    // read.
    s->SetActivePage(1);
    Pump();
    HWND scopes = FindById(s->page2.m_hWnd, AFITSPage2::IDC_TELESCOPES);
    EXPECT_EQ(::SendMessage(scopes, LB_GETCOUNT, 0, 0), 3);
    char buf[256] = {0};
    ::SendMessage(scopes, LB_GETTEXT, 2, (LPARAM)buf);
    EXPECT_STREQ(buf, "CC (#3)");
    ::SendMessage(FindById(s->page2.m_hWnd, AFITSPage2::IDC_STOKES), LB_GETTEXT, 0, (LPARAM)buf);
    EXPECT_STREQ(buf, "RR-POL");
    Shot(sheet, "page2");
    s->SetActivePage(2);
    Pump();
    EXPECT_EQ(s->page3.Units().rows(), 6) << "MAIN and five extensions";
    CString text;
    s->page3.Text().GetWindowText(text);
    EXPECT_EQ(text.Find("SIMPLE  ="), 0);
    EXPECT_NE(text.Find("END"), -1);
    Shot(sheet, "page3");
    // The source table as rows.
    ::SendMessage(FindById(s->page3.m_hWnd, AFITSPage3::IDC_AS_DATA), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK alone sends no click, so the page has to be told to show the unit; it then shows
    // rows in place of the header text.
    s->page3.ShowHDU(1);
    Pump();
    EXPECT_TRUE(s->page3.Rows().IsWindowVisible());
    EXPECT_FALSE(s->page3.Text().IsWindowVisible());
    EXPECT_EQ(s->page3.Rows().rows(), 2);
    EXPECT_EQ(s->page3.Rows().cellAsStr(2, 2, nullptr).Find("a/b"), 1) << s->page3.Rows().cellAsStr(2, 2, nullptr).GetString();
    Shot(sheet, "page3_su_rows");
    // "Print..." of the rows' menu opens the print dialog over the table's pages.
    bool printDialog = false;
    OnNextDialog(IDD_APRINT_DIALOG, [&](HWND dlg) {
      printDialog = true;
      Command(dlg, IDCANCEL);
    });
    // The menu choice and the dialog's handler are both set before the right click. The print
    // dialog may open after RightClick returns, so messages are served until its handler has run.
    ChooseInNextMenu(ID_AF_PRINT);
    RightClick(s->page3.Rows().m_hWnd, {60, 30});
    PumpUntil([&] { return printDialog; });
    EXPECT_TRUE(printDialog);
    ASSERT_EQ(Menus().size(), 1u);
    std::vector<std::string> items;
    for (auto& i : Menus()[0].items) items.push_back(i.text.str());
    EXPECT_EQ(items, (std::vector<std::string>{"Copy to clipboard as text", "Current cell", "Print..."}));
    s->SetActivePage(3);
    Pump();
    Shot(sheet, "page4");
    Command(sheet, IDCANCEL);
  });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, nullptr), 0);
}

TEST_F(ImportSheetTest, ConvertWithoutSelectedSourceWritesNothing) {
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) {
    // With no source marked the conversion still starts, complains and ends with its output
    // deleted. Boxes may come between the first and the last message, so they are allowed and just
    // those two are compared.
    static_cast<AFITSsheet*>(CWnd::FromHandle(sheet))->page1.Table().cmMarkAll(0);
    AllowUnexpectedBoxes();
    Command(sheet, IDOK);
  });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, nullptr), 0);
  std::vector<std::string> texts;
  for (auto& b : Boxes()) texts.push_back(b.text.str());
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Not selected source(s)");
  EXPECT_EQ(texts.back(), "Small UV-points in output ZID file. Output ZID file deleted.");
  EXPECT_EQ(Files(), std::vector<std::string>{"two.uvf"});
}

TEST_F(ImportSheetTest, ResortOnYesPutsTheOutputInTimeOrder) {
  std::string in = Plain("back.uvf", 2, true);
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) {
    // The groups were written backwards in time, which brings up this question. Yes has the output
    // sorted, and all six groups must still be there.
    ExpectBox(IDYES, "Time not incridible. Do you want resort output ZID file?");
    Command(sheet, IDOK);
  });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, nullptr), 1);
  Records r(TempPath("back.zid").str());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.groups.size(), 6u);
  for (size_t k = 1; k < r.groups.size(); ++k) {
    // EXPECT_LT binds its arguments to references, which a field of a packed record cannot give,
    // so the times are copied first.
    double before = r.groups[k - 1].time, after = r.groups[k].time;  // packed records
    EXPECT_LT(before, after) << k;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"back.uvf", "back.zid"})) << "no scratch file left";
}

TEST_F(ImportSheetTest, TimeSamplingBuildsTheTableAndListsTheSourcesTimes) {
  std::string in = Copy("uvimport_two.fits", "two.uvf");
  OnNextDialog("FITS converter (" + CString(in) + ")", [&](HWND sheet) {
    auto* s = static_cast<AFITSsheet*>(CWnd::FromHandle(sheet));
    // Sampling that keeps nothing is refused and the dialog stays.
    OnNextDialog(AFSample::IDD, [&](HWND dlg) {
      Shot(dlg, "sample");
      // First and last both 5 is a case that AFSample::Check refuses. The dialog stays open after
      // OK, and Cancel then closes it with the source's firstSample still at 1.
      SetText(FindById(dlg, AFSample::IDC_FIRST), "5");
      SetText(FindById(dlg, AFSample::IDC_LAST), "5");
      ExpectBox(IDOK, "Invalid parameter");
      Command(dlg, IDOK);
      EXPECT_TRUE(::IsWindow(dlg));
      Command(dlg, IDCANCEL);
    });
    Command(s->page1.m_hWnd, AFITSPage1::IDC_SAMPLE);
    EXPECT_EQ((*s->sources)(0).firstSample, 1);

    // No handler stops the time-table worker here, so it runs to its end and the box stays ticked.
    // Sampling by time takes the place of sampling by number: IDC_SET is enabled and IDC_SAMPLE
    // disabled.
    ClickCheck(sheet, AFITSPage1::IDC_TIME_SAMPLING, true);
    ASSERT_TRUE(Checked(sheet, AFITSPage1::IDC_TIME_SAMPLING));
    EXPECT_TRUE(Enabled(sheet, AFITSPage1::IDC_SET));
    EXPECT_FALSE(Enabled(sheet, AFITSPage1::IDC_SAMPLE));
    // The count for the first source has to match both the number shown on the page and the rows
    // of the selection dialog. With a count of zero those checks would show nothing, hence the
    // ASSERT.
    int entries = s->timeTable.CountForSource((*s->sources)(0).number);
    ASSERT_GT(entries, 0);
    char buf[64];
    ::GetWindowText(FindById(sheet, AFITSPage1::IDC_ENTRIES), buf, sizeof buf);
    EXPECT_EQ(std::string(buf), std::to_string(entries));
    Shot(sheet, "page1_time_sampling");

    OnNextDialog(AFTimeSelDlg::IDD, [&](HWND dlg) {
      AFTimeTbl& t = static_cast<AFTimeSelDlg*>(CWnd::FromHandle(dlg))->Table();
      EXPECT_EQ(t.rows(), entries);
      EXPECT_EQ(t.hdrCellAsStr(0, 1, nullptr).str(), "Use");
      EXPECT_NE(t.cellAsStr(1, 3, nullptr).Find("-"), -1);
      Shot(dlg, "select_times");
      Command(dlg, IDOK);
    });
    Command(s->page1.m_hWnd, AFITSPage1::IDC_SET);
    Command(sheet, IDCANCEL);
  });
  EXPECT_EQ(Convert_FITS_ZID(in.c_str(), nullptr, nullptr), 0);
}

}  // namespace import_import_sheet_test
