/*
 * Checks the work tree model on its own, then its deletion of files on disk, and last the tree
 * control that mirrors it. AddItem splits an item's parse string at "^", reuses nodes whose labels
 * match and links the item in, and the outline helpers turn the result into one string to compare.
 * The delete tests work in a folder made anew for each test, where the return value is the number
 * of files left undeleted. The control tests add items with a live CTreeCtrl, then rebuild it with
 * ShowInTreeCtl and expect the same outline.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "tree/ATree.h"
#include "tree_test_util.h"

namespace tree_tree_model_test {

namespace fs = std::filesystem;

namespace {

// Adds the parse strings in order (top node 1); returns how many were linked in.
int AddAll(ATree& t, std::initializer_list<const char*> parses, CTreeCtrl* ctrl = nullptr) {
  int linked = 0;
  // AddItem returns the given item when it was linked in, and the tree then owns it. Otherwise it
  // returns the node already there, and the item still belongs to the caller, who must delete it.
  for (const char* p : parses) {
    auto* item = new NamedItem(p);
    if (t.AddItem(item, ctrl, 0) == item) ++linked;
    else delete item;
  }
  return linked;
}

TEST(ATreeModel, ParseStringsBuildSharedNodesInTheirOrder) {
  struct Case {
    std::initializer_list<const char*> parses;
    const char* outline;
    int linked;
  } cases[] = {
      {{"a^b", "a^c"}, "SLOT 1(a(b,c))", 2},
      {{"01^DM^I"}, "SLOT 1(01(DM(I)))", 1},
      // under a top node the labels are sorted; below that they keep their order
      {{"c", "a", "b"}, "SLOT 1(a,b,c)", 3},
      {{"x^3", "x^1", "x^2"}, "SLOT 1(x(3,1,2))", 3},
      // a label equal to a sibling's finds that sibling and leaves the tree as it was
      {{"a^b", "a^b"}, "SLOT 1(a(b))", 1},
      {{"a^b", "a"}, "SLOT 1(a(b))", 1},
      // a trailing separator gives the text before it
      {{"a^"}, "SLOT 1(a)", 1},
  };
  // A fresh tree per case keeps nodes from leaking into the next. For "a^b" followed by "a" the
  // count is 1, since the second string finds the node that the first one created on its way to b.
  for (const Case& c : cases) {
    ATree t;
    EXPECT_EQ(AddAll(t, c.parses), c.linked) << c.outline;
    EXPECT_EQ(ModelOutline(t.Node()), c.outline);
  }
}

TEST(ATreeModel, FoundItemIsTheSiblingAndKindWordsCarryLevelsAndFlags) {
  ATree t;
  auto* b = new NamedItem("a^b");
  ASSERT_EQ(t.AddItem(b, nullptr, 0), b);
  // This item lives on the stack, so the tree must not link it. The call returns b instead, and
  // the null next shows that the item was left alone.
  NamedItem again("a^b");
  EXPECT_EQ(t.AddItem(&again, nullptr, 0), b);
  EXPECT_EQ(again.next, nullptr);

  ATreeItem* top = t.Node();
  ATreeItem* a = top->firstChild;
  EXPECT_EQ(top->kind, (1u << 24) | 0x10000u);  // id 1, has children, level 0
  EXPECT_EQ(a->Level(), 1);
  EXPECT_TRUE(a->HasChildren());
  EXPECT_EQ(b->Level(), 2);
  EXPECT_FALSE(b->HasChildren());
  // An item with children gets image 0, a leaf gets image 2.
  EXPECT_EQ(a->GetNormalImage(), 0);
  EXPECT_EQ(b->GetNormalImage(), 2);
  // The check mark is a bit of the same word that holds the id, the children flag and the level.
  b->SetCheck(1);
  EXPECT_EQ(b->kind & 0x100000u, 0x100000u);
  EXPECT_EQ(b->GetCheck(), 1);
}

TEST(ATreeModel, NegativeTopNodeHangsAtTheRootAfterTheTopNodes) {
  ATree t;
  // The ids arrive as -1, 3, 1, 2, -1. The top nodes end up sorted by id, while the two items with
  // a negative id get no SLOT node and follow in the order they were added.
  for (auto* it : {new NamedItem("free", -1), new NamedItem("x", 3), new NamedItem("y", 1), new NamedItem("z", 2),
                   new NamedItem("loose", -1)})
    ASSERT_EQ(t.AddItem(it, nullptr, 0), it);
  EXPECT_EQ(ModelOutline(t.Node()), "SLOT 1(y),SLOT 2(z),SLOT 3(x),free,loose");
  // The loose items stand beside the top nodes but still report level 1, so the level does not
  // tell how deep an item hangs.
  for (ATreeItem* c = t.Node(); c; c = c->next)
    EXPECT_EQ(c->Level(), c->label.Left(4) == "SLOT" ? 0 : 1) << (const char*)c->label;
}

TEST(ATreeModel, FileNameWithoutFolderAndExtensionIsTheParseString) {
  ATreeItem item;
  item.path = "/data/work/01^DM^I.exm";
  EXPECT_EQ(item.GetParseString(), "01^DM^I");
  ATreeItem copy(item);
  EXPECT_EQ(copy.path, item.path);
}

// A folder with the files of two sibling nodes and one outside file.
class ATreeDelete : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder. The
    // folder is cleared first in case an earlier run left one behind.
    dir = fs::temp_directory_path() / ("atree_delete_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    work = (dir / "work").string();
    for (const char* name : {"01^DM^I.exm", "01^DM^Q.exm", "01^BM^I.exm", "02^DM^I.exm"}) {
      WriteFile(work + "/" + name);
      auto* item = new ATreeItem;
      item->path = (work + "/" + name).c_str();
      ASSERT_EQ(tree.AddItem(item, nullptr, 0), item);
    }
  }
  void TearDown() override { fs::remove_all(dir); }
  // A null parent gives null, so lookups can be chained and checked once at the end.
  ATreeItem* Child(ATreeItem* n, const char* label) {
    for (ATreeItem* c = n ? n->firstChild : nullptr; c; c = c->next)
      if (c->label == label) return c;
    return nullptr;
  }
  fs::path dir;
  std::string work;
  ATree tree;
};

TEST_F(ATreeDelete, NodeTakesItsSubtreesFilesAndNoSiblings) {
  ATreeItem* n01 = Child(tree.Node(), "01");
  ATreeItem* dm = Child(n01, "DM");
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(ATree::CountFiles(dm), 2);
  EXPECT_EQ(ATree::CountFiles(n01), 3);
  // The first argument is the node from which the removed one is reached. For a first child that
  // is the parent, and for the first root item it is null.
  EXPECT_EQ(tree.DeleteOneItem(n01, dm, work.c_str()), 0);  // DM is 01's first child
  EXPECT_FALSE(fs::exists(work + "/01^DM^I.exm"));
  EXPECT_FALSE(fs::exists(work + "/01^DM^Q.exm"));
  EXPECT_TRUE(fs::exists(work + "/01^BM^I.exm"));
  EXPECT_TRUE(fs::exists(work + "/02^DM^I.exm"));
  EXPECT_EQ(ModelOutline(tree.Node()), "SLOT 1(01(BM(I)),02(DM(I)))");
}

TEST_F(ATreeDelete, RootItemHasNoPrevAndItsSiblingBecomesTheRoot) {
  ATreeItem extra;  // stays outside the tree
  auto* loose = new NamedItem("loose", -1);
  ASSERT_EQ(tree.AddItem(loose, nullptr, 0), loose);
  ATreeItem* top = tree.Node();
  // No control exists here, so made-up handles serve as plain lookup keys. They must differ from
  // each other and from null.
  top->hItem = (HTREEITEM)(intptr_t)1;
  loose->hItem = (HTREEITEM)(intptr_t)2;
  // Starts out non-null, so the null expected below proves that the lookup wrote it.
  ATreeItem* prev = &extra;
  EXPECT_EQ(tree.FindItemAndParent(top->hItem, prev), top);
  EXPECT_EQ(prev, nullptr);
  EXPECT_EQ(tree.FindItemAndParent(loose->hItem, prev), loose);
  // For an item that is not first among its siblings, the sibling before it is given back.
  EXPECT_EQ(prev, top);
  EXPECT_EQ(tree.FindItem(nullptr), nullptr);
  EXPECT_EQ(tree.DeleteOneItem(nullptr, top, work.c_str()), 0);
  EXPECT_EQ(tree.Node(), loose);
  EXPECT_TRUE(fs::is_empty(work));
}

TEST_F(ATreeDelete, OnlyRegularFilesInsideTheFolderGoAndTheRestIsCounted) {
  fs::create_directories(dir / "outside");
  const std::string outside = (dir / "outside" / "keep.exm").string();
  WriteFile(outside);
  fs::create_symlink(outside, work + "/03^LN^I.exm");             // a link out of the folder
  // A path through this link begins with the work folder's own path but leads outside it, so
  // comparing the text of paths would not be enough to refuse it.
  fs::create_directory_symlink(dir / "outside", work + "/away");  // a folder link out of it
  WriteFile((dir / "outside" / "04^AW^I.exm").string());
  for (std::string p : {work + "/03^LN^I.exm", outside, work + "/away/04^AW^I.exm"}) {
    auto* item = new ATreeItem;
    item->path = p.c_str();
    ASSERT_EQ(tree.AddItem(item, nullptr, 0), item) << p;
  }
  // The three refused files are the link itself, the outside file and the one reached through the
  // linked folder. The four regular files inside the folder are deleted all the same.
  EXPECT_EQ(tree.DeleteOneItem(nullptr, tree.Node(), work.c_str()), 3);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(dir / "outside" / "04^AW^I.exm"));
  EXPECT_TRUE(fs::is_symlink(work + "/03^LN^I.exm"));
  EXPECT_FALSE(fs::exists(work + "/01^DM^I.exm"));
  EXPECT_FALSE(fs::exists(work + "/02^DM^I.exm"));
}

// The control shows what the model holds, as items are added and after a rebuild.
class ATreeShow : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr,
                              nullptr));
    ASSERT_TRUE(ctrl.Create(WS_VISIBLE | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES,
                            CRect(0, 0, 300, 400), &host, 100));
  }
  void TearDown() override {
    // The control is a child of the host window, so it goes first.
    ctrl.DestroyWindow();
    host.DestroyWindow();
    GuiTest::TearDown();
  }
  CWnd host;
  CTreeCtrl ctrl;
};

TEST_F(ATreeShow, TopNodesComeInIdOrderAheadOfOtherRootItems) {
  ATree t;
  for (auto* it : {new NamedItem("free", -1), new NamedItem("c", 3), new NamedItem("a", 1), new NamedItem("b", 2)})
    ASSERT_EQ(t.AddItem(it, &ctrl, 0), it);
  const char* expected = "SLOT 1(a),SLOT 2(b),SLOT 3(c),free";
  EXPECT_EQ(CtrlOutline(ctrl), expected);
  EXPECT_EQ(ModelOutline(t.Node()), expected);
  // Adding an item to a control selects it, and b was added last. The rebuild below moves the
  // selection to the first top node.
  EXPECT_EQ(ctrl.GetItemText(ctrl.GetSelectedItem()), "b");  // the last one shown
  t.ShowInTreeCtl(&ctrl);
  EXPECT_EQ(CtrlOutline(ctrl), expected);
  EXPECT_EQ(ctrl.GetSelectedItem(), t.Node()->hItem);
  // The lookup goes by the handles that the rebuild has just stored in the model.
  EXPECT_EQ(t.FindItem(ctrl.GetRootItem()), t.Node());
  EXPECT_TRUE(ctrl.GetItemState(t.Node()->hItem, TVIS_BOLD) & TVIS_BOLD);
}

TEST_F(ATreeShow, AddingShowsEachItemAtItsPlaceWithItsCheckMark) {
  ATree t;
  EXPECT_EQ(AddAll(t, {"m^2", "m^1", "k", "z"}, &ctrl), 4);
  EXPECT_EQ(CtrlOutline(ctrl), ModelOutline(t.Node()));
  EXPECT_EQ(CtrlOutline(ctrl), "SLOT 1(k,m(2,1),z)");
  auto* checked = new NamedItem("a");
  checked->SetCheck(1);
  ASSERT_EQ(t.AddItem(checked, &ctrl, 0), checked);
  EXPECT_EQ(ctrl.GetSelectedItem(), checked->hItem);
  EXPECT_TRUE(ctrl.GetCheck(checked->hItem));
  EXPECT_EQ(CtrlOutline(ctrl), "SLOT 1(a,k,m(2,1),z)");
  // found nodes are selected when asked
  NamedItem again("m^2");
  // The last argument asks for a found node to be selected. The new item is not linked, so the
  // returned pointer differs from it.
  EXPECT_NE(t.AddItem(&again, &ctrl, 1), &again);
  EXPECT_EQ(ctrl.GetItemText(ctrl.GetSelectedItem()), "2");
  t.ShowInTreeCtl(&ctrl);
  EXPECT_EQ(CtrlOutline(ctrl), "SLOT 1(a,k,m(2,1),z)");
  // The mark survives the rebuild because the model keeps it, not only the control.
  EXPECT_TRUE(ctrl.GetCheck(checked->hItem));
  int image = -1, sel = -1;
  ctrl.GetItemImage(checked->hItem, image, sel);
  EXPECT_EQ(image, 2);
}

}  // namespace

}  // namespace tree_tree_model_test
