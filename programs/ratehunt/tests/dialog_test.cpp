// The main dialog offscreen: what it shows of a file, its checks before a run, a run through to the graph dialog,
// a break at random records, the output folder's probe and profile value, the command line, and its picture.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <axes/A2DAxisMulti.h>
#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <platcore/dragdrop.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>

#include "CRatehuntApp.h"
#include "CRatehuntDlg.h"
#include "RatehuntGraphDlg.h"
#include "ratehunt_test_util.h"
#include "res/resource.h"

namespace dialog_test {

namespace {

namespace fs = std::filesystem;

// Drives the real CRatehuntDlg on fringe files that each test writes, and judges it from outside:
// by control texts, list entries, the boxes it raised and the files in the output folder. A test
// passes a lambda to Run, which loads the file, registers the lambda for the next dialog and
// enters DoModal; the lambda then works on the window handle while the modal loop is running.
// Answers to boxes, file dialogs and nested dialogs are registered before the command that opens
// them, because that command comes back only after they have closed. The tests share the folder in
// out.
class RatehuntDialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 120000;
    out = TempPath("out/").str();
    fs::create_directories(out);
  }

  std::string Write(const char* name, const fringesim::Params& p) {
    const std::string path = TempPath(name).str();
    // EXPECT and not ASSERT, because ASSERT can only return from a void function; after a failed
    // write the path is still returned and the failure is on record.
    EXPECT_EQ(fringesim::write(path, p), 1);
    return path;
  }

