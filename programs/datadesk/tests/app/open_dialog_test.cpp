// The Open dialog: the derived output, one file under two names, replacing an existing output, and the copy
// through a scratch file, cancelled at any moment.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AOpenDlg.h"
#include "datadesk_test_util.h"
#include "work_cancel_util.h"
#include "../../../../basecore/tests/write_faults.h"

namespace app_open_dialog_test {

namespace {

using ddtest::Text;

class OpenDialogTest : public ddtest::EditorTest {
protected:
  int Files() const {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(TempFolder().str())) n += e.is_regular_file();
    return n;
  }
};

}  // namespace

TEST_F(OpenDialogTest, OneFileUnderTwoNamesIsEditedAsTheSource) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 40), 1);
  const std::string before = readAll(x);
  std::string folder = TempFolder().str();
  std::string dotted = folder + "./x.zid";
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    EXPECT_EQ(Text(FindById(dlg, IDC_SOURCE_PATH)).str(), x);
    EXPECT_EQ(Text(FindById(dlg, IDC_OUTPUT_PATH)).str(), folder + "x_00.ZID");
    SetText(FindById(dlg, IDC_OUTPUT_PATH), dotted.c_str());
    Command(dlg, IDOK);
  });
  AOpenDlg dlg;
  dlg.sourcePath = x.c_str();
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.outputPath.str(), x) << "the source itself";
  EXPECT_TRUE(readAll(x) == before);
  EXPECT_EQ(Files(), 1) << "nothing was copied";
}

TEST_F(OpenDialogTest, AnExistingOutputIsReplacedOnlyAfterYes) {
  std::string x = Path("x.zid"), out = Path("x_00.ZID");
  ASSERT_EQ(ddtest::WriteZID(x, 40), 1);
  writeAll(out, "keep me");
  ExpectBox(IDNO, ("Replace " + out + "?").c_str());
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    Command(dlg, IDOK);
    EXPECT_TRUE(::IsWindow(dlg)) << "No keeps the dialog open";
    EXPECT_EQ(readAll(out), "keep me");
    ExpectBox(IDYES, "Replace ");
    Command(dlg, IDOK);
  });
  AOpenDlg dlg;
  dlg.sourcePath = x.c_str();
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(readAll(out) == readAll(x));
  EXPECT_EQ(Files(), 2) << "no scratch file stays";
}

TEST_F(OpenDialogTest, AsSourceOpensTheSourceWithoutACopy) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 10), 1);
  OnNextDialog(IDD_OPEN, [&](HWND dlg) { Command(dlg, IDC_AS_SOURCE); });
  AOpenDlg dlg;
  dlg.sourcePath = x.c_str();
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.outputPath.str(), x);
  EXPECT_EQ(Files(), 1);
}

// A stop before a piece and a failing destination leave no destination and no scratch file.
TEST_F(OpenDialogTest, AStoppedOrFailedCopyLeavesNoDestination) {
  std::string x = Path("big.zid");
  writeAll(x, std::string(9 << 20, 'v'));
  ACopyDlg copy;
  copy.source = x.c_str();
  copy.destination = TempPath("copy.ZID");
  copy.stopFlag = 1;
  EXPECT_EQ(CopyFileWithProgress(copy), 0);
  EXPECT_FALSE(std::filesystem::exists(copy.destination.str()));
  EXPECT_EQ(Files(), 1);

  copy.stopFlag = 0;
  copy.destination = TempPath("no-such-folder/copy.ZID");
  ExpectBox(IDOK, ("Can`t write file: " + copy.destination.str() + " (No such file or directory)").c_str());
  EXPECT_EQ(CopyFileWithProgress(copy), 0);
  copy.source = TempPath("missing.zid");
  ExpectBox(IDOK, "Can`t open file: ");
  EXPECT_EQ(CopyFileWithProgress(copy), 0);

  copy.source = x.c_str();
  copy.destination = TempPath("copy.ZID");
  EXPECT_EQ(CopyFileWithProgress(copy), 1);
  EXPECT_TRUE(readAll(copy.destination.str()) == readAll(x));
  EXPECT_EQ(Files(), 2);
}

