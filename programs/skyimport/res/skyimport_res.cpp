// Resources of skyimport: the main dialog and the program icon.
#include <platcore/CProgressCtrl.h>
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// Positions are in dialog units and share a right edge at 313: 52 + 261 for the path boxes, 7 +
// 306 for the messages, 263 + 50 for Cancel. That leaves 7 units of the 320 on each side. The
// message box is read-only but multiline, so the "\r\n" in the reports breaks its lines. Convert
// is the default button.
const r::DialogItemDef kMainItems[] = {
    r::LText("Input Fle:", 0xFFFF, 7, 9, 42, 9),
    r::EditText(IDC_INPUT_FILE, 52, 7, 261, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::LText("Output File:", 0xFFFF, 7, 26, 42, 9),
    r::EditText(IDC_OUTPUT_FILE, 52, 24, 261, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::EditText(IDC_MESSAGES, 7, 43, 306, 66, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER),
    r::Control("", IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 117, 192, 12),
    r::DefPushButton("Convert", IDC_CONVERT, 205, 116, 50, 14, WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 263, 116, 50, 14, WS_TABSTOP),
};
// The id must match the one CSkyimportDlg passes to CDialog, and kMainItems must hold each control
// id the dialog class looks up.
const r::DialogDef kDialogs[] = {
    {IDD_SKYIMPORT_DIALOG, "skyimport", 0, 0, 320, 138,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Shell Dlg", 8,
     WS_EX_APPWINDOW},
};

// A sky image falling into a map grid, 16 x 16.
const char* const kIcon[] = {
    "................", "..yy............", ".yyyy...........", ".yyyy...........", "..yy............",
    "......ww........", ".......ww.......", "........ww......", ".........ww.....", "....bbbbbbbbbbb.",
    "....bgggbgggbgb.", "....bgggbgggbgb.", "....bbbbbbbbbbb.", "....bgggbgggbgb.", "....bbbbbbbbbbb.",
    "................",
};
// Gives the colour of each letter used in kIcon; '.' has no entry.
const r::PixelLegend kIconLegend[] = {
    {'b', RGB(0, 0, 128)}, {'g', RGB(0, 160, 0)}, {'y', RGB(255, 200, 0)}, {'w', RGB(64, 64, 64)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

PLAT_RESOURCES(skyimport, plat::res::ModuleKind::Program, {.icons = kIcons, .dialogs = kDialogs})
