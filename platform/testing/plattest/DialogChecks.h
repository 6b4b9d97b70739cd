// Checks of dialogs as a user sees them: every visible control inside the dialog's client area, and the lines
// of a list box.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platcore/msgqueue.h"
#include "platgui/winapi.h"

namespace plat::test {

// Fails the test for each visible child control of dlg that reaches outside its client area.
inline void ExpectControlsInsideClient(HWND dlg, const char* name) {
  RECT client;
  ::GetClientRect(dlg, &client);
  for (HWND c = ::GetWindow(dlg, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    RECT r;
    ::GetWindowRect(c, &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dlg, &a);
    ::ScreenToClient(dlg, &b);
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && b.x <= client.right && b.y <= client.bottom)
        << name << ": control " << ::GetDlgCtrlID(c) << " at (" << a.x << ", " << a.y << ", " << b.x << ", " << b.y
        << ") outside the client area " << client.right << " x " << client.bottom;
  }
}

// The lines of a list box, in order.
inline std::vector<std::string> ListBoxLines(HWND list) {
  std::vector<std::string> out;
  int n = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < n; ++i) {
    int len = (int)::SendMessage(list, LB_GETTEXTLEN, (WPARAM)i, 0);
    std::string line((size_t)(len > 0 ? len : 0) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)line.data());
    line.resize(line.find('\0'));
    out.push_back(line);
  }
  return out;
}

}  // namespace plat::test
