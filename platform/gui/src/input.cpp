// Qt keys as virtual-key codes.
#include <Qt>

#include "platcore/messages.h"

namespace plat::win {

// Turns a Qt key and its modifiers into a Windows virtual-key code. Letters, digits and F1 to F24
// are computed as an offset from the start of their range, and the other keys go through the
// switch. Of the modifiers just the keypad flag is read; it separates the numeric pad's digits and
// operators from those of the main block. A key without a counterpart gives 0.
UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers mods) {
  bool pad = mods & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return (UINT)('A' + (key - Qt::Key_A));
  // Key_7 with the keypad flag gives VK_NUMPAD0 + 7 = 0x67, without it '7' = 0x37.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return pad ? (UINT)(VK_NUMPAD0 + (key - Qt::Key_0)) : (UINT)('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return (UINT)(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; the result is plain VK_TAB, so Shift has to be learned
    // elsewhere.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Menu: return 0x5D;  // VK_APPS
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return pad ? VK_MULTIPLY : 0xBB;
    case Qt::Key_Plus: return pad ? VK_ADD : 0xBB;      // VK_OEM_PLUS
    case Qt::Key_Minus: return pad ? VK_SUBTRACT : 0xBD;  // VK_OEM_MINUS
    case Qt::Key_Period: return pad ? VK_DECIMAL : 0xBE;  // VK_OEM_PERIOD
    case Qt::Key_Slash: return pad ? VK_DIVIDE : 0xBF;    // VK_OEM_2
    case Qt::Key_Comma: return 0xBC;                      // VK_OEM_COMMA
    case Qt::Key_Semicolon: return 0xBA;
    // Same code as the unshifted plus above: on a US keyboard both signs sit on one key.
    case Qt::Key_Equal: return 0xBB;
    default: return 0;
  }
}

}  // namespace plat::win
