/*
 * Keeps the tree items and the frame's work array in step: the entries hold titles, paths and tree
 * handles, and the methods change both sides together, removing disk files where a project or map
 * goes. A selection travels as one code, split by SelectionMain into the entry's index and by
 * SelectionFile into the index of its file, negative when the node itself is meant. The Delete key
 * and the menu commands start from GetSelection, so an item has to be selected before they act.
 * SetFrame must come first, since Work goes through the frame.
 */
#include "workspace/AMapsTreeCtl.h"

#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platgui/CMenu.h>
#include <platgui/winapi.h>

#include "CMainFrame.h"
#include "res/resource.h"

IMPLEMENT_DYNAMIC(AMapsTreeCtl, CTreeCtrl)

BEGIN_MESSAGE_MAP(AMapsTreeCtl, CTreeCtrl)
  ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
  ON_WM_KEYUP()
  ON_COMMAND(ID_EDIT_DELETE, OnDelete)
  ON_COMMAND(ID_MAKE_PARAMETERS, OnParameters)
  ON_COMMAND(ID_OPEN_MAKE, OnOpenMake)
  ON_UPDATE_COMMAND_UI(ID_MAKE_PARAMETERS, OnUpdateProjectFileCommand)
  ON_UPDATE_COMMAND_UI(ID_OPEN_MAKE, OnUpdateProjectFileCommand)
END_MESSAGE_MAP()

namespace {

void removeFromDisk(const CString& path) {
  if (!path.IsEmpty()) plat::removeFile(path);  // failures are ignored: the item goes anyway
}

// The file is one of the project's own maps: its name is the project's name of a kind from 1 to 8.
bool isOwnMap(const AIFileItem& f, int number) {
  if (f.kind < 1 || f.kind > 8) return false;
  CString name = f.path;
  // Either sort of slash ends the folder part. Without one, ReverseFind gives -1 and Mid(0) keeps
  // the whole name for the comparison.
  int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
  return name.Mid(slash + 1) == ProjectFileName(number, f.kind);
}

}  // namespace

AIWorkArray& AMapsTreeCtl::Work() const { return m_pFrame->Workspace(); }

int AMapsTreeCtl::GetSelection() const {
  if (!m_pFrame || !m_hWnd) return -1;
  return Work().CodeOf(GetSelectedItem());
}

BOOL AMapsTreeCtl::SelectCode(int code) {
  AIWorkArray& w = Work();
  const int m = SelectionMain(code), f = SelectionFile(code);
  if (code <= 0 || m < 0 || m >= w.count()) return FALSE;
  const AIMainItem& item = w(m);
  // A file index past the list falls back to the node.
  if (f >= 0 && f < item.FileCount()) return SelectItem(item.File(f).item);
  return SelectItem(item.item);
}

void AMapsTreeCtl::AddProjectToTree(const CString& path, int number, BOOL select) {
  if (number == -1) number = ProjectNumberOf(path);
  AIWorkArray& w = Work();
  int at = 0;
  const int found = w.FindNumber(number, &at);
  if (found >= 0) {
    AIMainItem& m = w(found);
    m.path = path;
    // only the project's own names go; files of other names stay listed
    if (m.files) {
      std::vector<AIFileItem> kept;
      for (AIFileItem& f : *m.files) {
        if (isOwnMap(f, number)) {
          removeFromDisk(f.path);
          if (f.item) DeleteItem(f.item);
        } else {
          kept.push_back(f);
        }
      }
      // files is null rather than empty when no maps are left. DeleteSelected keeps the same rule,
      // and AddMapToTree makes the list again on demand.
      if (kept.empty()) m.files.reset();
      else *m.files = std::move(kept);
    }
    if (select && m.item) SelectItem(m.item);
    return;
  }
  AIMainItem& m = w.InsertProject(at, path, number);
  // The node goes behind the item of the preceding array entry, to keep the two orders alike; if
  // that entry has no item yet, the node goes last.
  HTREEITEM after = at == 0 ? TVI_FIRST : w(at - 1).item;
  if (!after) after = TVI_LAST;
  m.item = InsertItem(m.title, TVI_ROOT, after);
  SetItemState(m.item, TVIS_BOLD, TVIS_BOLD);
  if (select) SelectItem(m.item);
}

