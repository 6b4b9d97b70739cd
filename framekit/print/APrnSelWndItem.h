// One place on the page of a window-set print-out: the child frame whose window is printed there (null for a
// blank place) and the caption format of the place.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platcore/handles.h>

class AMDIChildFrame;
class ABWindow;

struct APrnSelWndItem {
  AMDIChildFrame* frame = nullptr;  // not owned
  CString subscript;                // "%d" is the place's number

  // The place as the lists show it: the frame's title, or "Blank window".
  CString Line() const;
  // The window the frame hosts, or null.
  ABWindow* Window() const;
};

using APrnSelWndArray = AObjArray<APrnSelWndItem>;

// Fills list box with one line per place: its number from 1, a blank and the place's line.
void FillNumberedPlaces(HWND list, const APrnSelWndArray& places);
