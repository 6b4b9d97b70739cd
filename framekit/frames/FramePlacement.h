// The place of a main frame shown for the first time: centred on the work area of the screen.
#pragma once

class CWnd;

// Sizes the window to `percent` of the work area in both directions and centres it there; nothing when the
// work area is unknown.
void PlaceOnWorkArea(CWnd& wnd, int percent);
// The same for a frame whose size is its own (fitted to its pages): centred at that size, its top left corner
// on the work area when it is larger than that.
void PlaceOnWorkArea(CWnd& wnd);