  // Runs the dialog on the file with fn inside it; a dialog still open afterwards is closed.
  void Run(CRatehuntDlg& dlg, const std::string& path, const std::function<void(HWND)>& fn) {
    // A failed ASSERT leaves Run only, not the test that called it, so the caller's later checks
    // still execute.
    ASSERT_TRUE(dlg.ReadInput(path.c_str()));
    // Set by the hook and checked after DoModal; without it a dialog that never opened would skip
    // all of fn and the test would still pass.
    bool ran = false;
    OnNextDialog(IDD_RATEHUNT_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(h);
      Pump();
      // fn may already have ended the loop or lost the window, so the handle is tested before it
      // is used. Without this call DoModal would go on waiting after fn is done.
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }

  static std::string Text(HWND h, int id) {
    // The zeroed buffer makes a control without text, or a failed call, read as an empty string;
    // longer texts are cut at 2047 characters.
    char buf[2048] = {0};
    GetDlgItemText(h, id, buf, sizeof buf);
    return buf;
  }
  static std::string Item(HWND h, int id, int k) {
    // CB_GETLBTEXT is not told the size of the buffer, so an entry must fit in 255 characters and
    // its terminator.
    char buf[256] = {0};
    SendMessage(GetDlgItem(h, id), CB_GETLBTEXT, (WPARAM)k, (LPARAM)buf);
    return buf;
  }
  static int Count(HWND h, int id) { return (int)SendMessage(GetDlgItem(h, id), CB_GETCOUNT, 0, 0); }
  // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, so a check against 0 also proves that
  // there is a selection.
  static int Sel(HWND h, int id) { return (int)SendMessage(GetDlgItem(h, id), CB_GETCURSEL, 0, 0); }

  std::set<std::string> OutFiles() const {
    std::set<std::string> s;
    // Subfolders are listed like files, so a folder made by mistake shows up as well.
    for (const auto& e : fs::directory_iterator(out)) s.insert(e.path().filename().string());
    return s;
  }

  // Ends with a slash: the tests append file names to it directly, and the dialog is expected to
  // show it in this form.
  std::string out;
};

// Pictures go to PLAT_SHOTS when it names a folder (under a display the screen too).
void keep(const QImage& grab, const char* name) {
  const char* dir = std::getenv("PLAT_SHOTS");
  if (!dir || !*dir) return;
  const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
  grab.save(QString("%1/ratehunt-%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
  // The exit code is not looked at, so a machine without the import tool does not fail the test.
  if (screen) QProcess::execute("import", {"-window", "root", QString("%1/ratehunt-%2-screen.png").arg(dir, name)});
}

TEST_F(RatehuntDialogTest, ShowsTheFile) {
  const std::string path = Write("hour.zid", rhtest::hour());
  CRatehuntDlg dlg;
  dlg.outputFolder = out.c_str();
  Run(dlg, path, [&](HWND h) {
    char caption[64] = {0};
    GetWindowText(h, caption, sizeof caption);
    EXPECT_STREQ(caption, "Ratehunt");
    EXPECT_EQ(Text(h, IDC_INPUT), "Input file: " + path);
    EXPECT_EQ(Text(h, IDC_OUTPUT), "Out path: " + out);
    // The counts are ASSERTs because Item then reads by index; a failure leaves the lambda and Run
    // closes the dialog.
    ASSERT_EQ(Count(h, IDC_SOURCE), 1);
    EXPECT_EQ(Item(h, IDC_SOURCE, 0), "FRINGE-SRC (1)");
    ASSERT_EQ(Count(h, IDC_BASELINE), 1);
    EXPECT_EQ(Item(h, IDC_BASELINE, 0), "1-2");
    ASSERT_EQ(Count(h, IDC_IF), 2);
    EXPECT_EQ(Item(h, IDC_IF, 0), "IF #1 (5000MHz)");
    // The second IF lies one ifStep of 32 MHz above the first: 5000 + 32 = 5032.
    EXPECT_EQ(Item(h, IDC_IF, 1), "IF #2 (5032MHz)");
    ASSERT_EQ(Count(h, IDC_OVERSAMPLING), 8);
    EXPECT_EQ(Item(h, IDC_OVERSAMPLING, Sel(h, IDC_OVERSAMPLING)), "2");
    EXPECT_EQ(Text(h, IDC_STEP), "60");
    EXPECT_EQ(Text(h, IDC_START), timeToStr(0, 0).str());
    // The last of 1800 records at 2 s: 1799 * 2 = 3598 s, not the full 3600.
    EXPECT_EQ(Text(h, IDC_STOP), timeToStr(3598, 0).str());
    for (int id : {IDC_SOURCE, IDC_BASELINE, IDC_IF}) EXPECT_EQ(Sel(h, id), 0);
    EXPECT_EQ(dlg.dt, 2);
  });
}

TEST_F(RatehuntDialogTest, ChecksBeforeARun) {
  const std::string path = Write("short.zid", [] {
    fringesim::Params p = rhtest::hour();
    p.stamps = 60;  // 0 .. 118 s
    return p;
  }());
  // Each row spoils one input and keeps the others valid, so the box can only come from that
  // input. The records are 2 s apart, so a step of 1.5 is too short; 121 is more than the 118 s
  // between the first and last record and also more than the 120 s that 60 records cover.
  const struct {
    const char* name;
    const char* step;
    const char* start;
    const char* stop;
    std::string folder;
    const char* box;
  } cases[] = {
      {"step below dt", "1.5", "0", "0:01:58", out, "Invalid time step."},
      {"step beyond the span", "121", "0", "0:01:58", out, "Invalid time step."},
      {"start not a time", "60", "x", "0:01:58", out, "Invalid start time."},
      {"stop not a time", "60", "0", "1:99", out, "Invalid stop time."},
      {"no output folder", "60", "0", "0:01:58", "", "Invalid output path."},
      {"a folder that is not there", "60", "0", "0:01:58", out + "none/", "Invalid output path."},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    CRatehuntDlg dlg;
    dlg.outputFolder = k.folder.c_str();
    Run(dlg, path, [&](HWND h) {
      SetText(GetDlgItem(h, IDC_STEP), k.step);
      SetText(GetDlgItem(h, IDC_START), k.start);
      SetText(GetDlgItem(h, IDC_STOP), k.stop);
      // The count is taken relative to the boxes so far, so each case must add exactly one:
      // neither a silent refusal nor a second message passes.
      const size_t before = Boxes().size();
      ExpectBox(IDOK, k.box);
      Command(h, IDC_RUN);
      EXPECT_EQ(Boxes().size(), before + 1);
      // A refused run must leave the button usable, so that the user can correct the entry and try
      // again.
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_RUN)));
    });
    // Checked for the bad folders too: out + "none/" would appear here if the dialog created it.
    EXPECT_TRUE(OutFiles().empty());
  }
}

