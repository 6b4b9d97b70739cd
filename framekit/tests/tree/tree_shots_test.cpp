// Pictures of the tree work frame with a filled tree and of "Edit folders list". With TREE_SHOTS naming a
// folder they are kept there, and under a display (xvfb-run) the whole screen too.
#include <QGuiApplication>
#include <QImage>
#include <QProcess>

#include <cstdlib>
#include <filesystem>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "FolderTree.h"
#include "tree/ATWFolderListEditDlg.h"
#include "tree/ATreeWorkFrame.h"
#include "tree_test_util.h"

namespace tree_tree_shots_test {

namespace fs = std::filesystem;

namespace {

// The tree is a member, so the pointer that GetTree hands out stays valid as long as the frame
// object.
class ShotFrame : public ATreeWorkFrame {
public:
  FolderTree tree;
  ATree* GetTree() override { return &tree; }
};

class TreeShots : public plat::test::GuiTest {
protected:
  // The grab is made and checked even without TREE_SHOTS; only the saving depends on it. The file
  // name tells a display from the offscreen platform, so pictures of both can share a folder.
  void Keep(HWND h, const char* name) {
    QImage shot = Grab(h);
    EXPECT_FALSE(shot.isNull());
    const char* dir = std::getenv("TREE_SHOTS");
    if (!dir || !*dir) return;
    const bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
    shot.save(QString("%1/tree-%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
    if (screen) QProcess::execute("import", {"-window", "root", QString("%1/tree-%2-xvfb-screen.png").arg(dir, name)});
  }
};

// Walks the siblings from first and goes down into each one that has children. Expanding from code
// sends no expand notification in Win32, so the open image is set here by hand.
void ExpandAll(CTreeCtrl& ctrl, HTREEITEM first) {
  for (HTREEITEM h = first; h; h = ctrl.GetNextSiblingItem(h))
    if (HTREEITEM k = ctrl.GetChildItem(h)) {
      ctrl.Expand(h, TVE_EXPAND);
      ctrl.SetItemImage(h, 1, 1);
      ExpandAll(ctrl, k);
    }
}

TEST_F(TreeShots, FrameWithAFilledTreeAndTheFolderList) {
  const CString data = TempPath("vlbi/session 2026-12/maps"), other = TempPath("vlbi/session 2026-11/maps");
  fs::create_directories((const char*)data);
  fs::create_directories((const char*)other);
  for (const char* name : {"01^DM^I.exm", "01^DM^Q.exm", "01^DM^U.exm", "01^BM^I.exm", "01^RS^I.exm", "02^DM^I.exm",
                           "02^CC^RR.exm", "02^CC^LL.exm", "03^DM^I.exm", "notes.txt"})
    WriteFile(std::string(data) + "/" + name);

  ShotFrame frame;
  ASplitterWnd split;
  ATreeWorkCtrl ctrl;
  ctrl.checkBoxes = 1;
  frame.SetSplitterdWnd(&split);
  frame.SetTreeCtrl(&ctrl);
  ASSERT_TRUE(frame.Create(nullptr, "Maps", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 460, 560)));
  frame.LoadData("SHOTS");
  // Comes after LoadData, which sets the row sizes itself. The new height takes effect only with
  // RecalcLayout.
  split.SetRowInfo(0, 380, 1);
  split.RecalcLayout();
  // The empty folder is browsed first, so the one with the files ends up current and the list
  // holds two entries.
  AnswerFolderDialog(other);
  Command(frame.m_hWnd, ATreeWorkFrame::ID_BROWSE_FOLDER);
  AnswerFolderDialog(data);
  Command(frame.m_hWnd, ATreeWorkFrame::ID_BROWSE_FOLDER);
  ExpandAll(ctrl, ctrl.GetRootItem());
  ATreeItem* dm = frame.tree.Node()->firstChild->firstChild->next;  // 01, then BM, DM
  ASSERT_EQ(dm->label, "DM");
  ctrl.SelectItem(dm->hItem);
  Key(ctrl.m_hWnd, VK_SPACE);
  // The children of DM are I, Q and U, so this selects Q.
  ctrl.SelectItem(dm->firstChild->next->hItem);
  Pump();
  EXPECT_EQ(CtrlOutline(ctrl),
            "SLOT 1(01(BM(I),DM(I,Q,U),RS(I)),02(CC(LL,RR),DM(I)),03(DM(I)),notes)");
  Keep(frame.m_hWnd, "frame");

  OnNextDialog(ATWFolderListEditDlg::IDD, [&](HWND dlg) {
    HWND list = FindById(dlg, ATWFolderListEditDlg::IDC_FOLDERS);
    SendMessage(list, LB_SETSEL, TRUE, 1);
    // LB_SETSEL sends no notification to the dialog, so the selection change is reported by hand.
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(ATWFolderListEditDlg::IDC_FOLDERS, LBN_SELCHANGE), (LPARAM)list);
    Pump();
    Keep(dlg, "folders");
    Command(dlg, IDCANCEL);
  });
  Command(frame.m_hWnd, ATreeWorkFrame::ID_EDIT_FOLDERS);
  // ctrl and split were declared after frame and are destroyed before it, so the window is closed
  // while they still exist.
  frame.DestroyWindow();
}

}  // namespace

}  // namespace tree_tree_shots_test
