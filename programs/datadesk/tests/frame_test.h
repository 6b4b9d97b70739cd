// A fixture that starts the program's frame and opens a file in it; the frame goes in TearDown.
#pragma once
#include <string>

#include <platcore/paths.h>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "datadesk_test_util.h"

namespace ddtest {

class FrameTest : public EditorTest {
protected:
  void TearDown() override {
    CloseFrame(frame);
    EditorTest::TearDown();
  }
  // Starts the frame as with no arguments, with the file open for editing.
  void Open(const std::string& file) {
    const char* argv[] = {"datadesk"};
    plat::SetCommandLine(1, argv);
    frame = CDatadeskApp::Start(*AfxGetApp());
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->OpenEditedFile(file.c_str()), 1);
  }
  CMainFrame* frame = nullptr;
};

}  // namespace ddtest