void AMapsTreeCtl::AddMapToTree(const CString& path, BOOL select) {
  AIWorkArray& w = Work();
  const int number = ProjectNumberOf(path);
  if (number < 0) {
    // not a project's name: it joins the group its name gives
    const int code = w.AddExternalMap(path);
    AIMainItem& g = w(SelectionMain(code));
    if (!g.item) {
      HTREEITEM after = SelectionMain(code) == 0 ? TVI_FIRST : w(SelectionMain(code) - 1).item;
      g.item = InsertItem(g.title, TVI_ROOT, after ? after : TVI_LAST);
      SetItemState(g.item, TVIS_BOLD, TVIS_BOLD);
    }
    AIFileItem& f = g.File(SelectionFile(code));
    f.item = InsertItem(f.title, g.item);
    if (select) SelectItem(f.item);
    return;
  }
  int index = w.FindNumber(number);
  if (index < 0) {
    // A map can arrive before its project: a node with an empty path is made for it and the index
    // is looked up again. SelectedProjectHasFile stays false for that node until AddProjectToTree
    // gives it a path.
    AddProjectToTree(CString(), number, FALSE);
    index = w.FindNumber(number);
  }
  AIMainItem& m = w(index);
  const int kind = MapKindOf(path);
  for (int i = 0; i < m.FileCount(); ++i)
    if (m.File(i).kind == kind) {
      m.File(i).path = path;
      if (select && m.File(i).item) SelectItem(m.File(i).item);
      return;
    }
  if (!m.files) m.files = std::make_unique<std::vector<AIFileItem>>();
  const int at = AIWorkArray::KindInsertIndex(m, kind);
  // insert returns the place of the new entry, so f refers to the stored one and keeps the handle
  // set below.
  AIFileItem& f = *m.files->insert(m.files->begin() + at, AIFileItem{MapKindTitle(kind), path, kind, nullptr});
  f.item = InsertItem(f.title, m.item);
  if (select) SelectItem(f.item);
}

void AMapsTreeCtl::ShowContextMenu(CPoint screen) {
  const int code = GetSelection();
  if (code < 0 || SelectionFile(code) >= 0) return;
  const AIMainItem& m = Work()(SelectionMain(code));
  CMenu menu;
  if (!menu.LoadMenu(m.IsGroup() ? IDR_GROUP_MENU : IDR_PROJECT_MENU)) return;
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  menu.DestroyMenu();
}

void AMapsTreeCtl::DeleteMainItem(int index) {
  AIWorkArray& w = Work();
  HTREEITEM node = w(index).item;
  {
    const AIMainItem& m = w(index);
    for (int i = 0; i < m.FileCount(); ++i) removeFromDisk(m.File(i).path);
    removeFromDisk(m.path);
  }
  // The entry leaves the array before the item leaves the tree: deleting the selected item moves
  // the selection and sends TVN_SELCHANGED, and OnSelChanged then looks the new item up in the
  // array. That is why node is read beforehand.
  w.RemoveAt(index);
  if (node) DeleteItem(node);
}

void AMapsTreeCtl::DeleteSelected() {
  const int code = GetSelection();
  if (code < 0) return;
  AIWorkArray& w = Work();
  const int m = SelectionMain(code), f = SelectionFile(code);
  if (f < 0) {
    DeleteMainItem(m);
    return;
  }
  AIMainItem& item = w(m);
  // A copy, because erase destroys the entry while its item handle is still needed.
  AIFileItem file = item.File(f);
  removeFromDisk(file.path);
  item.files->erase(item.files->begin() + f);
  if (item.files->empty()) item.files.reset();
  if (file.item) DeleteItem(file.item);
}

bool AMapsTreeCtl::SelectedProjectHasFile() const {
  const int code = GetSelection();
  if (code < 0 || SelectionFile(code) >= 0) return false;
  const AIMainItem& m = Work()(SelectionMain(code));
  return !m.IsGroup() && !m.path.IsEmpty() && plat::fileExists(m.path);
}

// ---------------------------------------------------------------- messages
void AMapsTreeCtl::OnRClick(NMHDR*, LRESULT* result) {
  *result = 0;
  CPoint screen;
  ::GetCursorPos(&screen);
  // A drop-highlighted item counts before the hit test. Either way the item is selected first,
  // because ShowContextMenu works on the selection; a click beside the items opens no menu.
  if (HTREEITEM drop = GetDropHilightItem()) {
    SelectItem(drop);
  } else {
    CPoint client = screen;
    ScreenToClient(&client);
    UINT flags = 0;
    HTREEITEM hit = HitTest(client, &flags);
    if (!hit) return;
    SelectItem(hit);
  }
  ShowContextMenu(screen);
}

void AMapsTreeCtl::OnSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  if (m_pFrame) m_pFrame->SetMapButtons(GetSelection());
}

void AMapsTreeCtl::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (ch == VK_DELETE) DeleteSelected();
  CTreeCtrl::OnKeyUp(ch, repeat, flags);
}

void AMapsTreeCtl::OnDelete() {
  const int code = GetSelection();
  // The menu command takes projects and groups, whereas the Delete key also removes a single map.
  if (code >= 0 && SelectionFile(code) < 0) DeleteSelected();
}

void AMapsTreeCtl::OnParameters() {}

void AMapsTreeCtl::OnOpenMake() {
  if (!m_pFrame || !SelectedProjectHasFile()) return;
  const CString project = Work()(SelectionMain(GetSelection())).path;
  m_pFrame->OpenMakeWithParameters(project);
}

void AMapsTreeCtl::OnUpdateProjectFileCommand(CCmdUI* ui) { ui->Enable(SelectedProjectHasFile()); }

