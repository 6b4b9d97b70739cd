// The hand-off to the imager: the file's text, the first free number, the transmit against the imager's
// real main frame in this process (published on the test's runtime folder), and against none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CMainFrame.h"
#include "CSkymapApp.h"
#include "MultibandHandOff.h"
#include "MultibandUVPlaneDlg.h"
#include "dialog_util.h"
#include "uv/AIMfsHandOff.h"


namespace handoff_test {
using namespace mfstest;

namespace {

// Binary mode keeps each \r\n as it stands, so the tests can compare the hand-off byte for byte. A
// file that does not open reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Two files of three and two setups with some of them marked, and an empty program folder for the
// hand-off. The folder path ends with a separator because names are appended to it directly.
class MfsHandOff : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    folder = TempPath("program/");
    std::filesystem::create_directories(folder.str());
    std::filesystem::create_directories(TempPath("with blank").str());
    first = WriteSetups("with blank/first file.zid", 3, 5e9);
    second = WriteSetups("second.zid", 2, 6e9);
    paths.Add(CString(first.c_str()));
    paths.Add(CString(second.c_str()));
    // Bits count from 0: file one has its setups 1 and 3 marked, file two its setup 2, so the
    // hand-off lists 0, 2 and 1.
    ABitArray a(3), b(2);
    a(0, 1);
    a(2, 1);
    b(1, 1);
    selections.Add(a);
    selections.Add(b);
  }
  // The frame exists only in the test that creates it. It stops being the application's main
  // window before it is closed, and the pump handles what the close leaves in the queue before the
  // base class tears down.
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) {
      AfxGetApp()->m_pMainWnd = nullptr;
      frame->SendMessage(WM_CLOSE);
      Pump();
    }
    DialogTest::TearDown();
  }
  std::string HandOff(int n) { return (folder + "mfs_qel" + std::to_string(n).c_str() + ".dat").str(); }

  CString folder;
  std::string first, second;
  AObjArray<CString> paths;
  AObjArray<ABitArray> selections;
  CMainFrame* frame = nullptr;
};

TEST_F(MfsHandOff, TheFileListsEverySelectedSetupAndTakesTheFirstFreeNumber) {
  // The larger extent is passed second but written first. Each further line is a setup index from
  // 0, a tab and the path, in file order.
  const std::string expected = "2.5e+08\t1.5e+08\r\n0\t" + first + "\r\n2\t" + first + "\r\n1\t" + second + "\r\n";
  EXPECT_EQ(MfsHandOffText(paths, selections, 1.5e8, 2.5e8).str(), expected);

  { std::ofstream(HandOff(0)) << "taken"; }
  CString name;
  EXPECT_EQ(WriteMfsHandOff(folder, MfsHandOffText(paths, selections, 1.5e8, 2.5e8), name), 1);
  EXPECT_EQ(name.str(), HandOff(1));
  EXPECT_EQ(slurp(HandOff(1)), expected);
  EXPECT_EQ(slurp(HandOff(0)), "taken");

  // The imager's reader reads the same back, the path with its blanks.
  AIMfsHandOff back;
  // The fields come back in the order of the text, so extent1 is 2.5e8, the last argument of the
  // writer.
  ParseMfsHandOff(expected, back);
  EXPECT_EQ(back.extent1, 2.5e8);
  EXPECT_EQ(back.extent2, 1.5e8);
  ASSERT_EQ(back.paths.count(), 3);
  EXPECT_EQ(back.paths(0).str(), first);
  EXPECT_EQ(back.paths(2).str(), second);
  EXPECT_EQ(back.setups(0), 0);
  EXPECT_EQ(back.setups(1), 2);
  EXPECT_EQ(back.setups(2), 1);
  EXPECT_EQ(back.skipped, 0);

  // Number 0 was taken from the start and 1 was written above; 2 to 9 complete the ten. Each
  // temporary stream closes at the end of its statement, so the content is on disk before the
  // writer looks.
  for (int n = 2; n <= 9; ++n) std::ofstream(HandOff(n)) << "taken";
  EXPECT_EQ(WriteMfsHandOff(folder, "x", name), -1) << "all ten names in use";
  for (int n = 2; n <= 9; ++n) EXPECT_EQ(slurp(HandOff(n)), "taken");
  // The input files lie outside this folder, so only the hand-off files 0 to 9 may be counted.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(folder.str())) files += e.is_regular_file();
  EXPECT_EQ(files, 10) << "no scratch file left";
}

