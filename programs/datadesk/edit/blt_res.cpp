// Resources of the baseline and telescope editor: its dialog.
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "edit/AEBLTDlg.h"

namespace {

namespace r = plat::res;

// The thick frame lets the user resize the window, so the positions below hold only for the
// initial size.
constexpr DWORD kSizable = DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

constexpr r::DialogItemDef Frame(UINT id, short x, short y, short cx, short cy) {
  return r::Control("", id, "STATIC", SS_BLACKFRAME, x, y, cx, cy);
}

// The two frames only mark out areas; the rest are ordinary controls.
const r::DialogItemDef kItems[] = {
    Frame(AEBLTDlg::IDC_TABLE, 7, 7, 100, 200),
    Frame(AEBLTDlg::IDC_PLOT, 114, 7, 240, 200),
    r::PushButton("Telescopes...", AEBLTDlg::IDC_TELESCOPES, 7, 213, 60, 14),
    r::PushButton("ReDraw", AEBLTDlg::IDC_REDRAW, 72, 213, 45, 14),
    r::CheckBox("Auto ReDraw changes", AEBLTDlg::IDC_AUTO, 124, 215, 90, 10),
    r::DefPushButton("OK", IDOK, 249, 213, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 304, 213, 50, 14),
};

// The size leaves a margin of 7 units: the plot ends at 114 + 240 = 354, and 354 + 7 = 361.
const r::DialogDef kDialogs[] = {
    {AEBLTDlg::IDD, "Edit BaseLines/Telescopes", 0, 0, 361, 234, kSizable, kItems, "MS Shell Dlg", 8},
};

}  // namespace

PLAT_RESOURCES(datadesk_blt, plat::res::ModuleKind::Library, {.dialogs = kDialogs})
