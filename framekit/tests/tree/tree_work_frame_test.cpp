/*
 * Drives a work tree frame the way a user does: folders are browsed, picked from the box and
 * edited in a dialog, and tree items are deleted, marked, expanded and right-clicked. The fixture
 * joins the frame, a splitter and a tree control, and the frame gets a FolderTree that counts its
 * loads. Expected answers to dialogs and message boxes are set up before the command that opens
 * them, because the command returns only after they close. Folder lists and pane sizes go through
 * the application's profile under the name given to LoadData and SaveData. The results are read
 * from the model, the control, the profile and the disk.
 */
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <platcore/CWinApp.h>
#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "FolderTree.h"
#include "tree/ATWFolderListEditDlg.h"
#include "tree/ATreeWorkFrame.h"
#include "tree_test_util.h"

namespace tree_tree_work_frame_test {

namespace fs = std::filesystem;

namespace {

// Opens the splitter's protected row and column records to the tests. The index is not checked, so
// it must lie within the current rows or columns.
class PeekSplitter : public ASplitterWnd {
public:
  int Ideal(bool row, int i) const { return (row ? rows_ : cols_)[(size_t)i].nIdealSize; }
  int Min(bool row, int i) const { return (row ? rows_ : cols_)[(size_t)i].nMinSize; }
};

class TestFrame : public ATreeWorkFrame {
public:
  FolderTree tree;
  std::vector<CString> newFolders;
  std::vector<CPoint> menus;
  ATree* GetTree() override { return &tree; }
  // Records the point and does not call the base class, while SendNewFolder below records and then
  // passes the folder on, so the tree really loads.
  void OnTreeMenu(CPoint screen) override { menus.push_back(screen); }
  void SendNewFolder(const CString& folder) override {
    newFolders.push_back(folder);
    ATreeWorkFrame::SendNewFolder(folder);
  }
};

class TreeWorkFrameTest : public plat::test::GuiTest {
protected:
  // The three folders really exist on disk, since browsing to a missing one is refused.
  void SetUp() override {
    GuiTest::SetUp();
    for (const char* name : {"A", "B", "C"}) {
      CString p = TempPath(name);
      fs::create_directories((const char*)p);
      dirs.push_back(p);
    }
  }
  void TearDown() override {
    // A test that failed before the frame was created has no window to destroy.
    if (frame.m_hWnd) frame.DestroyWindow();
    GuiTest::TearDown();
  }
  // The control and the splitter are handed over before Create. No profile is read here, so a test
  // that needs stored values calls LoadData itself.
  void Make(int checkBoxes = 0) {
    ctrl.checkBoxes = checkBoxes;
    frame.SetSplitterdWnd(&split);
    frame.SetTreeCtrl(&ctrl);
    ASSERT_TRUE(frame.Create(nullptr, "Work tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 520, 460)));
    Pump();
  }
  void Browse(const CString& folder) {
    AnswerFolderDialog(folder);
    Command(frame.m_hWnd, ATreeWorkFrame::ID_BROWSE_FOLDER);
  }
  // Reads the box from top to bottom, newest folder first. ListEntries gives the same folders in
  // the frame's own order, oldest first.
  std::vector<CString> BoxEntries() {
    std::vector<CString> out;
    for (int i = 0; i < frame.FolderBox().GetCount(); ++i) {
      CString s;
      frame.FolderBox().GetLBText(i, s);
      out.push_back(s);
    }
    return out;
  }
  std::vector<CString> ListEntries() {
    std::vector<CString> out;
    for (int i = 0; i < frame.Folders().count(); ++i) out.push_back(frame.Folders()(i));
    return out;
  }
  // An empty text means that nothing is selected.
  CString SelectedBoxText() {
    int sel = frame.FolderBox().GetCurSel();
    CString s;
    if (sel >= 0) frame.FolderBox().GetLBText(sel, s);
    return s;
  }
  static CString Stored(const char* section, const char* key) {
    // The default text tells a key that is missing from one stored with an empty value.
    return AfxGetApp()->GetProfileString(section, key, "<none>");
  }
  static void Store(const char* section, const char* key, const char* value) {
    AfxGetApp()->WriteProfileString(section, key, value);
  }
  ATreeItem* Child(ATreeItem* n, const char* label) {
    for (ATreeItem* c = n ? n->firstChild : nullptr; c; c = c->next)
      if (c->label == label) return c;
    return nullptr;
  }
  // The files of a node 01 with two children, DM and BM.
  void FillFolder(const CString& folder) {
    for (const char* name : {"01^BM^I.exm", "01^DM^I.exm", "01^DM^Q.exm"}) WriteFile(std::string(folder) + "/" + name);
  }

  std::vector<CString> dirs;
  PeekSplitter split;
  ATreeWorkCtrl ctrl;
  // Declared last and so destroyed first, while the splitter and the control it points to still
  // exist.
  TestFrame frame;
};

TEST_F(TreeWorkFrameTest, EmptyProfileGivesTwoRowsOfThreeHundredAndNoFolders) {
  Make();
  frame.LoadData("EMPTY");
  ASSERT_EQ(split.GetRowCount(), 2);
  ASSERT_EQ(split.GetColumnCount(), 1);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(split.Ideal(true, r), 300);
    // A minimum of 1 and the ideal sizes 300 and 100 are what the frame uses when the profile has
    // no entry.
    EXPECT_EQ(split.Min(true, r), 1);
  }
  EXPECT_EQ(split.Ideal(false, 0), 100);
  EXPECT_EQ(split.Min(false, 0), 1);
  EXPECT_EQ(split.GetFlags(), 5);
  EXPECT_EQ(split.GetPane(0, 0), &ctrl);
  EXPECT_EQ(split.GetPane(1, 0), frame.InfoWnd());
  EXPECT_EQ(frame.Folders().count(), 0);
  EXPECT_EQ(frame.FolderBox().GetCount(), 0);
  EXPECT_EQ(frame.GetWorkFolder(), "");
  EXPECT_TRUE(frame.newFolders.empty());
  // the folder box sits on the bar's first place, the two buttons after it
  EXPECT_EQ(frame.FolderBar().GetItemID(0), (UINT)ATreeWorkFrame::IDR_TREE_WORK);
  EXPECT_EQ(frame.FolderBar().GetItemID(1), (UINT)ATreeWorkFrame::ID_BROWSE_FOLDER);
  EXPECT_EQ(frame.FolderBar().GetItemID(2), (UINT)ATreeWorkFrame::ID_EDIT_FOLDERS);
  EXPECT_EQ(::GetParent(frame.FolderBox().m_hWnd), frame.FolderBar().m_hWnd);
}

TEST_F(TreeWorkFrameTest, BrowsedFoldersShowNewestFirstAndSaveInTheirOrder) {
  Make();
  frame.LoadData("WORK");
  for (const CString& d : dirs) Browse(d);
  EXPECT_EQ(BoxEntries(), (std::vector<CString>{dirs[2], dirs[1], dirs[0]}));
  EXPECT_EQ(SelectedBoxText(), dirs[2]);
  // The work folder is given with a trailing slash, though the list and the box keep it without
  // one.
  EXPECT_EQ(frame.GetWorkFolder(), dirs[2] + "/");
  ASSERT_EQ(FolderDialogs().size(), 3u);
  EXPECT_EQ(FolderDialogs()[0].title, "Select work folder");
  // The second dialog opens at the folder that was current by then, the first one browsed.
  EXPECT_EQ(FolderDialogs()[1].startFolder, dirs[0]);

  // This folder is already listed, so it becomes current without a second entry. Three loads from
  // the first round and this one make 4.
  Browse(dirs[1]);
  EXPECT_EQ(SelectedBoxText(), dirs[1]);
  EXPECT_EQ(frame.tree.loads, 4);
  Browse(dirs[1]);  // the current one again: nothing reloads
  Browse(TempPath("missing"));  // refused without a word
  EXPECT_EQ(frame.tree.loads, 4);
  EXPECT_EQ(frame.Folders().count(), 3);

  frame.SaveData("WORK");
  // The count is stored as text and the folders are numbered from 0 in list order, so FOLDER0 is
  // the oldest, which the box shows last.
  EXPECT_EQ(Stored("WORK_TW-WFOLDERS", "No. FOLDERS"), "3");
  EXPECT_EQ(Stored("WORK_TW-WFOLDERS", "FOLDER0"), dirs[0]);
  EXPECT_EQ(Stored("WORK_TW-WFOLDERS", "FOLDER1"), dirs[1]);
  EXPECT_EQ(Stored("WORK_TW-WFOLDERS", "FOLDER2"), dirs[2]);
  EXPECT_EQ(Stored("WORK_TW-WFOLDERS", "CURRENT FOLDER"), dirs[1]);
  // Only the presence of the pane sizes is checked, not their values.
  EXPECT_NE(Stored("WORK_TW-PANELS", "PANEL ROW_size_0"), "<none>");
  EXPECT_NE(Stored("WORK_TW-PANELS", "PANEL COL_min_0"), "<none>");

  TestFrame second;
  PeekSplitter split2;
  ATreeWorkCtrl ctrl2;
  second.SetSplitterdWnd(&split2);
  second.SetTreeCtrl(&ctrl2);
  ASSERT_TRUE(second.Create(nullptr, "Again", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
  second.LoadData("WORK");
  EXPECT_EQ(second.GetWorkFolder(), dirs[1] + "/");
  EXPECT_EQ(second.Folders().count(), 3);
  // Loading announces the current folder once, not every folder in the list.
  EXPECT_EQ(second.newFolders, std::vector<CString>{dirs[1]});
  second.DestroyWindow();
}

TEST_F(TreeWorkFrameTest, StoredValuesReadWithEitherSeparatorAndBadNumbersAsDefaults) {
  CString windowsA = dirs[0];
  windowsA.Replace('/', '\\');
  Store("OLD_TW-PANELS", "PANEL ROW_size_0", "abc");
  Store("OLD_TW-PANELS", "PANEL ROW_min_0", "7");
  Store("OLD_TW-PANELS", "PANEL ROW_size_1", "120");
  // A number with trailing text is refused as a whole: "12x" gives the default 1, not 12. Spaces
  // around a number, as in " 250 " below, do no harm.
  Store("OLD_TW-PANELS", "PANEL ROW_min_1", "12x");
  Store("OLD_TW-PANELS", "PANEL COL_size_0", " 250 ");
  // Four folders are stored but only FOLDER0 and FOLDER2 exist, so two remain and close up to
  // positions 0 and 1.
  Store("OLD_TW-WFOLDERS", "No. FOLDERS", "4");
  Store("OLD_TW-WFOLDERS", "FOLDER0", windowsA);
  Store("OLD_TW-WFOLDERS", "FOLDER1", TempPath("gone"));
  Store("OLD_TW-WFOLDERS", "FOLDER2", dirs[1]);
  Store("OLD_TW-WFOLDERS", "FOLDER3", TempPath("lost"));
  Store("OLD_TW-WFOLDERS", "CURRENT FOLDER", TempPath("lost"));
  Make();
  frame.LoadData("OLD");
  EXPECT_EQ(split.Ideal(true, 0), 300);
  EXPECT_EQ(split.Min(true, 0), 7);
  EXPECT_EQ(split.Ideal(true, 1), 120);
  EXPECT_EQ(split.Min(true, 1), 1);
  EXPECT_EQ(split.Ideal(false, 0), 250);
  // the stored current folder is gone, so are the dead ones; the earliest usable folder is current
  EXPECT_EQ(ListEntries(), (std::vector<CString>{dirs[0], dirs[1]}));
  EXPECT_EQ(BoxEntries(), (std::vector<CString>{dirs[1], dirs[0]}));
  // Earliest goes by list order, so the fallback is the last line of the box and not its top one.
  EXPECT_EQ(frame.GetWorkFolder(), dirs[0] + "/");
  EXPECT_EQ(SelectedBoxText(), dirs[0]);
  EXPECT_EQ(frame.newFolders, std::vector<CString>{dirs[0]});
  frame.SaveData("OLD");
  EXPECT_EQ(Stored("OLD_TW-WFOLDERS", "FOLDER0"), dirs[0]);
  // Saving two folders over a stored list of four also removes the entries beyond the new count,
  // so no old folder can come back.
  EXPECT_EQ(Stored("OLD_TW-WFOLDERS", "FOLDER2"), "<none>");
  EXPECT_EQ(Stored("OLD_TW-WFOLDERS", "CURRENT FOLDER"), dirs[0]);

  // A count that is no number reads as 0, so FOLDER0 is ignored although that folder exists. The
  // list loaded before is replaced, not added to.
  Store("ODD_TW-WFOLDERS", "No. FOLDERS", "two");
  Store("ODD_TW-WFOLDERS", "FOLDER0", dirs[2]);
  frame.LoadData("ODD");
  EXPECT_EQ(frame.Folders().count(), 0);
}

TEST_F(TreeWorkFrameTest, KillDeadDropsOnlyMissingFolders) {
  CString dead = TempPath("D");
  fs::create_directories((const char*)dead);
  Make();
  for (const CString& d : {dirs[0], dead, dirs[1], dirs[2]}) Browse(d);
  // The folder is removed only now, because it had to exist to be accepted when browsed.
  fs::remove((const char*)dead);
  // Without this flag the test could pass although the dialog never opened and the checks in the
  // handler never ran.
  bool shown = false;
  OnNextDialog(ATWFolderListEditDlg::IDD, [&](HWND dlg) {
    shown = true;
    HWND list = FindById(dlg, ATWFolderListEditDlg::IDC_FOLDERS);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    // Deleting needs a selection, and none exists when the dialog opens.
    EXPECT_FALSE(IsWindowEnabled(FindById(dlg, ATWFolderListEditDlg::IDC_DELETE)));
    EXPECT_TRUE(IsWindowEnabled(FindById(dlg, ATWFolderListEditDlg::IDC_KILL_DEAD)));
    Command(dlg, ATWFolderListEditDlg::IDC_KILL_DEAD);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 0);
    Command(dlg, IDOK);
  });
  Command(frame.m_hWnd, ATreeWorkFrame::ID_EDIT_FOLDERS);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ListEntries(), (std::vector<CString>{dirs[0], dirs[1], dirs[2]}));
  EXPECT_EQ(BoxEntries(), (std::vector<CString>{dirs[2], dirs[1], dirs[0]}));
  // The current folder was not among the dead ones, so it stays current.
  EXPECT_EQ(frame.GetWorkFolder(), dirs[2] + "/");
  EXPECT_EQ(SelectedBoxText(), dirs[2]);
}

TEST_F(TreeWorkFrameTest, RemovingTheCurrentFolderInTheEditorLeavesItsSubfolderAndEmptiesTheTree) {
  CString sub = dirs[0] + "/sub";
  fs::create_directories((const char*)sub);
  FillFolder(dirs[0]);
  Make();
  Browse(sub);
  Browse(dirs[1]);
  Browse(dirs[0]);
  EXPECT_GT(ctrl.GetCount(), 0u);
  OnNextDialog(ATWFolderListEditDlg::IDD, [&](HWND dlg) {
    HWND list = FindById(dlg, ATWFolderListEditDlg::IDC_FOLDERS);
    // The dialog lists the folders in list order: sub is 0, dirs[1] is 1 and dirs[0] is 2. The two
    // marked lines are therefore the parent folder, which is current, and its neighbour.
    for (int i : {1, 2}) SendMessage(list, LB_SETSEL, TRUE, i);
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(ATWFolderListEditDlg::IDC_FOLDERS, LBN_SELCHANGE), (LPARAM)list);
    EXPECT_TRUE(IsWindowEnabled(FindById(dlg, ATWFolderListEditDlg::IDC_DELETE)));
    Command(dlg, ATWFolderListEditDlg::IDC_DELETE);
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(FindById(dlg, ATWFolderListEditDlg::IDC_DELETE)));
    EXPECT_TRUE(IsWindowEnabled(FindById(dlg, ATWFolderListEditDlg::IDC_KILL_DEAD)));
    Command(dlg, IDOK);
  });
  Command(frame.m_hWnd, ATreeWorkFrame::ID_EDIT_FOLDERS);
  // Entries are removed one by one as chosen, so a folder inside a removed one stays listed.
  EXPECT_EQ(ListEntries(), std::vector<CString>{sub});
  EXPECT_EQ(BoxEntries(), std::vector<CString>{sub});
  // No other folder takes over when the current one is removed here, unlike on loading. The frame
  // announces an empty folder, and the tree frees its items for it.
  EXPECT_EQ(frame.GetWorkFolder(), "");
  EXPECT_EQ(frame.newFolders.back(), "");
  EXPECT_EQ(ctrl.GetCount(), 0u);
}

TEST_F(TreeWorkFrameTest, UnusableFolderFromTheBoxIsReportedAndTheCurrentStaysSelected) {
  Make();
  Browse(dirs[0]);
  Browse(dirs[1]);
  fs::remove((const char*)dirs[0]);
  ExpectBox(IDOK, "Can't use folder: " + dirs[0]);
  Select(frame.FolderBox().m_hWnd, 1);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(SelectedBoxText(), dirs[1]);
  EXPECT_EQ(frame.GetWorkFolder(), dirs[1] + "/");
  Select(frame.FolderBox().m_hWnd, 0);  // the current one: nothing to do
  // Only the two browses loaded the tree. Neither the refused folder nor picking the current one
  // again reloads it.
  EXPECT_EQ(frame.tree.loads, 2);
}

TEST_F(TreeWorkFrameTest, DeleteAsksAndThenRemovesOnlyTheNodesFiles) {
  FillFolder(dirs[0]);
  fs::create_directories((const char*)TempPath("outside"));
  WriteFile(std::string(TempPath("outside/keep.exm")));
  // The folder scan follows links when it asks for regular files, so this link shows up in the
  // tree as the leaf L.
  fs::create_symlink((const char*)TempPath("outside/keep.exm"), std::string(dirs[0]) + "/01^BM^L.exm");
  Make();
  Browse(dirs[0]);
  EXPECT_EQ(CtrlOutline(ctrl), "SLOT 1(01(BM(I,L),DM(I,Q)))");
  ATreeItem* n01 = Child(frame.tree.Node(), "01");
  ATreeItem* dm = Child(n01, "DM");
  ASSERT_NE(dm, nullptr);

  ctrl.SelectItem(dm->hItem);
  ExpectBox(IDNO, "Delete 2 file(s)?");
  Key(ctrl.m_hWnd, VK_DELETE);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(fs::exists(std::string(dirs[0]) + "/01^DM^I.exm"));
  EXPECT_EQ(CtrlOutline(ctrl), "SLOT 1(01(BM(I,L),DM(I,Q)))");

  ExpectBox(IDYES, "Delete 2 file(s)?");
  Key(ctrl.m_hWnd, VK_DELETE);
  EXPECT_FALSE(fs::exists(std::string(dirs[0]) + "/01^DM^I.exm"));
  EXPECT_FALSE(fs::exists(std::string(dirs[0]) + "/01^DM^Q.exm"));
  EXPECT_TRUE(fs::exists(std::string(dirs[0]) + "/01^BM^I.exm"));
  EXPECT_EQ(CtrlOutline(ctrl), "SLOT 1(01(BM(I,L)))");
  EXPECT_EQ(ModelOutline(frame.tree.Node()), "SLOT 1(01(BM(I,L)))");

  // the link is refused: one message with the count
  ctrl.SelectItem(Child(n01, "BM")->hItem);
  ExpectBox(IDYES, "Delete 2 file(s)?");
  ExpectBox(IDOK, "1 file(s) could not be deleted.");
  Key(ctrl.m_hWnd, VK_DELETE);
  // One box for the refusal, one for the first deletion and two for this one make 4.
  EXPECT_EQ(Boxes().size(), 4u);
  EXPECT_FALSE(fs::exists(std::string(dirs[0]) + "/01^BM^I.exm"));
  EXPECT_TRUE(fs::is_symlink(std::string(dirs[0]) + "/01^BM^L.exm"));
  EXPECT_TRUE(fs::exists((const char*)TempPath("outside/keep.exm")));
}

TEST_F(TreeWorkFrameTest, SpaceAndCheckBoxClicksCarryTheMarkToTheSubtree) {
  FillFolder(dirs[0]);
  Make(1);
  Browse(dirs[0]);
  EXPECT_TRUE(ctrl.GetStyle() & TVS_CHECKBOXES);
  ATreeItem* n01 = Child(frame.tree.Node(), "01");
  ATreeItem* dm = Child(n01, "DM");
  ctrl.SelectItem(n01->hItem);
  Key(ctrl.m_hWnd, VK_SPACE);
  for (ATreeItem* i : {n01, dm, dm->firstChild, dm->firstChild->next, Child(n01, "BM")}) {
    EXPECT_EQ(i->GetCheck(), 1) << (const char*)i->label;
    EXPECT_TRUE(ctrl.GetCheck(i->hItem)) << (const char*)i->label;
  }
  // The mark goes down to the subtree but not up to the parent.
  EXPECT_EQ(frame.tree.Node()->GetCheck(), 0);
  Key(ctrl.m_hWnd, VK_SPACE);
  EXPECT_EQ(dm->firstChild->GetCheck(), 0);
  EXPECT_FALSE(ctrl.GetCheck(dm->firstChild->hItem));

  // a click on the check box of DM marks DM and its two files
  ctrl.EnsureVisible(dm->hItem);
  Pump();
  CRect label;
  ASSERT_TRUE(ctrl.GetItemRect(dm->hItem, &label, TRUE));
  // Stays negative until the check box is found, which also ends the scan. The loop moves right
  // from the left edge at the label's middle height until a hit falls on DM's state icon, then
  // steps 2 pixels further in.
  CPoint box(-1, -1);
  for (int x = 0; x < label.left && box.x < 0; ++x) {
    UINT flags = 0;
    if (ctrl.HitTest(CPoint(x, label.CenterPoint().y), &flags) == dm->hItem && (flags & TVHT_ONITEMSTATEICON))
      box = CPoint(x + 2, label.CenterPoint().y);
  }
  ASSERT_GE(box.x, 0);
  Click(ctrl.m_hWnd, box);
  EXPECT_EQ(dm->GetCheck(), 1);
  EXPECT_EQ(dm->firstChild->next->GetCheck(), 1);
  EXPECT_TRUE(ctrl.GetCheck(dm->firstChild->next->hItem));
  // The sibling keeps its cleared mark, so the click reached DM alone and its files.
  EXPECT_EQ(Child(n01, "BM")->GetCheck(), 0);
}

TEST_F(TreeWorkFrameTest, ExpandingShowsTheOpenImageAndCollapsingTheNormalOne) {
  FillFolder(dirs[0]);
  Make();
  Browse(dirs[0]);
  ATreeItem* top = frame.tree.Node();
  ctrl.SelectItem(top->hItem);
  int image = -1, sel = -1;
  ctrl.GetItemImage(top->hItem, image, sel);
  EXPECT_EQ(image, 0);
  Key(ctrl.m_hWnd, VK_RIGHT);
  ctrl.GetItemImage(top->hItem, image, sel);
  EXPECT_EQ(image, 1);
  // The image for the selected state changes along with the normal one, otherwise a selected node
  // would still look closed.
  EXPECT_EQ(sel, 1);
  Key(ctrl.m_hWnd, VK_LEFT);
  ctrl.GetItemImage(top->hItem, image, sel);
  EXPECT_EQ(image, 0);

  // a selected file tells its path in the information pane
  ATreeItem* file = Child(Child(Child(top, "01"), "BM"), "I");
  ctrl.SelectItem(file->hItem);
  CString text;
  frame.InfoWnd()->GetWindowText(text);
  // The text comes from the item's own GetInfoText, which FileItem overrides.
  EXPECT_EQ(text, "File: " + file->path);
}

TEST_F(TreeWorkFrameTest, RightClickOnAnItemAsksForTheMenuWithoutSelectingIt) {
  FillFolder(dirs[0]);
  Make();
  Browse(dirs[0]);
  ATreeItem* top = frame.tree.Node();
  // Node 01 has a rectangle to click only once its parent is expanded.
  ctrl.Expand(top->hItem, TVE_EXPAND);
  ATreeItem* n01 = Child(top, "01");
  Pump();
  CRect label;
  ASSERT_TRUE(ctrl.GetItemRect(n01->hItem, &label, TRUE));
  HTREEITEM before = ctrl.GetSelectedItem();
  RightClick(ctrl.m_hWnd, label.CenterPoint());
  ASSERT_EQ(frame.menus.size(), 1u);
  // The menu handler gets screen coordinates, so the clicked client point is converted before
  // comparing.
  CPoint screen = label.CenterPoint();
  ctrl.ClientToScreen(&screen);
  EXPECT_EQ(frame.menus[0], screen);
  EXPECT_EQ(ctrl.GetSelectedItem(), before);
  CRect client;
  ctrl.GetClientRect(&client);
  // A click that hits no item asks for no menu, so the count stays at 1.
  RightClick(ctrl.m_hWnd, CPoint(client.right - 5, client.bottom - 5));  // below the last item
  EXPECT_EQ(frame.menus.size(), 1u);
}

}  // namespace

}  // namespace tree_tree_work_frame_test
