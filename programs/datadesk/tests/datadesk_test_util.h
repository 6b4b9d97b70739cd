// Helpers of the datadesk tests: small ZID files, window texts, and a fixture whose state file lives in the
// test's folder.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <plattest/GuiTest.h>

#include "clean_shots.h"

#include "app/AEditorState.h"
#include "zid_sim.h"

namespace ddtest {

inline CString Text(HWND h) {
  int n = ::GetWindowTextLength(h);
  std::vector<char> buf((size_t)n + 1);
  ::GetWindowText(h, buf.data(), n + 1);
  return CString(buf.data());
}

// The whole file's bytes.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of one source whose records come every 10 s from time 0; tweak changes records before they are stored.
inline int WriteZID(const std::string& path, int records,
                    std::function<void(int, AUVXGroup&, AUVXVisibility&)> tweak = nullptr, int channels = 1) {
  zidsim::Observation obs;
  obs.runs = {{1, 1, records}};
  obs.channels = channels;
  obs.tweak = std::move(tweak);
  return zidsim::writeZID(path, obs);
}

class EditorTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 60000;
    SetStateFileFolder(TempFolder());
  }
  void TearDown() override {
    SetStateFileFolder("");
    GuiTest::TearDown();
  }
  std::string Path(const char* name) const { return TempPath(name).str(); }
  // The frame goes without ending the test program: it is no main window when it goes, and a quit request
  // is dropped.
  template <class Frame>
  void CloseFrame(Frame*& frame, bool closeBox = false) {
    if (frame && ::IsWindow(frame->m_hWnd)) {
      AfxGetApp()->m_pMainWnd = nullptr;
      if (closeBox)
        frame->SendMessage(WM_CLOSE);
      else
        frame->DestroyWindow();
    }
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
    MSG m;
    while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    CWinApp::ReleaseDocTemplates();
  }
};

}  // namespace ddtest
