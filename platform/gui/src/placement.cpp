/*
 * Keeps a window's placement in the application profile as one text entry of ten numbers per
 * section. Saving and loading share the entry name and the format string, so the field order must
 * change in both together. Loading applies nothing unless all ten numbers parse, and returns false
 * so that the caller can choose its own default.
 */
#include "platgui/placement.h"

#include <cstdio>

#include "platcore/CWinApp.h"
#include "platcore/CWnd.h"

namespace {
const char kEntry[] = "WindowPos";
const char kFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";
}  // namespace

void plat::SavePlacement(CWnd* wnd, const char* section) {
  CWinApp* app = AfxGetApp();
  if (!wnd || !wnd->m_hWnd || !app || !section) return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!wnd->GetWindowPlacement(&wp)) return;
  // A window minimized from the maximized state is stored as maximized, so it does not come back
  // minimized.
  if (wp.flags & WPF_RESTORETOMAXIMIZED) wp.showCmd = SW_SHOWMAXIMIZED;
  CString text;
  text.Format(kFormat, wp.flags, wp.showCmd, (int)wp.ptMinPosition.x, (int)wp.ptMinPosition.y,
              (int)wp.ptMaxPosition.x, (int)wp.ptMaxPosition.y, (int)wp.rcNormalPosition.left,
              (int)wp.rcNormalPosition.top, (int)wp.rcNormalPosition.right, (int)wp.rcNormalPosition.bottom);
  app->WriteProfileString(section, kEntry, text);
}

bool plat::LoadPlacement(CWnd* wnd, const char* section) {
  CWinApp* app = AfxGetApp();
  if (!wnd || !wnd->m_hWnd || !app || !section) return false;
  CString text = app->GetProfileString(section, kEntry, "");
  if (text.IsEmpty()) return false;
  unsigned flags = 0, show = 0;
  int f[8] = {0};
  if (std::sscanf(text.GetString(), kFormat, &flags, &show, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                  &f[7]) != 10)
    return false;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.flags = flags;
  wp.showCmd = show;
  wp.ptMinPosition = POINT{f[0], f[1]};
  wp.ptMaxPosition = POINT{f[2], f[3]};
  wp.rcNormalPosition = RECT{f[4], f[5], f[6], f[7]};
  wnd->SetWindowPlacement(&wp);
  return true;
}
