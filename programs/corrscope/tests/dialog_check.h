// Checks of the pictures of corrscope's dialogs.
#pragma once
#include <gtest/gtest.h>

#include <platgui/winapi.h>

namespace dialog_check {

// Every control of the dialog lies inside its client area.
inline void ExpectControlsInside(HWND dialog, const char* name) {
  RECT client;
  GetClientRect(dialog, &client);
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << name << ": control " << GetDlgCtrlID(c) << " lies outside the dialog";
  }
}

}  // namespace dialog_check
