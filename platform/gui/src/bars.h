// Internal: what the bar classes of the framework and the bar controls say to each other, and the classes' setup.
#pragma once
#include "platgui/commctrl.h"

namespace plat::ctl {

// Private messages of the tool bar and status bar controls (the range the backend keeps for itself).
enum : UINT {
  // Tool bar: the margins around the buttons (lParam RECT*; the bar's borders and gripper) and the gripper in
  // them (wParam 0 none, 1 a strip at the left, 2 a strip at the top).
  kTbSetMargins = 0x03B0,
  // Status bar: a part's style (wParam the part, lParam SBT_* | the framework's disabled bit) without its text.
  kSbSetPartStyle = 0x03B1,
  // Status bar: the minimum height SB_SETMINHEIGHT set.
  kSbGetMinHeight = 0x03B2,
};
// A status-bar part whose text is not shown (an indicator whose key is off).
inline constexpr UINT kSbtHidden = 0x04000000u;

// Width of a drop-down button's arrow part (the style's, so that what the face draws is what the mouse hits).
int DropArrowWidth();

void registerToolbar();
void registerStatusBar();
void registerAnimate();
void registerMdiClient();

}  // namespace plat::ctl
