// The main dialog under test: simulated ZID files with a number of setups, the dialog run modally with a
// function inside it, and the texts of its controls.
#pragma once
#include <functional>
#include <string>

#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "CMultibandDlg.h"
#include "mfs_test_util.h"
#include "res/resource.h"

namespace mfstest {

inline std::string text(HWND h, int id) {
  char buf[2048] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

class DialogTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 120000;
  }

  // A file of one source with setups 1 .. setups, two IFs of two channels each; setup s starts at
  // freq0 + (s - 1) 100 MHz.
  std::string WriteSetups(const char* name, int setups, double freq0 = 5e9, int sources = 1) {
    zidsim::Observation o;
    o.IFs = 2;
    o.channels = 2;
    o.setups = setups;
    o.freq0 = freq0;
    o.runs.clear();
    for (int s = 1; s <= setups; ++s)
      for (int src = 1; src <= sources; ++src) o.runs.push_back({src, s, 40});
    const std::string path = TempPath(name).str();
    EXPECT_EQ(zidsim::writeZID(path, o), 1);
    return path;
  }

  void Add(HWND h, const std::string& path) {
    AnswerFileDialog(path.c_str());
    Command(h, IDC_ADD);
    Pump();
  }

  static CMultibandDlg& Dialog(HWND h) { return *dynamic_cast<CMultibandDlg*>(CWnd::FromHandlePermanent(h)); }

  // Runs a new dialog with fn inside; the dialog is closed with "Close" when fn leaves it open.
  void Run(const std::function<void(HWND, CMultibandDlg&)>& fn,
           const std::function<void(CMultibandDlg&)>& before = {}) {
    CMultibandDlg dlg;
    dlg.programFolder = TempFolder();
    if (before) before(dlg);
    bool ran = false;
    OnNextDialog(IDD_MULTIBAND_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(h, Dialog(h));
      Pump();
      if (IsWindow(h) && plat::IsInModalLoop(h)) Command(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
};

}  // namespace mfstest
