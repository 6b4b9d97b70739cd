// Windows that other processes of the same user find by their class name. A published window listens on a local
// socket in the user's runtime folder; FindWindow in another process, when no window of the class is its own,
// connects there and returns a proxy window whose messages (sent or posted) travel as three integers: the message,
// wParam and lParam. Only the messages the window named are passed on, so nothing that carries a pointer crosses.
//
//   plat::PublishWindow(frame->m_hWnd, {WM_USER + 345});   // in the receiver
//   HWND w = FindWindow("QelImageFrameWnd", nullptr);      // in another process
//   if (w) PostMessage(w, WM_USER + 345, 0, 3);
#pragma once
#include <initializer_list>

#include "CString.h"
#include "handles.h"

namespace plat {

// The socket of a window class: "window-<class>.sock" in the runtime folder ("/tmp/vlbisuite-<uid>/" when the
// user has none). Empty when the path would be too long for a socket.
CString WindowSocketPath(const char* className);
// Listens for the class's socket and posts each allowed message that arrives to the window. False when the window
// is not valid, the socket cannot be made, or another live process listens for the class already.
bool PublishWindow(HWND hwnd, std::initializer_list<UINT> messages);
// Stops listening and removes the socket (also done when the process ends).
void UnpublishWindow(HWND hwnd);
// A proxy of the class's window in another process, or null when none listens.
HWND FindRemoteWindow(const char* className);

}  // namespace plat
