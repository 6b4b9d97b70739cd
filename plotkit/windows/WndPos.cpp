/*
 * Passes the window and section straight to the plat placement functions.
 */
#include "windows/WndPos.h"

#include <platgui/placement.h>

void SaveWndPos(CWnd* wnd, const char* section) { plat::SavePlacement(wnd, section); }

bool LoadWndPos(CWnd* wnd, const char* section) { return plat::LoadPlacement(wnd, section); }
