// The main dialog over simulated files: the file list and its refusals, the frequency-id table with its
// ranges, the checks before a run, and the settings across a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <foundation/AFile.h>
#include <platcore/CWinApp.h>

#include "dialog_util.h"


namespace dialog_test {
using namespace mfstest;

namespace {

std::vector<char> bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

class MultibandDialog : public DialogTest {};

TEST_F(MultibandDialog, ThreeFilesGiveOneRowPerSetupAndTheMarksSetTheRanges) {
  const std::string a = WriteSetups("a.zid", 2, 5e9), b = WriteSetups("b.zid", 1, 8e9), c = WriteSetups("c.zid", 3, 6e9);
  Run([&](HWND h, CMultibandDlg& d) {
    EXPECT_EQ(d.m_table.rows(), 0) << "no file, no rows";
    for (int id : {IDC_DELETE, IDC_RUN, IDC_UV_PLANE, IDC_CENTER, IDC_FQCENTER})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, id))) << id;
    EXPECT_EQ(text(h, IDC_WORK_FOLDER), "0") << "a fresh start";

    Add(h, a);
    EXPECT_EQ(text(h, IDC_WORK_FOLDER), TempFolder().str()) << "the folder of the first file";
    Add(h, b);
    Add(h, c);
    for (int id : {IDC_DELETE, IDC_RUN, IDC_UV_PLANE, IDC_CENTER, IDC_FQCENTER})
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, id))) << id;
    ASSERT_EQ(d.m_table.rows(), 6);
    const char* rows[] = {"File 1,  Fq. ID 1", "File 1,  Fq. ID 2", "File 2,  Fq. ID 1",
                          "File 3,  Fq. ID 1", "File 3,  Fq. ID 2", "File 3,  Fq. ID 3"};
    for (int r = 1; r <= 6; ++r) {
      int marked = 0;
      EXPECT_EQ(d.m_table.cellAsStr(r, 1, &marked).str(), rows[r - 1]);
      EXPECT_EQ(marked, 1);
    }
    // Six setups of two IFs; the IFs start 16 MHz apart.
    EXPECT_EQ(text(h, IDC_FREQ_COUNT), "12");
    EXPECT_EQ(text(h, IDC_FREQ_MIN), "5000");
    EXPECT_EQ(text(h, IDC_FREQ_MAX), "8016");
    const double uAll = d.uExtent;

    // File 2 (the highest frequencies) unmarked: it leaves the range and the extents.
    d.m_table.changeCell(3, 1);
    EXPECT_EQ(text(h, IDC_FREQ_COUNT), "10");
    EXPECT_EQ(text(h, IDC_FREQ_MAX), "6216");
    EXPECT_EQ(d.selections(1)(0), 0);
    d.m_table.changeCell(3, 1);
    EXPECT_EQ(text(h, IDC_FREQ_MAX), "8016");
    // File 3 (the widest coverage) unmarked: the extents shrink.
    for (int r : {4, 5, 6}) d.m_table.changeCell(r, 1);
    EXPECT_EQ(text(h, IDC_FREQ_COUNT), "6");
    EXPECT_LT(d.uExtent, uAll);
    for (int r : {4, 5, 6}) d.m_table.changeCell(r, 1);
    EXPECT_EQ(d.uExtent, uAll);

    // "Browse..." ends the chosen folder with a separator; "Make par..." edits the parameters of the first
    // file in the imaging engine's sheet.
    AnswerFolderDialog(TempPath("out").str().c_str());
    Command(h, IDC_BROWSE);
    EXPECT_EQ(FolderDialogs().back().title.str(), "Select work folder");
    EXPECT_EQ(text(h, IDC_WORK_FOLDER), TempPath("out/").str());
    EXPECT_EQ(d.workFolder.str(), TempPath("out/").str());
    bool sheet = false;
    OnNextDialog("Make map parameters", [&](HWND s) {
      sheet = true;
      EXPECT_EQ(d.params.srcID, 1);
      EXPECT_GE(d.params.ovrX, 1) << "the oversampling comes from the extents";
      plat::EndModalLoop(s, IDCANCEL);
    });
    Command(h, IDC_MAKE_PAR);
    EXPECT_TRUE(sheet);

    // "Center": the middle, down to a whole kHz.
    Command(h, IDC_CENTER);
    EXPECT_EQ(text(h, IDC_FQCENTER), "6508");

    // Delete takes the selected file from every array and the table.
    d.m_list.SetCurSel(0);
    Command(h, IDC_DELETE);
    Command(h, IDC_DELETE);
    ASSERT_EQ(d.paths.count(), 1);
    EXPECT_EQ(d.paths(0).str(), c);
    EXPECT_EQ(d.m_table.rows(), 3);
    EXPECT_EQ(d.m_table.cellAsStr(1, 1, nullptr).str(), "File 1,  Fq. ID 1");
    Command(h, IDC_DELETE);
    EXPECT_EQ(d.m_table.rows(), 0);
    EXPECT_EQ(d.params.uMax, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_RUN)));

    // One file with one setup: its only row cannot be unmarked.
    Add(h, b);
    ASSERT_EQ(d.m_table.rows(), 1);
    d.m_table.changeCell(1, 1);
    EXPECT_EQ(d.selections(0)(0), 1);
    EXPECT_EQ(text(h, IDC_FREQ_COUNT), "2");
  });
}

