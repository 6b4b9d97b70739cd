// A window's placement (show state, normal, minimised and maximised positions) kept in the application's
// profile as the value "WindowPos" of a section of the caller's choice.
#pragma once

class CWnd;

namespace plat {
// Writes the placement; nothing when it cannot be read. A window minimised from the maximised state is stored
// as maximised, so that it comes back that way.
void SavePlacement(CWnd* wnd, const char* section);
// Applies a stored placement: true when one of all ten fields was found and applied, else false and the window
// is left alone.
bool LoadPlacement(CWnd* wnd, const char* section);
}  // namespace plat
