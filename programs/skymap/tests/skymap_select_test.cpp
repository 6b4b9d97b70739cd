// The current ZID file, source and frequency selector, the work folder, and the two list dialogs.
#include <filesystem>
#include <fstream>

#include <platgui/CListBox.h>

#include "skymap_test_util.h"

namespace skymap_select_test {

using namespace skymaptest;

namespace {

// Tests the state the main frame keeps about the current ZID file, source, frequency selector and
// work folder, and the combos that show it. Choosing a file refills the sources, and choosing a
// source refills the selectors, so a change higher up resets what lies below. The list dialogs
// edit a copy of the file or folder list, and the frame takes it over only on OK. It then has to
// find a new current entry if the old one is gone.
class SelectTest : public SkymapTest {};

TEST_F(SelectTest, AFileChosenTwiceIsListedOnceWithItsSourcesAndSelectors) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string path = WriteFixture();
  ASSERT_EQ(f->SelectZIDFile(path.c_str()), 1);
  // Choosing the file again still succeeds, but must not add a second entry.
  ASSERT_EQ(f->SelectZIDFile(path.c_str()), 1);
  EXPECT_EQ(f->ZIDFiles().size(), 1u);
  EXPECT_EQ(f->ZIDCombo().GetCount(), 1);
  EXPECT_EQ(ComboText(f->ZIDCombo(), 0), path);
  EXPECT_EQ(f->ZIDCombo().GetCurSel(), 0);

  ASSERT_EQ(f->SourceCombo().GetCount(), 2);
  EXPECT_EQ(ComboText(f->SourceCombo(), 0), "3C345") << "trailing blanks dropped";
  EXPECT_EQ(ComboText(f->SourceCombo(), 1), "SRC-2");
  EXPECT_EQ(f->CurrentSourceID(), 1);
  ASSERT_EQ(f->FreqSelCombo().GetCount(), 2);
  EXPECT_EQ(ComboText(f->FreqSelCombo(), 0), "Fq. Sel. 1");
  EXPECT_EQ(ComboText(f->FreqSelCombo(), 1), "Fq. Sel. 2");
  EXPECT_EQ(TitleOf(f), "3C345 - QelImage");

  // the second selector, then the second source: the selector goes back to entry 0
  Select(f->FreqSelCombo().m_hWnd, 1);
  EXPECT_EQ(f->CurrentFreqSelIndex(), 1);
  EXPECT_EQ(f->CurrentFreqSelID(), 2);
  Select(f->SourceCombo().m_hWnd, 1);
  EXPECT_EQ(f->CurrentSourceIndex(), 1);
  EXPECT_EQ(f->CurrentSourceID(), 2);
  EXPECT_EQ(f->CurrentFreqSelIndex(), 0);
  EXPECT_EQ(f->FreqSelCombo().GetCurSel(), 0);
  ASSERT_EQ(f->FreqSelCombo().GetCount(), 1);
  // The second source has only selector 2, so entry 0 now stands for ID 2. The index in the combo
  // and the ID in the file must not be mixed up.
  EXPECT_EQ(ComboText(f->FreqSelCombo(), 0), "Fq. Sel. 2");
  EXPECT_EQ(TitleOf(f), "SRC-2 - QelImage");
}

TEST_F(SelectTest, ANewFileGoesToTheTopAndAnOldOneIsChosenInItsPlace) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string a = WriteFixture("a.zid"), b = WriteFixture("b.zid");
  f->SelectZIDFile(a.c_str());
  f->SelectZIDFile(b.c_str());
  EXPECT_EQ(ComboText(f->ZIDCombo(), 0), b);
  EXPECT_EQ(ComboText(f->ZIDCombo(), 1), a);
  // The combo shows the newest file first, so entry 1 is a. Choosing it must not move it to the
  // top.
  Select(f->ZIDCombo().m_hWnd, 1);  // the combo chooses the older file again
  EXPECT_EQ(f->CurrentZID().str(), a);
  EXPECT_EQ(f->ZIDFiles().size(), 2u);
  EXPECT_EQ(f->ZIDCombo().GetCurSel(), 1);
}

