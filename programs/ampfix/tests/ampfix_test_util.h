// The fixture of ampfix's tests: a simulated observation in the test's folder, the main dialog with scripted
// pages and executors, and executors that copy the file and leave a mark in it.
#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstring>
#include <filesystem>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AWork2ZID.h>

#include "../../../basecore/tests/cal_sim.h"
#include "../../../plotkit/tests/work_cancel_util.h"
#include "gnd_sim.h"
#include "CAmpfixDlg.h"
#include "res/resource.h"
#include "tasks/TaskFiles.h"

namespace ampfixtest {

// The main dialog whose pages accept the kinds listed and whose executors and checks are scripted; kinds left
// out take the program's own.
class ScriptedDlg : public CAmpfixDlg {
public:
  struct Call {
    int kind;
    std::string in, out;
    bool outExisted;    // the scratch file was there when the task began
    int64_t outSize;    // its size then
  };

  std::set<int> accept;
  std::map<int, std::function<int(CString& in, CString& out)>> run;
  std::map<int, int> check;
  std::vector<Call> calls;
  std::vector<int> checked;

  int SetupKind(int kind) override {
    const int r = CAmpfixDlg::SetupKind(kind);
    // A scripted text calibration passes its page's check: every setup gets a text that opens.
    if (kind == 1 && accept.count(1))
      for (int i = 0; i < m_pages.m_page1.m_names.count(); ++i) m_pages.m_page1.m_names(i) = m_input;
    // Scripted gain-file calibrations pass theirs: a gain file of source 1 in the folder above the input's (not
    // among the files a run leaves).
    if ((kind == 6 || kind == 7) && accept.count(kind)) {
      AGainArray gains(1, 1);
      AGainArrayItem item;
      item.source = 1;
      item.pars.Add(AGainParItem());
      gains.Add(item);
      const CString gnd =
          (std::filesystem::path(m_input.str()).parent_path().parent_path() / "scripted.gnd").string().c_str();
      gndsim::WriteGnd(gnd.str(), {-1}, 2460000.5, gains);
      if (kind == 6) m_pages.m_page6.gainPath = gnd;
      if (kind == 7) m_pages.m_page7.SetGainFile(gnd), m_pages.m_page7.refSource = 1;
    }
    return accept.count(kind) ? 1 : r;
  }
  int CheckKind(int kind) override {
    checked.push_back(kind);
    auto c = check.find(kind);
    return c != check.end() ? c->second : CAmpfixDlg::CheckKind(kind);
  }
  int RunKind(int kind, CString& in, CString& out) override {
    calls.push_back({kind, in.str(), out.str(), std::filesystem::exists(out.str()),
                     std::filesystem::exists(out.str()) ? (int64_t)std::filesystem::file_size(out.str()) : -1});
    auto r = run.find(kind);
    return r != run.end() ? r->second(in, out) : CAmpfixDlg::RunKind(kind, in, out);
  }
};

// The OBSERVER field of a ZID file's header, "" when it does not open.
inline std::string Observer(const std::string& path) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return "";
  AUVXHeader h(f);
  return std::string(h.info.observer, strnlen(h.info.observer, sizeof h.info.observer));
}

// An executor's work: the input copied record by record, the mark appended to OBSERVER; 1 on success.
inline int CopyMarked(const CString& in, const CString& out, const char* mark) {
  AUVXFile fi, fo;
  if (!OpenTaskFiles(in, out, fi, fo)) return 0;
  int stop = 0;
  AWork2ZID copy(&fi, &fo, nullptr, &stop);
  if (!copy.Run()) return 0;
  AUVXHeader h(fo);
  const size_t n = strnlen(h.info.observer, sizeof h.info.observer);
  std::snprintf(h.info.observer + n, sizeof h.info.observer - n, "%s", mark);
  if (!fo.Write(h)) return 0;
  return fo.Close();
}

class AmpfixTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
  }

  // name in a folder of the test's own for the files of a run.
  std::string Work(const char* name) {
    const std::string dir = TempPath("work").str();
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
  }
  // The calibration fixture in the work folder, as name (and name.json).
  std::string WriteFixture(const char* name = "x.zid") {
    const std::string path = Work(name);
    EXPECT_EQ(calsim::Write(path, calsim::Fixture(5)), 1);
    return path;
  }

  // Runs dlg on input with fn inside it; a dialog still open afterwards is closed.
  void Run(CAmpfixDlg& dlg, const std::string& input, const std::function<void(HWND)>& fn) {
    dlg.m_input = input.c_str();
    bool ran = false;
    OnNextDialog(IDD_AMPFIX_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(h);
      if (IsWindow(h) && plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }

  // Task kind added after page(dlg) set its page, and the chain run from input into out; the task's status.
  // during, when given, runs inside the work dialog of template workDialog.
  std::string RunKind(int kind, const std::string& input, const std::string& out,
                      const std::function<void(ScriptedDlg&)>& page, UINT workDialog = 0,
                      const std::function<void(HWND)>& during = nullptr) {
    ScriptedDlg dlg;
    std::string status;
    Run(dlg, input, [&](HWND h) {
      SetText(GetDlgItem(h, IDC_OUTPUT), out.c_str());
      if (page) page(dlg);
      AddTask(dlg, kind);
      EXPECT_EQ(Listed(dlg), std::vector<int>{kind});
      if (during) OnNextDialog(workDialog, during);
      Command(h, IDC_RUN);
      status = Statuses(dlg).front();
    });
    return status;
  }

  // A task (run(during) runs it with during inside its work dialog) once whole, then six times stopped by "Cancel"
  // at a random moment of its first half (later runs are faster than the first, which warmed the caches): no stop
  // leaves a file behind, and a stopped task leaves the old output; finished, when given, checks a task that
  // ended before its stop. Then Cancel 0, 30, 99 and 101 ms after the work dialog opens (before its worker starts
  // and just after): each stops the task with IDCANCEL and the old output byte for byte.
  void ExpectStopsLeaveTheOldOutput(const std::string& out, unsigned seed,
                                    const std::function<std::string(const std::function<void(HWND)>&)>& run,
                                    const std::function<void()>& finished = nullptr) {
    writeAll(out, "old");
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(run(nullptr), " Success");
    const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const std::set<std::string> files = FolderOf(out);
    std::mt19937 gen(seed);
    int stopped = 0;
    for (int k = 0; k < 6; ++k) {
      writeAll(out, "old");
      const double at = std::uniform_real_distribution<double>(0, whole / 2)(gen);
      const std::string status = run([&](HWND h) {
        const auto start = std::chrono::steady_clock::now();
        PumpUntil([&] {
          return !IsWindow(h) || std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= at;
        }, 60000);
        if (IsWindow(h)) Command(h, IDCANCEL);
      });
      EXPECT_EQ(FolderOf(out), files) << "stopped after " << at << " s";
      if (status == " Success") {
        if (finished) finished();
      } else {
        ++stopped;
        EXPECT_EQ(readAll(out), "old") << "stopped after " << at << " s";
      }
    }
    EXPECT_GT(stopped, 0);
    for (int round = 0; round < worktest::Rounds(); ++round) {
      for (int ms : worktest::kCancelTimes) {
        writeAll(out, "old");
        worktest::CancelAt press(ms);
        EXPECT_NE(run(nullptr), " Success") << "Cancel at " << ms << " ms";
        EXPECT_TRUE(press.Pressed()) << ms << " ms";
        ASSERT_FALSE(press.codes.empty()) << ms << " ms";
        EXPECT_EQ(press.codes.front(), IDCANCEL) << ms << " ms";
        EXPECT_EQ(readAll(out), "old") << "Cancel at " << ms << " ms";
        EXPECT_EQ(FolderOf(out), files) << "Cancel at " << ms << " ms";
      }
    }
  }

  // With PLAT_SHOTS naming a folder, the window kept there as <name>-offscreen.png or <name>-xvfb.png.
  void Shot(HWND h, const char* name) {
    const char* dir = std::getenv("PLAT_SHOTS");
    if (!dir || !*dir) return;
    const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
    Grab(h).save(QString("%1/%2-%3.png").arg(dir, name, screen ? "xvfb" : "offscreen"));
  }

  static std::string Text(HWND h, int id) {
    char buf[1024] = {0};
    GetDlgItemText(h, id, buf, sizeof buf);
    return buf;
  }
  static bool Enabled(HWND h, int id) { return IsWindowEnabled(GetDlgItem(h, id)) != 0; }
  // The kinds listed, in order, and their status texts.
  static std::vector<int> Listed(CAmpfixDlg& d) {
    std::vector<int> k;
    for (int i = 0; i < d.m_tasks.count(); ++i) k.push_back(d.m_tasks(i)->kind);
    return k;
  }
  static std::vector<std::string> Statuses(CAmpfixDlg& d) {
    std::vector<std::string> s;
    for (int r = 1; r <= d.m_tasks.count(); ++r) s.push_back(d.m_listTbl.cellAsStr(r, 2, nullptr).str());
    return s;
  }
  // The page's "Add task" pressed.
  void AddTask(CAmpfixDlg& d, int kind) { Command(d.m_pages.Page(kind)->m_hWnd, IDC_ADD_TASK); }
  // Files in the folder of path, by name.
  static std::set<std::string> FolderOf(const std::string& path) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
      names.insert(e.path().filename().string());
    return names;
  }
};

}  // namespace ampfixtest
