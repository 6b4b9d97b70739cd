// The frame started over simulated ZID files for the errors and sensitivity pages.
#pragma once
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>

#include <foundation/Convert.h>
#include <platcore/profile.h>
#include <zid/AUVXHeader.h>

#include "skysim_fill_util.h"
#include "skysim_frame_util.h"

namespace skysimtest {

class ZidPageTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(Start());
  }
  // A filled file in a folder of its own, named after the folder.
  CString Zid(const char* name, std::vector<AMTlscItem> tlscs, int IFs = 2, double stop = 200, double step = 20) {
    const CString f = TempPath(name) + "/";
    std::filesystem::create_directories(f.GetString());
    return MakeFilledZID(f, std::move(tlscs), IFs, 4, {{0, stop, 1, 0}}, step);
  }
  // The header's integration time overwritten (the header starts at byte 16).
  static void SetTimeStep(const CString& path, double T) {
    std::fstream f(path.GetString(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(16 + offsetof(AUVXHeader, minTimeStep));
    f.write(reinterpret_cast<const char*>(&T), sizeof T);
  }
  void Restart() {
    HWND h = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE);
    ASSERT_FALSE(::IsWindow(h));
    frame = nullptr;
    ASSERT_TRUE(Start());
  }
  CString ProfileValue(const char* section, const char* key) {
    char buf[512] = "?";
    GetPrivateProfileString(section, key, "?", buf, sizeof buf, Profile());
    return buf;
  }
};

}  // namespace skysimtest