// Each write fault of the copy: told once with the destination and the system's reason, the old destination
// byte for byte and no scratch file left.
TEST_F(OpenDialogTest, AFailedWriteOfTheCopyIsToldOnce) {
  std::string x = Path("big.zid");
  writeAll(x, std::string(13 << 20, 'v'));  // four pieces: the disk can fill at the fourth
  ACopyDlg copy;
  copy.source = x.c_str();
  copy.destination = TempPath("copy.ZID");
  writeAll(copy.destination.str(), "old");
  for (const writefaults::Fault& f : writefaults::kFaults) {
    SCOPED_TRACE(f.name);
    const size_t before = Boxes().size();
    ExpectBox(IDOK, writefaults::Message(copy.destination.str(), f).c_str());
    {
      writefaults::Armed fault(f);
      EXPECT_EQ(CopyFileWithProgress(copy), 0);
    }
    ASSERT_EQ(Boxes().size(), before + 1);
    EXPECT_EQ(readAll(copy.destination.str()), "old");
    EXPECT_EQ(Files(), 2);
    writefaults::Row("datadesk", f, Boxes().back().text.str());
  }
}

// Cancel in the copy dialog: the Open dialog stays open and no destination is left.
TEST_F(OpenDialogTest, CancelDuringTheCopyKeepsTheOpenDialog) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 4000), 1);
  std::string out = Path("x_00.ZID");
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    OnNextDialog(IDD_COPY, [&](HWND copy) {
      KeepCleanShot(*this, copy, "datadesk-copy");
      Command(copy, IDCANCEL);
    });
    Command(dlg, IDOK);
    EXPECT_TRUE(::IsWindow(dlg));
    EXPECT_FALSE(std::filesystem::exists(out));
    Command(dlg, IDCANCEL);
  });
  AOpenDlg dlg;
  dlg.sourcePath = x.c_str();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(Files(), 1);
}

// Cancel 0, 30, 99 and 101 ms after the copy dialog opens (before its worker starts and just after): the copy
// ends with IDCANCEL, the Open dialog stays and the old output is as it was.
TEST_F(OpenDialogTest, ACancelFromTheFirstMillisecondKeepsTheOldOutput) {
  std::string x = Path("x.zid"), out = Path("x_00.ZID");
  ASSERT_EQ(ddtest::WriteZID(x, 400), 1);
  writeAll(out, "old");
  for (int ms : worktest::kCancelTimes) {
    SCOPED_TRACE(testing::Message() << ms << " ms");
    ExpectBox(IDYES, "Replace ");
    worktest::CancelAt press(ms);
    OnNextDialog(IDD_OPEN, [&](HWND dlg) {
      Command(dlg, IDOK);
      EXPECT_TRUE(::IsWindow(dlg));
      Command(dlg, IDCANCEL);
    });
    AOpenDlg dlg;
    dlg.sourcePath = x.c_str();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(press.Pressed());
    EXPECT_EQ(press.codes, std::vector<INT_PTR>{IDCANCEL});
    EXPECT_EQ(readAll(out), "old");
    EXPECT_EQ(Files(), 2);
  }
}

// A file that is not ZID (a text under a ZID name): named as the user gave it, and nothing is copied.
TEST_F(OpenDialogTest, ASourceThatIsNotZIDIsNamedAndNotCopied) {
  std::string x = Path("notes.zid");
  writeAll(x, "observing notes, not visibilities\n");
  OnNextDialog(IDD_OPEN, [&](HWND dlg) {
    ExpectBox(IDOK, ("Can`t open file: " + x).c_str());
    Command(dlg, IDOK);
    EXPECT_TRUE(::IsWindow(dlg)) << "another source can be chosen";
    EXPECT_EQ(Boxes().size(), 1u);
    Command(dlg, IDCANCEL);
  });
  AOpenDlg dlg;
  dlg.sourcePath = x.c_str();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(Path("notes_00.ZID")));
  EXPECT_EQ(Files(), 1);
}

}  // namespace app_open_dialog_test
