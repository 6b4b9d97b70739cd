// Accelerator tables: keys that send commands, from the accelerator resources (plat::res::AccelTableDef) or made by
// code. A frame translates the keys of its messages before they are dispatched.
#pragma once
#include "platcore/msgqueue.h"
#include "platcore/window.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

// The table of the resource (the module's, or along the chain when the module is null); one handle per table,
// kept for the process. Null when there is no such table.
HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name);
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTable(HACCEL table, ACCEL* out, int count);  // the number of entries when out is null
// A key down (a virtual key with the modifiers now held) or a typed character of the table sends its command to
// hwnd as WM_COMMAND (code 1) at once; nonzero when the message was an accelerator.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
