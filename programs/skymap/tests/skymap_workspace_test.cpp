// The map workspace: project names, reading a work folder into projects and groups, the tree and its commands.
#include <filesystem>
#include <fstream>

#include <platcore/files.h>

#include "skymap_test_util.h"

namespace skymap_workspace_test {

using namespace skymaptest;

namespace {

bool exists(const CString& p) { return plat::fileExists(p); }

// Helpers to fill a work folder with small files and to read the tree control back as lists of
// titles. The files hold only their own names, since these tests depend on file names and not on
// map contents.
class WorkspaceTest : public SkymapTest {
protected:
  CString Folder() {
    CString f = TempPath("work/");
    std::filesystem::create_directories(f.GetString());
    return f;
  }
  CString Touch(const char* name) {
    CString p = Folder() + name;
    std::ofstream(p.GetString()) << name;
    return p;
  }
  // The must-show folder: a project file without maps, a map without its project file, two maps of group x,
  // and two maps of the default group.
  void FillFolder() {
    for (const char* n : {"05_make.mpr", "07_03_bm.amap", "x^clean.exm", "x^res.exm", "plain.exm", "ab_x.amap"})
      Touch(n);
  }
  // Titles of the direct children in the order the tree shows them, which can differ from the
  // order in the workspace array.
  static std::vector<std::string> Children(CTreeCtrl& t, HTREEITEM node) {
    std::vector<std::string> names;
    for (HTREEITEM c = t.GetChildItem(node); c; c = t.GetNextSiblingItem(c)) names.push_back(t.GetItemText(c).str());
    return names;
  }
  static std::vector<std::string> Roots(CTreeCtrl& t) {
    std::vector<std::string> names;
    for (HTREEITEM c = t.GetRootItem(); c; c = t.GetNextSiblingItem(c)) names.push_back(t.GetItemText(c).str());
    return names;
  }
  // Finds a top-level node by its exact title, or null. The tests look nodes up again after a
  // command that changes the tree instead of keeping old handles.
  static HTREEITEM Root(CTreeCtrl& t, const char* title) {
    for (HTREEITEM c = t.GetRootItem(); c; c = t.GetNextSiblingItem(c))
      if (t.GetItemText(c) == title) return c;
    return nullptr;
  }
  // Waiting messages are handled first so that the label's rectangle is current. GetItemRect fails
  // for an item under a collapsed node, so its parent must be expanded before the call. A failed
  // ASSERT leaves only this helper, not the test.
  void RightClickOn(CTreeCtrl& t, HTREEITEM item) {
    Pump();
    CRect label;
    ASSERT_TRUE(t.GetItemRect(item, &label, TRUE)) << t.GetItemText(item).str();
    RightClick(t.m_hWnd, label.CenterPoint());
  }
  // An id that is not in the menu gives a value with all bits set. It therefore reads as grayed,
  // and a check that a command is enabled fails when the command is absent.
  static UINT MenuState(const MenuShown& m, UINT id) {
    for (const plat::MenuItemInfo& i : m.items)
      if (i.id == id) return i.state;
    return (UINT)-1;
  }
};

TEST(WorkspaceNames, ProjectNamesAndTheirReadingBack) {
  struct Case {
    int number, kind;
    const char* name;
    const char* title;
  } cases[] = {{3, 0, "03_make.mpr", nullptr},      {3, 1, "03_01_grdbm.amap", "Grid map"},
               {3, 2, "03_02_grd.amap", "Grid Beam"}, {3, 3, "03_03_bm.amap", "Beam map"},
               {3, 4, "03_04_dm.amap", "Dirty map"},  {12, 5, "12_05_cln.amap", "CLEAN map"},
               {0, 6, "00_06_clm.amap", "CLEAN model map"}, {99, 7, "99_07_clc.amap", "CLEAN component map"},
               {3, 8, "03_08_rm.amap", "Residual map"}};
  // Each name is built from number and kind and then read back from a full path, so writing and
  // reading must agree. Kind 0 is the project file, which has no map title and is left out of the
  // kind checks.
  for (const Case& c : cases) {
    EXPECT_EQ(ProjectFileName(c.number, c.kind).str(), c.name);
    CString path = CString("/some/folder/") + c.name;
    EXPECT_EQ(ProjectNumberOf(path), c.number) << c.name;
    if (c.kind) {
      EXPECT_EQ(MapKindOf(path), c.kind) << c.name;
      EXPECT_EQ(MapKindTitle(c.kind).str(), c.title);
    }
  }
  // Kinds run from 0 to 8; 9 gives an empty name.
  EXPECT_EQ(ProjectFileName(3, 9), "");
  EXPECT_EQ(MapKindTitle(-1), "No ident map");
  EXPECT_EQ(MapKindTitle(42), "No ident map");

  // only two digits and "_" make a project name; names such as these are other maps
  for (const char* n : {"ab_x.amap", "3C_279.amap", "7_x.amap", "x", "", "a0_1.amap", "1a_b.amap"})
    EXPECT_EQ(ProjectNumberOf(n), -1) << n;
  EXPECT_EQ(MapKindOf("07_make.mpr"), -1);
  EXPECT_EQ(MapKindOf("07_x_.amap"), -1);
  EXPECT_EQ(MapKindOf("07_3_b.amap"), -1);
  // A two-digit kind between underscores is read even when no title belongs to it; MapKindTitle
  // then gives "No ident map". One digit, as in "07_3_b", gives -1.
  EXPECT_EQ(MapKindOf("07_42_other.amap"), 42);
  EXPECT_EQ(ProjectTitle(0), "Make 0 (Default)");
  EXPECT_EQ(ProjectTitle(7), "Make 7");

  CString key, title;
  // Only the first "^" separates the group key from the title, so later ones stay in the title. A
  // name without "^" or with nothing before it has an empty key.
  SplitExternalName("/w/x^clean^2.exm", key, title);
  EXPECT_EQ(key, "x");
  EXPECT_EQ(title, "clean^2");
  SplitExternalName("/w/plain.exm", key, title);
  EXPECT_EQ(key, "");
  EXPECT_EQ(title, "plain");
  SplitExternalName("^lone.exm", key, title);
  EXPECT_EQ(key, "");
  EXPECT_EQ(title, "lone");
}

// The search starts at 1, so project 0 never counts: {0, 2} gives 1. It stops at the first gap, so
// {1, 2, 4} gives 3, and neither a repeated number nor a group of external maps changes the
// result.
TEST(WorkspaceNames, NextFreeNumberFillsTheFirstGap) {
  struct Case {
    std::vector<int> projects;
    bool group;
    int expected;
  } cases[] = {{{}, false, 1},       {{0, 1, 2}, false, 3}, {{1, 2, 4}, false, 3}, {{1, 2}, true, 3},
               {{5}, false, 1},      {{0, 2}, false, 1},    {{}, true, 1},         {{0}, false, 1},
               {{1, 1, 2}, false, 3}};
  for (const Case& c : cases) {
    AIWorkArray w;
    for (int n : c.projects) w.AddProject(ProjectFileName(n, 0), -1);
    if (c.group) w.AddExternalMap("/w/plain.exm");
    EXPECT_EQ(w.NextFreeNumber(), c.expected) << c.projects.size() << " projects, group " << c.group;
  }
}

// Follows the insert positions that the Add calls return. Projects come first by number, then the
// default group, then the named groups; inside a project the maps are ordered by kind. An insert
// moves the entries after it, so a code from an earlier call may no longer point at the same
// entry.
TEST(WorkspaceNames, ProjectsAreOrderedByNumberAndMapsByKind) {
  AIWorkArray w;
  EXPECT_EQ(w.AddProject("/w/04_make.mpr", -1), SelectionCode(0));
  EXPECT_EQ(w.AddProject("/w/02_make.mpr", -1), SelectionCode(0));
  EXPECT_EQ(w.AddExternalMap("/w/g^a.exm"), SelectionCode(2, 0));
  EXPECT_EQ(w.AddProject("/w/09_make.mpr", -1), SelectionCode(2)) << "before the groups";
  // A name without a number becomes project -1 and sorts ahead of the others. "Make 4" moves from
  // index 1 to 2, which is why the following codes use 2.
  EXPECT_EQ(w.AddProject("/w/xx.mpr", -1), SelectionCode(0)) << "Make -1 first";
  EXPECT_EQ(w(0).title, "Make -1");
  EXPECT_EQ(w.AddProjectFile("/w/04_05_cln.amap"), SelectionCode(2, 0));
  EXPECT_EQ(w.AddProjectFile("/w/04_01_grdbm.amap"), SelectionCode(2, 0));
  EXPECT_EQ(w.AddProjectFile("/w/04_08_rm.amap"), SelectionCode(2, 2));
  EXPECT_EQ(w.AddProjectFile("/w/04_x.amap"), SelectionCode(2, 0)) << "kind -1 first";
  EXPECT_EQ(w(2).File(0).title, "No ident map");
  // A map without a project number is refused here; ScanFolder puts such a file into the default
  // group instead.
  EXPECT_EQ(w.AddProjectFile("/w/ab_x.amap"), -1);
  // Project 6 is created between 4 and 9 with an empty path, because only its map is known.
  EXPECT_EQ(w.AddProjectFile("/w/06_04_dm.amap"), SelectionCode(3, 0)) << "a project without project file";
  EXPECT_EQ(w(3).title, "Make 6");
  EXPECT_EQ(w(3).path, "");
  EXPECT_EQ(w.AddExternalMap("/w/plain.exm"), SelectionCode(5, 0)) << "the default group before the others";
  EXPECT_EQ(w(5).title, "External map (default)");
  EXPECT_EQ(w(6).title, "g");
  EXPECT_EQ(w.AddExternalMap("/w/g^b.exm"), SelectionCode(6, 1));
  EXPECT_EQ(w(6).File(1).kind, 11);
  // Empties the file lists but keeps all seven entries.
  w.ClearFiles();
  EXPECT_EQ(w(2).FileCount(), 0);
  EXPECT_EQ(w.count(), 7);
}

// The folder is given without its last separator, yet the stored paths must equal Folder() plus
// the name. The readme file has neither a project nor a map extension and must not appear
// anywhere.
TEST_F(WorkspaceTest, AFolderIsReadIntoProjectsAndGroups) {
  FillFolder();
  Touch("readme.txt");
  AIWorkArray w;
  w.ScanFolder(TempPath("work"));  // without the trailing separator
  ASSERT_EQ(w.count(), 4);
  EXPECT_EQ(w(0).title, "Make 5");
  EXPECT_EQ(w(0).path, Folder() + "05_make.mpr");
  EXPECT_EQ(w(0).FileCount(), 0);
  EXPECT_EQ(w(1).title, "Make 7");
  EXPECT_EQ(w(1).path, "");
  ASSERT_EQ(w(1).FileCount(), 1);
  EXPECT_EQ(w(1).File(0).title, "Beam map");
  EXPECT_EQ(w(1).File(0).kind, 3);
  EXPECT_EQ(w(1).File(0).path, Folder() + "07_03_bm.amap");
  // the default group goes before the other groups
  EXPECT_EQ(w(2).title, "External map (default)");
  EXPECT_EQ(w(2).number, 100);
  ASSERT_EQ(w(2).FileCount(), 2);
  EXPECT_EQ(w(2).File(0).title, "plain");
  EXPECT_EQ(w(2).File(1).title, "ab_x") << "never project 0";
  EXPECT_EQ(w(3).title, "x");
  ASSERT_EQ(w(3).FileCount(), 2);
  EXPECT_EQ(w(3).File(0).title, "clean");
  EXPECT_EQ(w(3).File(1).title, "res");
  // Projects 5 and 7 leave 1 free, and the default group's number 100 is not taken for a project.
  EXPECT_EQ(w.NextFreeNumber(), 1);

  // A scan replaces the old contents, so a folder that does not exist leaves the array empty.
  w.ScanFolder(TempPath("missing/"));
  EXPECT_EQ(w.count(), 0);
}

// Checks titles, bold nodes and the first selection, then the context menu for each sort of item.
// Menus() grows by one entry for each menu shown, so an unchanged size proves that a click opened
// none.
TEST_F(WorkspaceTest, TheTreeShowsTheWorkFolderAndItsMenus) {
  FillFolder();
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SelectWorkFolder(Folder());
  AMapsTreeCtl& t = f->Tree();
  EXPECT_EQ(Roots(t), (std::vector<std::string>{"Make 5", "Make 7", "External map (default)", "x"}));
  HTREEITEM make5 = Root(t, "Make 5"), make7 = Root(t, "Make 7"), x = Root(t, "x");
  for (HTREEITEM h = t.GetRootItem(); h; h = t.GetNextSiblingItem(h))
    EXPECT_TRUE(t.GetItemState(h, TVIS_BOLD) & TVIS_BOLD) << t.GetItemText(h).str();
  EXPECT_TRUE(Children(t, make5).empty());
  EXPECT_EQ(Children(t, make7), (std::vector<std::string>{"Beam map"}));
  EXPECT_EQ(Children(t, x), (std::vector<std::string>{"clean", "res"}));
  EXPECT_EQ(Children(t, Root(t, "External map (default)")), (std::vector<std::string>{"plain", "ab_x"}));
  EXPECT_EQ(t.GetSelectedItem(), make5) << "the first item";
  EXPECT_EQ(t.GetSelection(), SelectionCode(0));

  // a project without its project file: both project commands grayed
  ChooseInNextMenu(0);
  RightClickOn(t, make7);
  ASSERT_EQ(Menus().size(), 1u);
  EXPECT_EQ(t.GetSelectedItem(), make7);
  EXPECT_TRUE(MenuState(Menus()[0], ID_OPEN_MAKE) & MF_GRAYED);
  EXPECT_TRUE(MenuState(Menus()[0], ID_MAKE_PARAMETERS) & MF_GRAYED);
  EXPECT_FALSE(MenuState(Menus()[0], ID_EDIT_DELETE) & MF_GRAYED);
  // with its project file "Parameters..." can be chosen
  ChooseInNextMenu(0);
  RightClickOn(t, make5);
  ASSERT_EQ(Menus().size(), 2u);
  EXPECT_FALSE(MenuState(Menus()[1], ID_MAKE_PARAMETERS) & MF_GRAYED);
  EXPECT_FALSE(MenuState(Menus()[1], ID_OPEN_MAKE) & MF_GRAYED);
  // a group has Delete only; a map has no menu
  ChooseInNextMenu(0);
  RightClickOn(t, x);
  ASSERT_EQ(Menus().size(), 3u);
  ASSERT_EQ(Menus()[2].items.size(), 1u);
  EXPECT_EQ(Menus()[2].items[0].id, (UINT)ID_EDIT_DELETE);
  EXPECT_EQ(Menus()[2].items[0].text, "Delete");
  // The child has no rectangle to click while its parent is collapsed.
  t.Expand(make7, TVE_EXPAND);
  RightClickOn(t, t.GetChildItem(make7));
  EXPECT_EQ(Menus().size(), 3u);
  // below the last item nothing happens
  CRect client;
  t.GetClientRect(&client);
  // The bottom right corner lies below the last of the few items, so the click hits no item.
  RightClick(t.m_hWnd, CPoint(client.right - 5, client.bottom - 5));
  EXPECT_EQ(Menus().size(), 3u);
}

// Runs the same deletion from the menu and from the Delete key, on projects, groups and single
// maps. After each step the disk and the tree are both checked, and in places the workspace array,
// since all of them must change together.
TEST_F(WorkspaceTest, DeleteRemovesProjectsGroupsAndMapsFromTheDisk) {
  FillFolder();
  const CString f05 = Folder() + "05_make.mpr", bm = Folder() + "07_03_bm.amap";
  // Gives project 5 a map before the folder is read, so that deleting the project has a map to
  // remove as well.
  Touch("05_04_dm.amap");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SelectWorkFolder(Folder());
  AMapsTreeCtl& t = f->Tree();

  // the menu's Delete on a project: its maps, then its project file
  ChooseInNextMenu(ID_EDIT_DELETE);
  RightClickOn(t, Root(t, "Make 5"));
  Pump();
  EXPECT_FALSE(exists(f05));
  EXPECT_FALSE(exists(Folder() + "05_04_dm.amap"));
  EXPECT_EQ(Roots(t), (std::vector<std::string>{"Make 7", "External map (default)", "x"}));
  EXPECT_EQ(f->Workspace().count(), 3);

  // on a group: its maps
  ChooseInNextMenu(ID_EDIT_DELETE);
  RightClickOn(t, Root(t, "x"));
  Pump();
  EXPECT_FALSE(exists(Folder() + "x^clean.exm"));
  EXPECT_FALSE(exists(Folder() + "x^res.exm"));
  EXPECT_EQ(Roots(t), (std::vector<std::string>{"Make 7", "External map (default)"}));

  // the Delete key on a map deletes the file at once
  HTREEITEM map = t.GetChildItem(Root(t, "Make 7"));
  t.SelectItem(map);
  Key(t.m_hWnd, VK_DELETE);
  EXPECT_FALSE(exists(bm));
  // Deleting its last map leaves the node "Make 7" in place, although this project has no project
  // file either.
  EXPECT_TRUE(Children(t, Root(t, "Make 7")).empty());
  EXPECT_EQ(f->Workspace()(0).FileCount(), 0);
  // and on a node, the node with its maps
  t.SelectItem(Root(t, "External map (default)"));
  Key(t.m_hWnd, VK_DELETE);
  EXPECT_FALSE(exists(Folder() + "plain.exm"));
  EXPECT_FALSE(exists(Folder() + "ab_x.amap"));
  EXPECT_EQ(Roots(t), (std::vector<std::string>{"Make 7"}));
  EXPECT_TRUE(Boxes().empty()) << "no confirmation";
}

// Adding a project again with TRUE deletes from the disk only the files whose names
// ProjectFileName would build for it. Other files with the same number stay, even 03_05_copy.amap,
// whose kind is 5 as well.
TEST_F(WorkspaceTest, AProjectMadeAgainLosesOnlyItsOwnMaps) {
  Touch("03_make.mpr");
  for (int k = 1; k <= 8; ++k) Touch(ProjectFileName(3, k));
  const CString other = Touch("03_x.amap"), odd = Touch("03_42_mine.amap"), renamed = Touch("03_05_copy.amap");
  Touch("04_make.mpr");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SelectWorkFolder(Folder());
  AMapsTreeCtl& t = f->Tree();
  // The eight maps of the program's own names and the three others; the project file is kept in
  // the entry's path and not counted.
  ASSERT_EQ(f->Workspace()(0).FileCount(), 11);

  t.AddProjectToTree(Folder() + "03_make.mpr", -1, TRUE);
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(exists(Folder() + ProjectFileName(3, k))) << k;
  for (const CString& p : {other, odd, renamed}) EXPECT_TRUE(exists(p)) << p.str();
  // This refers to the first entry of the array, so it is read only until "Make 1" is inserted
  // ahead of it below.
  const AIMainItem& p3 = f->Workspace()(0);
  ASSERT_EQ(p3.FileCount(), 3) << "files of other names stay listed";
  EXPECT_EQ(Children(t, p3.item).size(), 3u);
  EXPECT_EQ(t.GetSelection(), SelectionCode(0));
  EXPECT_EQ(f->Workspace().count(), 2);

  // the new maps: one listed per kind, the dirty map selected
  for (int k : {4, 1, 3, 2}) {
    Touch(ProjectFileName(3, k));
    t.AddMapToTree(Folder() + ProjectFileName(3, k), k == 4);
  }
  // Adding the dirty map a second time must not list it twice: 3 kept maps and 4 new ones make 7.
  t.AddMapToTree(Folder() + ProjectFileName(3, 4), FALSE);
  ASSERT_EQ(p3.FileCount(), 7);
  std::vector<int> kinds;
  for (int i = 0; i < p3.FileCount(); ++i) kinds.push_back(p3.File(i).kind);
  EXPECT_EQ(kinds, (std::vector<int>{-1, 1, 2, 3, 4, 5, 42}));
  // The array is sorted by kind, but new tree items go to the end of the node, so the two orders
  // differ. A tree position therefore cannot serve as an index into the array.
  EXPECT_EQ(Children(t, p3.item),
            (std::vector<std::string>{"No ident map", "CLEAN map", "No ident map", "Dirty map", "Grid map", "Beam map",
                                      "Grid Beam"}))
      << "in the order they came until the tree is built again";
  EXPECT_EQ(t.GetItemText(t.GetSelectedItem()), "Dirty map");
  // The dirty map is the fourth child in the tree but has index 4 in the sorted array, and the
  // selection code uses the array index.
  EXPECT_EQ(t.GetSelection(), SelectionCode(0, 4));

  // a project and a map that were not there: in number order, the node in its place
  t.AddProjectToTree(Folder() + "01_make.mpr", -1, FALSE);
  t.AddMapToTree(Folder() + "09_04_dm.amap", TRUE);
  EXPECT_EQ(Roots(t), (std::vector<std::string>{"Make 1", "Make 3", "Make 4", "Make 9"}));
  EXPECT_EQ(f->Workspace()(3).path, "");
  EXPECT_EQ(t.GetSelection(), SelectionCode(3, 0));

  Command(f->m_hWnd, ID_REFRESH_WORKSPACE);
  EXPECT_EQ(Roots(t), (std::vector<std::string>{"Make 3", "Make 4"})) << "read from the disk again";
}

TEST_F(WorkspaceTest, ChoosingAMapEnablesTheMapButtons) {
  FillFolder();
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SelectWorkFolder(Folder());
  AMapsTreeCtl& t = f->Tree();
  // Counts the four map buttons and the levels edit that are enabled: 5 means all of them and 0
  // none, and a value between would show that they do not switch together.
  auto enabled = [&] {
    int on = 0;
    for (UINT id : {ID_COLOR_MAP, ID_CONTOUR_MAP, ID_COLOR_CONTOUR_MAP, ID_POLARIZATION})
      on += f->MapBar().GetToolBarCtrl().IsButtonEnabled((int)id) ? 1 : 0;
    return on + (f->LevelsEdit().IsWindowEnabled() ? 1 : 0);
  };
  EXPECT_EQ(enabled(), 0) << "a project node is selected";
  t.SelectItem(t.GetChildItem(Root(t, "x")));
  EXPECT_EQ(enabled(), 5);
  t.SelectItem(Root(t, "Make 7"));
  EXPECT_EQ(enabled(), 0);
  t.SelectItem(t.GetChildItem(Root(t, "Make 7")));
  EXPECT_EQ(enabled(), 5);
  // Index 3 is the group "x" after the two projects and the default group, and file 1 in it is
  // "res". A code past the last entry is refused.
  EXPECT_TRUE(t.SelectCode(SelectionCode(3, 1)));
  EXPECT_EQ(t.GetItemText(t.GetSelectedItem()), "res");
  EXPECT_FALSE(t.SelectCode(SelectionCode(9)));
}

}  // namespace

}  // namespace skymap_workspace_test
