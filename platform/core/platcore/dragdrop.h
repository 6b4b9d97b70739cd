// Files dropped on a window: the window gets WM_DROPFILES with a drop handle that lists them; the receiver
// reads the paths with DragQueryFile and releases the handle with DragFinish.
#pragma once
#include <vector>

#include "CString.h"
#include "handles.h"

// index 0xFFFFFFFF: the number of files. buf null: the length of path index. Otherwise the path, cut to
// size - 1 characters and terminated; the characters copied.
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size);
void DragFinish(HDROP drop);

namespace plat {
// A drop handle over the paths (released by DragFinish).
HDROP MakeDrop(const std::vector<CString>& paths);
// The path of a drop, whole.
CString DroppedFile(HDROP drop, UINT index);
}  // namespace plat
