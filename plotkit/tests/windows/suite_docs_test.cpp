/*
 * Checks how the README is found and how the Help menu adapts to it. A temporary install tree
 * leads from the programs' folder to the documentation folder, first without and then with a
 * README. Real menus are then fitted for an empty and a given path, and opening without a README
 * must start no program.
 */
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <platcore/UiScript.h>
#include <platcore/paths.h>
#include <platgui/CMenu.h>

#include "windows/SuiteDocs.h"

namespace windows_suite_docs_test {

namespace {

namespace fs = std::filesystem;

// An installed tree: the programs' folder and, when asked, the README in the prefix's documentation folder.
TEST(SuiteDocs, TheReadmeIsFoundFromTheProgramsFolderOnlyWhenInstalled) {
  // The process id keeps test runs side by side out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("suite_docs_" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path programs = root / "prefix" / "lib" / "vlbisuite";
  fs::create_directories(programs);
  const CString folder = (programs.string() + "/").c_str();
  const CString docs = suitedocs::DocFolderFrom(folder);
  EXPECT_EQ(docs.Find(".."), -1) << docs;
  // The documentation folder must start with the prefix and a slash, so "share" begins one past
  // the length of the prefix.
  EXPECT_EQ(docs.Find("share/doc/"), (int)(root / "prefix").string().size() + 1) << docs;  // in the prefix
  EXPECT_TRUE(suitedocs::ReadmeFrom(folder).IsEmpty());
  // Up to here the folder did not exist, which is why the lookup above came back empty.
  fs::create_directories(docs.str());
  std::ofstream(docs.str() + "README.md") << "# suite\n";
  EXPECT_EQ(suitedocs::ReadmeFrom(folder), docs + "README.md");
  fs::remove_all(root);
  // The build's programs have none beside them.
  EXPECT_TRUE(suitedocs::Readme().IsEmpty());
}

TEST(SuiteDocs, TheHelpItemIsRemovedWithoutAReadmeAndOpensIt) {
  const UINT kWeb = 4711, kAbout = 4712;
  for (const char* readme : {"", "/usr/share/doc/vlbisuite/README.md"}) {
    CMenu bar, help;
    ASSERT_TRUE(bar.CreateMenu() && help.CreatePopupMenu());
    help.AppendMenu(MF_STRING, kWeb, "Qel on the Web");
    help.AppendMenu(MF_STRING, kAbout, "About");
    // The bar owns the popup from here on, so it is detached; otherwise the destructor of help
    // would destroy it too.
    bar.AppendMenu(MF_POPUP, (UINT_PTR)help.Detach(), "Help");
    suitedocs::FitHelpItem(bar.m_hMenu, kWeb, readme);
    CMenu* popup = bar.GetSubMenu(0);
    ASSERT_TRUE(popup);
    // An empty path removes the web item and leaves About alone; any other path keeps both.
    EXPECT_EQ(popup->GetMenuItemCount(), *readme ? 2u : 1u) << readme;
    EXPECT_EQ(popup->GetMenuItemID(popup->GetMenuItemCount() - 1), kAbout);
  }
  plat::UiScript ui;
  EXPECT_FALSE(suitedocs::OpenReadme());  // none for the build's programs: nothing is started
  EXPECT_TRUE(ui.programStarts().empty());
}

}  // namespace

}  // namespace windows_suite_docs_test
