// The system colour dialog behind a hook: the window backend installs the real one, tests a script of their
// own, and without either the dialog answers "cancelled".
#pragma once
#include <functional>

#include "handles.h"
#include "wintypes.h"

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_ANYCOLOR 0x00000100

namespace plat {

struct ColorDialogCall {
  HWND owner = nullptr;
  COLORREF initial = 0;  // shown first with CC_RGBINIT
  DWORD flags = 0;       // CC_*
  COLORREF chosen = 0;   // the answer
};
using ColorDialogHandler = std::function<bool(ColorDialogCall&)>;
// Installs a handler (null removes it) and returns the one it replaces.
ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler);
// True with call.chosen set when the user took a colour. Dialogs of worker threads show on the GUI thread.
bool ColorDialog(ColorDialogCall& call);

}  // namespace plat
