// Internal: control bars held by Qt's tool bars and dock widgets in a frame's main window. The bar stays a core
// child of its frame; its widget sits in the Qt holder, which the user drags between the frame's sides and off the
// frame. The core rectangle of a held bar follows where Qt shows it (frame client coordinates, floating ones too),
// and every change the user makes comes to the frame soon after (HeldBarMoved).
#pragma once
#include <vector>

#include "platgui/winapi.h"

class CControlBar;
class CFrameWnd;
class QMainWindow;

namespace plat::win {

// Tool: a Qt tool bar; Dock: a dock widget with the bar's title; Status: the main window's status bar row.
enum class BarHold { Tool, Dock, Status };

// The frame's main window centre in its client coordinates; false when the frame has no main window.
bool FrameCentre(HWND frame, RECT* centre);
// Puts the bar's widget into a holder of the frame's main window (once); false without a main window.
bool HoldBar(HWND frame, HWND bar, BarHold kind);
bool IsHeld(HWND bar);
// Docks the held bar at a side (CBRS_ALIGN_*) after the bars docked there, on a new row when it would not fit.
void DockHeld(HWND bar, DWORD align);
// Floats the held bar with its top left at a screen point.
void FloatHeld(HWND bar, POINT screen);
void ShowHeld(HWND bar, bool show);
bool HeldShown(HWND bar);
// Where the bar is: its side (CBRS_ALIGN_*), 0 when it floats.
DWORD HeldSide(HWND bar);
// A docked tool bar's place at its side: its row, counting only the rows the user or the program made (not those
// made by wrapping), and its order among the side's bars. False for a bar that floats or is not a tool bar.
bool HeldPlace(HWND bar, int* row, int* order);
// Docks the held tool bars at the side in this order, each on the given row (rows counted as HeldPlace counts them).
void ArrangeHeld(const std::vector<HWND>& bars, const std::vector<int>& rows, DWORD align);
// The screen rectangle of the holder (a floating bar's small window).
RECT HeldRect(HWND bar);
// The size of the bar's widget in its holder (a tool bar's buttons at its orientation).
void SizeHeld(HWND bar, SIZE size);
// A dock widget's extent across its side, or its size floating.
void ResizeHeld(HWND bar, int extent);
void ResizeFloatingHeld(HWND bar, SIZE size);
void ReleaseHeld(HWND bar);
// Rows of docked tool bars wrap where the main window's side has no room for the next bar, and the rows made so join
// again when there is room.
void ReflowBars(QMainWindow* mw);

// ---- the frame's side (docking.cpp)
// A held bar is now at a side (CBRS_ALIGN_*) or floats (0): its dock bar, its style and its size follow.
void NoteBarPlace(CFrameWnd* frame, CControlBar* bar, DWORD side);
// The holder as large as the bar's buttons or template (a bar that changed its size asks for a layout).
void SizeHeldBar(CControlBar* bar);
// The user moved a held bar of the frame.
void HeldBarMoved(HWND frame, HWND bar);

}  // namespace plat::win