TEST_F(RatehuntDialogTest, ARunShowsTheGraphsAndLeavesOtherFiles) {
  const std::string path = Write("hour.zid", rhtest::hour(0.5, 3));
  {
    // The inner block closes the stream, so the bytes are on disk before the run starts.
    std::ofstream user(out + "tt.t");
    user << "the user's own file";
  }
  CRatehuntDlg dlg;
  dlg.outputFolder = out.c_str();
  bool graphShown = false;
  Run(dlg, path, [&](HWND h) {
    // 3600 s in steps of 240 s make 15 intervals, hence the 15 points per table expected below.
    SetText(GetDlgItem(h, IDC_STEP), "240");
    // Index 7 is the last of the eight oversampling entries.
    Select(GetDlgItem(h, IDC_OVERSAMPLING), 7);
    // Registered before IDC_RUN is sent: the graph dialog opens inside that command, nested in the
    // main dialog's loop.
    OnNextDialog(IDD_RATEHUNT_GRAPH, [&](HWND g) {
      graphShown = true;
      Pump();
      EXPECT_TRUE(IsZoomed(g));
      char caption[64] = {0};
      GetWindowText(g, caption, sizeof caption);
      EXPECT_STREQ(caption, "Ratehunt results");
      EXPECT_EQ(Count(g, IDC_PRODUCT), 4);
      EXPECT_EQ(Item(g, IDC_PRODUCT, 2), "1-2_RL-POL_IF0_");
      EXPECT_EQ(Text(g, IDCANCEL), "Cancel");
      EXPECT_EQ(Text(h, IDCANCEL), "Break");  // the main dialog waits
      // FromHandlePermanent returns the object attached to the handle, or null, and never a
      // temporary wrapper, so the cast can reach the real RatehuntGraphDlg.
      auto* wnd = dynamic_cast<RatehuntGraphDlg*>(CWnd::FromHandlePermanent(g));
      ASSERT_NE(wnd, nullptr);
      ASSERT_NE(wnd->Axis(), nullptr);
      EXPECT_EQ(wnd->Axis()->itemCount(), 4);
      Select(GetDlgItem(g, IDC_PRODUCT), 3);
      ASSERT_NE(wnd->Axis(), nullptr);
      // Still four after another product is chosen; eight would mean that the new graphs were
      // added to the old ones.
      EXPECT_EQ(wnd->Axis()->itemCount(), 4);
      const QImage grab = Grab(g);
      EXPECT_GT(grab.width(), 400);
      // Blue squares on the panels.
      int blue = 0;
      for (int y = 0; y < grab.height(); ++y)
        for (int x = 0; x < grab.width(); ++x) blue += grab.pixel(x, y) == qRgb(0, 0, 0xC0);
      // Four panels of 15 points with more than 4 pixels each on average, so over 240 pixels of
      // exactly this blue; blended edge pixels do not count.
      EXPECT_GT(blue, 4 * 15 * 4);
      Select(GetDlgItem(g, IDC_PRODUCT), 0);
      keep(Grab(g), "graph");
      // Ends the inner loop; until then the run command below does not come back.
      plat::EndModalLoop(g, IDCANCEL);
    });
    Command(h, IDC_RUN);
    EXPECT_EQ(Text(h, IDCANCEL), "Close");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_RUN)));
    EXPECT_TRUE(Boxes().empty());
  });
  EXPECT_TRUE(graphShown);
  EXPECT_EQ(rhtest::readBytes(out + "tt.t"), "the user's own file");
  // The user's file and five tables for each of four products, 21 in all; a scratch file left
  // behind would raise the count.
  EXPECT_EQ(OutFiles().size(), 1u + 4 * 5);
  rhtest::Table fr;
  ASSERT_TRUE(rhtest::readTable(out + "1-2_LR-POL_IF0_dl.txt", fr));
  ASSERT_EQ(fr.y.size(), 15u);
  // LR carries 37 - 20 = 17 ns. The tolerance is about a tenth of the delay resolution, 1 / (32 *
  // 1 MHz) = 31.25 ns.
  for (double d : fr.y) EXPECT_NEAR(d, 17e-9, 3.1e-9);
}

