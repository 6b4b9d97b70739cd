// Modal loops of the layer: dialogs and other modal windows run their message loop here, so that the loop can
// be ended from outside and tests can watch every modal window.
#pragma once
#include <functional>
#include <vector>

#include "platcore/handles.h"

namespace plat {

struct ModalInfo {
  HWND hwnd = nullptr;
  UINT templateId = 0;  // the dialog template, 0 when there is none
};

// Runs the message loop of the calling thread until EndModalLoop(hwnd, code) or until the window is destroyed;
// returns the code, or -1 when the window went first. A WM_QUIT ends the loop and is posted again.
int RunModalLoop(HWND hwnd, UINT templateId = 0);
void EndModalLoop(HWND hwnd, int code);
bool IsInModalLoop(HWND hwnd);
std::vector<ModalInfo> ModalLoops();  // innermost last

// Called on the loop's thread as each modal loop starts (null removes it).
using ModalHook = std::function<void(const ModalInfo&)>;
void SetModalStartHook(ModalHook hook);

}  // namespace plat