TEST_F(SelectTest, AFileThatDoesNotOpenChangesNothing) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string good = WriteFixture();
  f->SelectZIDFile(good.c_str());
  const std::string bad = TempPath("no.zid").str();
  std::ofstream(bad) << "not a ZID file";
  ExpectBox(IDOK, ("Can`t open file: " + bad).c_str());
  // The file exists but is not a ZID file. The checks after this make sure that the file, its
  // sources and the title of the earlier choice all remain.
  EXPECT_EQ(f->SelectZIDFile(bad.c_str()), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.str(), "Can`t open file: " + bad);
  EXPECT_EQ(f->CurrentZID().str(), good);
  EXPECT_EQ(f->ZIDFiles().size(), 1u);
  EXPECT_EQ(f->SourceCombo().GetCount(), 2);
  EXPECT_EQ(TitleOf(f), "3C345 - QelImage");
}

TEST_F(SelectTest, WorkFoldersAreListedOnceAndTheirPrefixEndsWithASeparator) {
  // With no folder chosen the prefix is empty, not a lone separator, so a name put after it stays
  // relative.
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->WorkFolderPrefix().str(), "");
  f->SelectWorkFolder("/data/a");
  f->SelectWorkFolder("/data/b/");
  f->SelectWorkFolder("/data/a");
  EXPECT_EQ(f->WorkFolders().size(), 2u);
  EXPECT_EQ(f->CurrentWorkFolder().str(), "/data/a");
  // The separator is added only where it is missing: /data/a gains one, while /data/b/ below keeps
  // its single one.
  EXPECT_EQ(f->WorkFolderPrefix().str(), "/data/a/");
  EXPECT_EQ(ComboText(f->DirCombo(), 0), "/data/b/");
  // The combo shows the newest folder first, and choosing /data/a again left it in its place at
  // entry 1.
  EXPECT_EQ(f->DirCombo().GetCurSel(), 1);
  f->SelectWorkFolder("/data/b/");
  EXPECT_EQ(f->WorkFolderPrefix().str(), "/data/b/");
}

// Folders: "a" and "c" hold a file, "b" does not exist.
class ListDialogTest : public SkymapTest {
protected:
  // Returns the path in either case; with make false nothing is created, which gives the tests a
  // folder that is listed but missing.
  std::string Folder(const char* name, bool make) {
    std::string p = TempPath(name).str();
    if (make) {
      std::filesystem::create_directories(p);
      std::ofstream(p + "/x.exm") << "x";
    }
    return p;
  }
  void Lists(CMainFrame* f) {
    a = Folder("a", true), b = Folder("b", false), c = Folder("c", true);
    // The order matters: c is chosen last and so is the current folder, and a is the oldest. The
    // missing b is accepted as well, since choosing a folder does not check that it exists.
    for (const std::string& d : {a, b, c}) f->SelectWorkFolder(d.c_str());
  }
  // Selects list entries as a person does with the mouse.
  static void Mark(HWND dlg, std::initializer_list<int> entries) {
    HWND list = FindById(dlg, IDC_LIST);
    for (int i : entries) ::SendMessage(list, LB_SETSEL, TRUE, i);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDC_LIST, LBN_SELCHANGE), (LPARAM)list);
  }
  static std::vector<std::string> Listed(HWND dlg) {
    HWND list = FindById(dlg, IDC_LIST);
    std::vector<std::string> out;
    int n = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
      // LB_GETTEXT is not told the size of the buffer, so an entry with its closing null has to
      // fit in 1024 bytes.
      char buf[1024] = {0};
      ::SendMessage(list, LB_GETTEXT, i, (LPARAM)buf);
      out.push_back(buf);
    }
    return out;
  }
  std::string a, b, c;
};