TEST_F(MfsHandOff, TheImagersFrameOpensTheFilesAndDeletesTheHandOff) {
  frame = CSkymapApp::CreateMainFrame(SW_SHOW);
  ASSERT_TRUE(frame);
  frame->SetHandOffFolder(folder);
  Pump();
  { std::ofstream(HandOff(0)) << "taken"; }
  // Counted after the pump, so that windows opened at the start are included. The same number is
  // then the index of the new child.
  const int before = frame->GetChildList().count();

  MultibandUVPlaneDlg dlg;
  dlg.handOffFolder = folder;
  AObjArray<AUVXFqTbl> tables;
  AArray<int> sources;
  dlg.SetParameters(paths, tables, selections, sources, 5e9, 6.1e9, 1.5e8, 2.5e8);
  // The handler must be in place before DoModal, which returns only after the handler has ended
  // the modal loop.
  OnNextDialog(IDD_UVPLANE, [&](HWND h) {
    Command(h, IDC_UVP_TRANSMIT);
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  EXPECT_EQ(dlg.lastHandOff.number, 1);
  EXPECT_EQ(dlg.lastHandOff.posted, 1);
  EXPECT_EQ(dlg.lastHandOff.started, 0);
  EXPECT_TRUE(ProgramStarts().empty());
  // The frame lives in this process and acts on the posted hand-off only while messages are
  // pumped. The three listed setups open a single child window.
  ASSERT_TRUE(PumpUntil([&] { return frame->GetChildList().count() == before + 1; }));
  CString title;
  frame->GetChildList()(before)->GetWindowText(title);
  EXPECT_EQ(title.str(), "From MFS");
  EXPECT_FALSE(std::filesystem::exists(HandOff(1))) << "the imager read and deleted it";
  EXPECT_TRUE(std::filesystem::exists(HandOff(0)));
}

TEST_F(MfsHandOff, WithoutAnImagerItIsStartedAndTheFileStaysWhenItNeverAppears) {
  Run([&](HWND h, CMultibandDlg& d) {
    Add(h, first);
    // Run set the temporary folder; this replaces it before the plane dialog opens, so that the
    // hand-off lands in the empty folder and gets number 0.
    d.programFolder = folder;
    OnNextDialog(IDD_UVPLANE, [&](HWND u) {
      auto* uv = dynamic_cast<MultibandUVPlaneDlg*>(CWnd::FromHandlePermanent(u));
      ASSERT_TRUE(uv);
      // No imager ever appears, so the transmit waits this out in full; the short time keeps the
      // test quick.
      uv->imagerWaitMs = 300;
      Command(u, IDC_UVP_TRANSMIT);
      EXPECT_EQ(uv->lastHandOff.number, 0);
      EXPECT_EQ(uv->lastHandOff.posted, 0);
      plat::EndModalLoop(u, IDCANCEL);
    });
    Command(h, IDC_UV_PLANE);
    ASSERT_EQ(ProgramStarts().size(), 1u);
    EXPECT_NE(ProgramStarts()[0].program.str().find("skymap"), std::string::npos);
    EXPECT_TRUE(ProgramStarts()[0].args.empty());
    EXPECT_EQ(text(h, IDC_STATUS), "Imager not found; hand-off file " + HandOff(0) + " kept.");
    EXPECT_TRUE(std::filesystem::exists(HandOff(0)));
  });
}

}  // namespace

}  // namespace handoff_test
