/*
 * Both dialogs fill a call record, pass it to the layer's hook and copy a choice back into path
 * only when the hook succeeds with a non-empty result.
 */
#include "foundation/FileDialog.h"

#include <platcore/CWnd.h>
#include <platcore/uihooks.h>

bool fnFileDialog1(CString& path, const CString& filter, const CString& title, bool open, const CString& defExt,
                   DWORD flags) {
  plat::FileDialogCall call;
  call.open = open;
  call.owner = nullptr;
  if (title.GetLength() > 1) call.title = title;
  // The filter must come without closing bars: "A|*.a" becomes "A|*.a|All files (*.*)|*.*||",
  // where the added part brings the separator and the end.
  call.filter = filter.IsEmpty() ? CString("All files (*.*)|*.*||") : filter + "|All files (*.*)|*.*||";
  call.defaultExt = defExt;
  call.initialPath = path;
  call.flags = flags;
  if (!plat::FileDialog(call) || call.chosen.empty() || call.chosen.front().IsEmpty()) return false;
  path = call.chosen.front();
  return true;
}

bool BrowseForFolder(CWnd* parent, CString& path, const CString& startFolder, const CString& title) {
  plat::FolderDialogCall call;
  call.owner = CWnd::SafeHwnd(parent);
  call.title = title;
  call.startFolder = startFolder;
  if (!plat::FolderDialog(call) || call.chosen.IsEmpty()) return false;
  path = call.chosen;
  return true;
}