TEST_F(ListDialogTest, CheckExistRemovesTheMissingFolders) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  Lists(f);
  OnNextDialog(IDD_LIST_EDIT, [&](HWND dlg) {
    EXPECT_EQ(TitleOf(CWnd::FromHandle(dlg)), "Edit work folders list");
    // The dialog lists the oldest entry first, the reverse of the combo.
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{a, b, c}));
    EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, IDC_DELETE))) << "nothing selected";
    Command(dlg, IDC_CHECK_EXIST);
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{a, c}));
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_EDIT_DIR_LIST);
  // The frame's list is compared after OK, when the edited copy has been taken over.
  EXPECT_EQ(f->WorkFolders(), (std::vector<CString>{a.c_str(), c.c_str()}));
  EXPECT_EQ(f->DirCombo().GetCount(), 2);
  EXPECT_EQ(f->CurrentWorkFolder().str(), c) << "the current folder is still listed";
  EXPECT_EQ(ComboText(f->DirCombo(), f->DirCombo().GetCurSel()), c);
}

TEST_F(ListDialogTest, DeletingTheCurrentFolderMakesTheOldestCurrent) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  Lists(f);
  OnNextDialog(IDD_LIST_EDIT, [&](HWND dlg) {
    // Entry 2 is c, the current folder, so the frame has to choose another one once the dialog
    // closes.
    Mark(dlg, {2});
    EXPECT_TRUE(::IsWindowEnabled(FindById(dlg, IDC_DELETE)));
    Command(dlg, IDC_DELETE);
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{a, b}));
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_EDIT_DIR_LIST);
  // The choice falls on the first of the list, even though b was used more recently.
  EXPECT_EQ(f->CurrentWorkFolder().str(), a);
  EXPECT_EQ(ComboText(f->DirCombo(), f->DirCombo().GetCurSel()), a);
}

TEST_F(ListDialogTest, DeleteAllLeavesNoWorkFolderAndCancelKeepsTheList) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  Lists(f);
  OnNextDialog(IDD_LIST_EDIT, [&](HWND dlg) {
    Command(dlg, IDC_DELETE_ALL);
    EXPECT_TRUE(Listed(dlg).empty());
    // With the list empty there is nothing left to delete or check, so both buttons must be
    // disabled.
    EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, IDC_DELETE_ALL)));
    EXPECT_FALSE(::IsWindowEnabled(FindById(dlg, IDC_CHECK_EXIST)));
    Command(dlg, IDCANCEL);
  });
  Command(f->m_hWnd, ID_EDIT_DIR_LIST);
  // The dialog had already emptied its own list, so three folders here show that it worked on a
  // copy.
  EXPECT_EQ(f->WorkFolders().size(), 3u) << "cancel changes nothing";
  OnNextDialog(IDD_LIST_EDIT, [&](HWND dlg) {
    Command(dlg, IDC_DELETE_ALL);
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_EDIT_DIR_LIST);
  EXPECT_TRUE(f->WorkFolders().empty());
  // With nothing left to fall back on, the current folder and its prefix return to the empty state
  // of a fresh start.
  EXPECT_EQ(f->CurrentWorkFolder().str(), "");
  EXPECT_EQ(f->WorkFolderPrefix().str(), "");
  EXPECT_EQ(f->DirCombo().GetCount(), 0);
}

TEST_F(ListDialogTest, ZIDFilesThatAreGoneAreDroppedAndTheNextThatOpensIsChosen) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  const std::string x = WriteFixture("x.zid"), y = WriteFixture("y.zid"), z = WriteFixture("z.zid");
  // z is chosen last and is therefore current when its file is removed below.
  for (const std::string& p : {x, y, z}) f->SelectZIDFile(p.c_str());
  std::filesystem::remove(z);
  OnNextDialog(IDD_LIST_EDIT, [&](HWND dlg) {
    EXPECT_EQ(TitleOf(CWnd::FromHandle(dlg)), "Edit ZID-files list");
    Command(dlg, IDC_CHECK_EXIST);
    EXPECT_EQ(Listed(dlg), (std::vector<std::string>{x, y}));
    Command(dlg, IDOK);
  });
  Command(f->m_hWnd, ID_EDIT_ZID_LIST);
  // The search starts at the oldest entry, so x is chosen and not y, the one used just before z.
  EXPECT_EQ(f->CurrentZID().str(), x) << "the first of the list that opens";
  EXPECT_EQ(f->ZIDCombo().GetCount(), 2);
  // The two sources now come from x, which was opened again to fill the combo.
  EXPECT_EQ(f->SourceCombo().GetCount(), 2);
}

}  // namespace

}  // namespace skymap_select_test
