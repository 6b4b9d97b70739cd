/*
 * Checks the file and folder dialog functions without showing a window. A UiScript object is given
 * the answers first, the function under test then takes the next one, and afterwards the script's
 * record of calls shows what the dialog was asked for. The path argument goes both ways: it
 * supplies the initial file and receives the choice, but must stay as it was after a cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platcore/UiScript.h>

#include "foundation/FileDialog.h"

namespace foundation_file_dialog_test {

namespace {

// The "|" separated pairs of a filter text, up to the "||" that ends it.
std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& f) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t pos = 0;
  // An empty label marks the end: in "A|a||" the first pair ends at index 3, and the bar found at
  // index 4 stops the loop.
  while (pos < f.size() && f[pos] != '|') {
    size_t a = f.find('|', pos);
    // Without this test a missing first bar would make a + 1 wrap to 0, and the search would start
    // again from the front.
    size_t b = a == std::string::npos ? a : f.find('|', a + 1);
    // A label without a closed pattern is dropped, so a malformed filter shows up as a pair too
    // few.
    if (b == std::string::npos) break;
    pairs.emplace_back(f.substr(pos, a - pos), f.substr(a + 1, b - a - 1));
    pos = b + 1;
  }
  return pairs;
}

}  // namespace

TEST(FileDialog, ReturnsTheScriptedPathWithTheCallersFiltersAndAllFiles) {
  plat::UiScript script;
  script.answerFileDialogs({"/data/obs/run1.zid"});
  CString path = "start.zid";
  ASSERT_TRUE(fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open ZID file", true, "zid", 4100));
  EXPECT_STREQ(path, "/data/obs/run1.zid");

  auto calls = script.fileDialogs();
  ASSERT_EQ(calls.size(), 1u);
  const plat::FileDialogCall& c = calls[0];
  EXPECT_TRUE(c.open);
  EXPECT_STREQ(c.title, "Open ZID file");
  EXPECT_STREQ(c.defaultExt, "zid");
  EXPECT_STREQ(c.initialPath, "start.zid");
  // The flags must reach the dialog unchanged.
  EXPECT_EQ(c.flags, 4100u);
  EXPECT_EQ(c.owner, nullptr);
  // The caller's filter has neither the all-files pair nor the closing bars; the function adds
  // both.
  auto pairs = filterPairs(c.filter.str());
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(std::string("ZID files (*.ZID)"), std::string("*.zid")));
  EXPECT_EQ(pairs[1], std::make_pair(std::string("All files (*.*)"), std::string("*.*")));
  // filterPairs would give the same pairs for a filter ending in a single bar, so the double one
  // is checked separately.
  EXPECT_EQ(c.filter.Right(2), CString("||"));
}

TEST(FileDialog, CancelKeepsThePathAndShortTitlesGiveTheDefault) {
  plat::UiScript script;
  // An empty answer stands for a cancelled dialog.
  script.answerFileDialogs({""});
  CString path = "keep.png";
  EXPECT_FALSE(fnFileDialog1(path, "PNG files (*.PNG)|*.png", "S", false, "png", 0));
  EXPECT_STREQ(path, "keep.png");
  auto calls = script.fileDialogs();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].open);
  EXPECT_TRUE(calls[0].title.IsEmpty());  // one character: the dialog's own title

  // no filter of the caller: all files alone
  script.answerFileDialogs({"/tmp/x"});
  EXPECT_TRUE(fnFileDialog1(path, "", "", true, "", 0));
  // The record keeps both calls of this test, so the second one is at index 1.
  EXPECT_EQ(filterPairs(script.fileDialogs()[1].filter.str()).size(), 1u);
}

// No UiScript exists in this test; the call has to come back as a cancel instead of waiting for a
// user.
TEST(FileDialog, HeadlessWithoutScriptIsCancelled) {
  CString path = "a";
  EXPECT_FALSE(fnFileDialog1(path, "ZID files (*.ZID)|*.zid", "Open", true, "zid", 0));
  EXPECT_STREQ(path, "a");
}

TEST(FolderDialog, ChosenFolderAndStartFolderGoThroughTheHook) {
  plat::UiScript script;
  // Answers are used up in order: the first call gets the folder, the second the cancel.
  script.answerFolderDialogs({"/data/work", ""});
  CString path = "old";
  ASSERT_TRUE(BrowseForFolder(nullptr, path, "/data", "Work folder"));
  EXPECT_STREQ(path, "/data/work");
  EXPECT_FALSE(BrowseForFolder(nullptr, path, "", "Work folder"));
  EXPECT_STREQ(path, "/data/work");
  auto calls = script.folderDialogs();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(calls[0].startFolder, "/data");
  EXPECT_STREQ(calls[0].title, "Work folder");
  EXPECT_TRUE(calls[1].startFolder.IsEmpty());
}

}  // namespace foundation_file_dialog_test