TEST_F(RatehuntDialogTest, BreakAtRandomRecordsWritesNothing) {
  const std::string path = Write("break.zid", [] {
    fringesim::Params p = rhtest::hour();
    p.stamps = 300;
    return p;
  }());
  // A fixed seed, so that a failure comes back at the same records; 0 to 299 covers each of the
  // 300 records.
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> at(0, 299);
  for (int trial = 0; trial < 4; ++trial) {
    const int stopAt = at(gen);
    SCOPED_TRACE(stopAt);
    CRatehuntDlg dlg;
    dlg.outputFolder = out.c_str();
    // Replaces the graph step with a failure, since a run that was broken off must not get that
    // far.
    dlg.m_graph = [](const AObjArray<CString>&, const CString&) { ADD_FAILURE() << "graph after a break"; };
    Run(dlg, path, [&](HWND h) {
      dlg.onRecord = [&](int n) {
        if (n != stopAt) return;
        // Posted, not sent: the call returns at once and this hook then sleeps without pumping
        // messages, so the dialog's own thread has to take the command. Holding the search here
        // until breakFlag is set makes the break fall on the chosen record and not on a later one.
        PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);  // "Break", as a click would
        // The deadline turns a lost command into a failed check below instead of a test that
        // hangs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!dlg.breakFlag && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      };
      Command(h, IDC_RUN);
      EXPECT_TRUE(dlg.breakFlag);
      EXPECT_TRUE(IsWindow(h) && plat::IsInModalLoop(h));  // the break did not close the dialog
      EXPECT_EQ(Text(h, IDCANCEL), "Close");
    });
    EXPECT_TRUE(OutFiles().empty());
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(RatehuntDialogTest, BrowsingTheFolderAndTheInput) {
  const std::string first = Write("first.zid", rhtest::hour());
  fringesim::Params three = rhtest::hour();
  three.antennas = 3;
  three.stamps = 20;
  const std::string second = Write("second.zid", three);
  CRatehuntDlg dlg;
  Run(dlg, first, [&](HWND h) {
    // Without the trailing slash, as a folder dialog returns it.
    const std::string bare = out.substr(0, out.size() - 1);
    AnswerFolderDialog(bare.c_str());
    Command(h, IDC_OUTPUT_BROWSE);
    ASSERT_EQ(FolderDialogs().size(), 1u);
    EXPECT_STREQ(FolderDialogs()[0].title, "Select output folder");
    EXPECT_EQ(Text(h, IDC_OUTPUT), "Out path: " + out);  // the separator added
    AnswerFileDialog(second.c_str());
    Command(h, IDC_INPUT_BROWSE);
    ASSERT_EQ(FileDialogs().size(), 1u);
    EXPECT_STREQ(FileDialogs()[0].title, "Open ZID file");
    EXPECT_EQ(Text(h, IDC_INPUT), "Input file: " + second);
    // Three antennas give the baselines 1-2, 1-3 and 2-3, so the list was rebuilt for the new
    // file.
    EXPECT_EQ(Count(h, IDC_BASELINE), 3);
    // A file that does not open keeps the one shown.
    ExpectBox(IDOK, "Can`t open file: ");
    SendMessage(h, WM_DROPFILES, (WPARAM)plat::MakeDrop({CString((out + "missing.zid").c_str())}), 0);
    Pump();
    EXPECT_EQ(Text(h, IDC_INPUT), "Input file: " + second);
    SendMessage(h, WM_DROPFILES, (WPARAM)plat::MakeDrop({CString(first.c_str())}), 0);
    Pump();
    EXPECT_EQ(Text(h, IDC_INPUT), "Input file: " + first);
  });
  EXPECT_EQ(dlg.outputFolder.str(), out);
}

TEST_F(RatehuntDialogTest, TheFirstArgumentAsGivenAndTheProfile) {
  const char* names[] = {"with blank.zid", "with \"quotes\".zid", "it's.zid"};
  CWinApp& app = *AfxGetApp();
  // In MFC this call directs the profile functions to the registry, so it comes before the first
  // write.
  app.SetRegistryKey("Ratehunt");
  app.WriteProfileString("", "PATH", out.c_str());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    fringesim::Params p = rhtest::hour();
    p.stamps = 10;
    const std::string path = Write(name, p);
    // Only the first argument counts, and its blanks and quotes must come through unchanged.
    EXPECT_EQ(CRatehuntApp::ChooseInput({CString(path.c_str()), CString("second")}).str(), path);
    bool shown = false;
    OnNextDialog(IDD_RATEHUNT_DIALOG, [&](HWND h) {
      shown = true;
      Pump();
      EXPECT_EQ(Text(h, IDC_INPUT), "Input file: " + path);
      // No folder is set on a dialog here, so the text can only come from the PATH value written
      // above.
      EXPECT_EQ(Text(h, IDC_OUTPUT), "Out path: " + out);
      plat::EndModalLoop(h, IDCANCEL);
    });
    EXPECT_TRUE(CRatehuntApp::RunDialog(app, path.c_str()));
    EXPECT_TRUE(shown);
  }
  // No argument: the open dialog; cancel gives nothing.
  EXPECT_TRUE(CRatehuntApp::ChooseInput({}).IsEmpty());
  // One file dialog in the whole test: the calls with an argument opened none.
  ASSERT_EQ(FileDialogs().size(), 1u);
  EXPECT_STREQ(FileDialogs()[0].title, "Open ZID file");
  // The folder chosen in the dialog is kept in the profile.
  const std::string other = TempPath("other/").str();
  fs::create_directories(other);
  OnNextDialog(IDD_RATEHUNT_DIALOG, [&](HWND h) {
    Pump();
    AnswerFolderDialog(other.c_str());
    Command(h, IDC_OUTPUT_BROWSE);
    // The dialog is cancelled, and still the chosen folder is expected in the profile.
    plat::EndModalLoop(h, IDCANCEL);
  });
  EXPECT_TRUE(CRatehuntApp::RunDialog(app, TempPath(names[0])));
  EXPECT_EQ(app.GetProfileString("", "PATH", "").str(), other);
}

TEST_F(RatehuntDialogTest, ThePicture) {
  const char* dir = std::getenv("PLAT_SHOTS");
  // With PLAT_SHOTS set the fixture gets a fixed path beside the pictures, so the path visible in
  // the dialog does not change with the temporary folder.
  const std::string path = dir && *dir ? std::string(dir) + "/ratehunt-fixture.zid" : TempPath("hour.zid").str();
  ASSERT_EQ(fringesim::write(path, rhtest::hour(0.5, 3)), 1);
  CRatehuntDlg dlg;
  dlg.outputFolder = out.c_str();
  Run(dlg, path, [&](HWND h) {
    plat::test::ExpectControlsInsideClient(h, "Ratehunt");
    RECT client;
    GetClientRect(h, &client);
    const QImage grab = Grab(h);
    // A client rectangle starts at 0, so right is its width.
    EXPECT_EQ(grab.width(), client.right);
    keep(grab, "main");
  });
}

}  // namespace

}  // namespace dialog_test
