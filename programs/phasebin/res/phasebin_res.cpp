// Resources of phasebin: the main dialog, the time-step dialog, the interval table's menu and the icon (drawn by
// icons/make_icon.py).
#include <platgui/commctrl.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "res/resource.h"
#include "table/PhasebinTimeStepDlg.h"
#include "table/PhasebinTimeTbl.h"

namespace {

namespace r = plat::res;

// Shared by the plain labels, so it can't single one out; a control that code has to find needs an
// id of its own.
constexpr UINT kStatic = 0xFFFF;
// SS_NOPREFIX keeps an ampersand in a path visible instead of turning it into an underline of the
// next letter.
constexpr DWORD kShown = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;

// Positions and sizes are dialog units, and the order of the entries is also the tab order.
// Columns abut by arithmetic: a path field starts at 69 and is 199 wide, so its "..." button
// starts at 268 and ends at 285, 7 short of the dialog's width of 292. The combo box's height of
// 68 includes its dropped-down list, which is why it may overlap the row below.
const r::DialogItemDef kMainItems[] = {
    r::RText("Input ZID-File: ", kStatic, 7, 7, 61, 12, SS_CENTERIMAGE),
    r::CText("", IDC_INPUT_PATH, 69, 7, 199, 12, kShown),
    r::PushButton("...", IDC_INPUT_FILE, 268, 6, 17, 14),
    r::RText("Pattern ZID-file: ", kStatic, 7, 21, 62, 12, SS_CENTERIMAGE),
    r::CText("", IDC_PATTERN_PATH, 69, 21, 199, 12, kShown),
    r::PushButton("...", IDC_PATTERN_FILE, 268, 20, 17, 14),
    r::LText("", IDC_TIME_TABLE, 7, 38, 278, 92),
    r::RText("Calibrate type: ", kStatic, 7, 133, 57, 12, SS_CENTERIMAGE),
    r::ComboBox(IDC_CAL_TYPE, 66, 133, 83, 68, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::PushButton("Execute", IDC_EXECUTE, 7, 146, 50, 14),
    r::Control("", IDC_CALC_PROGRESS, "msctls_progress32", WS_BORDER, 66, 146, 79, 14),
    r::Control("", IDC_APPLY_PROGRESS, "msctls_progress32", 0, 146, 146, 79, 14),
    r::PushButton("Close", IDCANCEL, 235, 146, 50, 14),
};

// The edit field's id comes from the dialog class, not from resource.h. OK is the default button,
// so Enter presses it.
const r::DialogItemDef kStepItems[] = {
    r::LText("Enter time step: ", kStatic, 7, 7, 64, 12),
    r::EditText(PhasebinTimeStepDlg::IDC_TIME_STEP, 70, 7, 40, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::DefPushButton("OK", IDOK, 7, 24, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 60, 24, 50, 14),
};

// The font sets the size of a dialog unit, so changing it rescales the whole layout. The main
// dialog's height of 167 is the last row's 146 + 14 plus a margin of 7. WS_EX_ACCEPTFILES lets
// files be dropped on the window.
const r::DialogDef kDialogs[] = {
    {IDD_PHASEBIN_DIALOG, "phasebin", 0, 0, 292, 167, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kMainItems, "MS Shell Dlg", 8, WS_EX_APPWINDOW | WS_EX_ACCEPTFILES},
    {PhasebinTimeStepDlg::IDD, "Time step", 0, 0, 118, 45,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, kStepItems, "MS Shell Dlg", 8},
};

// MF_END marks the last entry of a level: the first one closes the top level, which holds just the
// popup, and the second closes the popup's own list. A command added at the bottom has to take
// over the flag from "Unmark all".
const r::MenuItemDef kTimeMenu[] = {
    {MF_POPUP | MF_END, 0, "tbl"},
    {MF_STRING, ID_TIME_FIXED_STEP, "Fixed step..."},
    {MF_STRING, ID_TIME_LOAD_ZFX, "Load from .zfx file..."},
    {MF_STRING, ID_TIME_LOAD_SL, "Load from SL table"},
    {MF_STRING, ID_TIME_MARK_ALL, "Mark all"},
    {MF_STRING | MF_END, ID_TIME_UNMARK_ALL, "Unmark all"},
};
const r::MenuDef kMenus[] = {{IDR_PHASEBIN_TIME_MENU, kTimeMenu}};

// A pulse profile: a sharp ON peak over the flat OFF base line.
const char* const kIcon[] = {
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwrrwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwrrwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwrrrrwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwrrrrwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwrwwrwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwrwwrwwwwwwwwwwwwee",
    "eewwwwwwwwwwwrrwwrrwwwwwwwwwwwee",
    "eewwwwwwwwwwwrwwwwrwwwwwwwwwwwee",
    "eewwwwwwwwwwwrwwwwrwwwwwwwwwwwee",
    "eewwwwwwwwwwwrwwwwrwwwwwwwwwwwee",
    "eewwwwwwwwwwrrwwwwrrwwwwwwwwwwee",
    "eewwwwwwwwwwrwwwwwwrwwwwwwwwwwee",
    "eewwwwwwwwwwrwwwwwwrwwwwwwwwwwee",
    "eewwwwwwwwwrrwwwwwwrrwwwwwwwwwee",
    "eewwwwwwwwwrwwwwwwwwrwwwwwwwwwee",
    "eewwwwwwwwrrwwwwwwwwrrwwwwwwwwee",
    "eewwwwwwwrrwwwwwwwwwwrrwwwwwwwee",
    "eewbbbbbrrwwwwwwwwwwwwrrbbbbbwee",
    "eewbbbbbbwwwwwwwwwwwwwwbbbbbbwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwkwwwwkwwwwkwwwwkwwwwkwwwwwee",
    "eewwkwwwwkwwwwkwwwwkwwwwkwwwwwee",
    "eewkkkkkkkkkkkkkkkkkkkkkkkkkkwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
};
// Each letter used in kIcon needs its colour here.
const r::PixelLegend kIconLegend[] = {{'e', RGB(40, 60, 110)},
                                      {'w', RGB(250, 250, 250)},
                                      {'k', RGB(30, 30, 30)},
                                      {'b', RGB(0, 0, 192)},
                                      {'r', RGB(200, 30, 30)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables have internal linkage, so the rest of the program gets at them only through this
// registration.
PLAT_RESOURCES(phasebin, plat::res::ModuleKind::Program, {.menus = kMenus, .icons = kIcons, .dialogs = kDialogs})