TEST_F(MultibandDialog, FilesWithoutExactlyOneSourceAreRefused) {
  const std::string two = WriteSetups("two.zid", 1, 5e9, 2);
  const std::string none = TempPath("none.zid").str();
  zidsim::Observation o;
  o.runs.clear();
  ASSERT_EQ(zidsim::writeZID(none, o), 1);
  Run([&](HWND h, CMultibandDlg& d) {
    for (const std::string& p : {two, none}) {
      ExpectBox(IDOK, "Sorry. Source must be 1 (one).");
      Add(h, p);
    }
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(d.paths.count(), 0);
    Add(h, TempPath("missing.zid").str());
    EXPECT_EQ(d.paths.count(), 0) << "a file that does not open is passed over silently";
  });
}

TEST_F(MultibandDialog, RunChecksTheOrderAgainstTheSelectedFrequencies) {
  const std::string a = WriteSetups("a.zid", 2, 5e9);
  Run([&](HWND h, CMultibandDlg& d) {
    Add(h, a);
    SetText(GetDlgItem(h, IDC_FQCENTER), "5050");
    struct Case {
      const char* order;
      const char* box;
    } cases[] = {{"0", "between 1 and 4"}, {"5", "between 1 and 4"}, {"x", "Please enter an integer."}};
    for (const Case& c : cases) {
      SetText(GetDlgItem(h, IDC_ORDER), c.order);
      ExpectBox(IDOK, c.box);
      Command(h, IDC_RUN);
      Pump();
    }
    // The reference frequency must lie within the selection.
    SetText(GetDlgItem(h, IDC_ORDER), "2");
    SetText(GetDlgItem(h, IDC_FQCENTER), "9000");
    ExpectBox(IDOK, "between 5000 and 5116");
    Command(h, IDC_RUN);
    // Nothing marked: no range with an empty bound, one plain message.
    d.m_table.changeCell(1, 1);
    d.m_table.changeCell(2, 1);
    EXPECT_EQ(text(h, IDC_FREQ_COUNT), "0");
    EXPECT_EQ(text(h, IDC_FREQ_MIN), "");
    ExpectBox(IDOK, "No frequency selected.");
    Command(h, IDC_RUN);
    ASSERT_EQ(Boxes().size(), 5u);
    EXPECT_EQ(Boxes().back().text.str(), "No frequency selected.");
    EXPECT_FALSE(std::filesystem::exists(TempPath("MFS^dm0.exm").str()));
  });
}

TEST_F(MultibandDialog, SettingsComeBackOnlyWhenEveryFileReopens) {
  const std::string a = WriteSetups("a.zid", 2, 5e9), b = WriteSetups("b.zid", 3, 6e9);
  Run([&](HWND h, CMultibandDlg& d) {
    Add(h, a);
    Add(h, b);
    d.m_table.changeCell(4, 1);  // file 2, setup 2
    d.params.mapNX = d.params.mapNY = 64;
    SetText(GetDlgItem(h, IDC_ITER), "321");
    SetText(GetDlgItem(h, IDC_PREFIX), "Next");
    SetDlgItemText(h, IDC_GAIN, "0.25");
    CheckDlgButton(h, IDC_VARGAIN, 1);
    Command(h, IDCANCEL);
  });
  const std::vector<char> bin = bytes(TempPath("MULTIBAND.bin").str());
  ASSERT_GT(bin.size(), (size_t)ABMakeParameters::kStoredSize + 4);
  int32_t n = 0;
  std::memcpy(&n, bin.data(), 4);
  EXPECT_EQ(n, 2);
  // Two selections of 2 and 3 bits (a count and one byte each), then the make-parameter record.
  EXPECT_EQ(bin.size(), 4u + 2 * 5 + ABMakeParameters::kStoredSize);
  EXPECT_EQ(bin[4 + 4], 0x3);
  EXPECT_EQ(bin[4 + 5 + 4], 0x5);
  CWinApp* app = AfxGetApp();
  EXPECT_EQ(app->GetProfileInt("MULTIBAND-FILES", "NUVX", 0), 2u);
  EXPECT_EQ(app->GetProfileString("MULTIBAND-FILES", "ZID1", "").str(), b);
  EXPECT_EQ(app->GetProfileString("MULTIBAND-FILES", "GAIN", "").str(), "0.25");

  Run([&](HWND h, CMultibandDlg& d) {
    ASSERT_EQ(d.paths.count(), 2);
    EXPECT_EQ(d.selections(1)(1), 0) << "the mark came back";
    EXPECT_EQ(d.params.mapNX, 64);
    EXPECT_EQ(text(h, IDC_ITER), "321");
    EXPECT_EQ(text(h, IDC_PREFIX), "Next");
    EXPECT_TRUE(IsDlgButtonChecked(h, IDC_VARGAIN));
    EXPECT_EQ(text(h, IDC_FREQ_COUNT), "8");
  });

  // A file cut inside the second mark: the first mark and nothing else comes back.
  {
    std::ofstream cut(TempPath("MULTIBAND.bin").str(), std::ios::binary | std::ios::trunc);
    cut.write(bin.data(), 4 + 5 + 3);
  }
  Run([&](HWND, CMultibandDlg& d) {
    ASSERT_EQ(d.paths.count(), 2);
    EXPECT_EQ(d.selections(0)(0), 1);
    EXPECT_EQ(d.selections(1)(1), 1) << "the cut mark is not taken";
    EXPECT_EQ(d.params.mapNX, 256);
  });

  std::filesystem::remove(a);
  Run([&](HWND, CMultibandDlg& d) {
    ASSERT_EQ(d.paths.count(), 1);
    EXPECT_EQ(d.selections(0)(1), 1) << "a file missing: the marks are not read";
    EXPECT_EQ(d.params.mapNX, 256);
  });
}

}  // namespace

}  // namespace dialog_test
