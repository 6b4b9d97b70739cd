// Resources of picmap: the dialog of the output file and ranges, and the program icon.
#include <platcore/CProgressCtrl.h>
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// Passed explicitly to each edit field, so a new field needs it too in order to scroll sideways,
// have a border and be reached with Tab.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Positions and sizes are in dialog units, as x, y, width and height. The order of the entries is
// also the Tab order. Labels share the id 0xFFFF because no code addresses them, while the two
// sizes are static controls with ids of their own, so the dialog can fill them but the user cannot
// edit them.
const r::DialogItemDef kItems[] = {
    r::LText("Output EXM file: ", 0xFFFF, 7, 7, 58, 12),
    r::EditText(IDC_OUTPUT, 66, 7, 191, 13, kEdit),
    r::PushButton("Browse...", IDC_BROWSE, 258, 7, 50, 14, WS_TABSTOP),
    r::LText("X Size: ", 0xFFFF, 7, 21, 36, 12),
    r::Control("", IDC_XSIZE, "STATIC", SS_SUNKEN, 44, 21, 64, 12, WS_EX_STATICEDGE),
    r::LText("Y Size: ", 0xFFFF, 107, 21, 36, 12),
    r::Control("", IDC_YSIZE, "STATIC", SS_SUNKEN, 143, 21, 64, 12, WS_EX_STATICEDGE),
    r::LText("Unit: ", 0xFFFF, 209, 22, 36, 12),
    r::EditText(IDC_UNIT, 245, 22, 63, 13, kEdit),
    r::LText("Xmin: ", 0xFFFF, 7, 35, 36, 12),
    r::EditText(IDC_XMIN, 43, 35, 63, 13, kEdit),
    r::LText("Xmax: ", 0xFFFF, 7, 48, 36, 12),
    r::EditText(IDC_XMAX, 43, 48, 63, 13, kEdit),
    r::LText("Ymin: ", 0xFFFF, 108, 35, 36, 12),
    r::EditText(IDC_YMIN, 144, 35, 63, 13, kEdit),
    r::LText("Ymax: ", 0xFFFF, 108, 48, 36, 12),
    r::EditText(IDC_YMAX, 144, 48, 63, 13, kEdit),
    r::LText("Zmin: ", 0xFFFF, 209, 35, 36, 12),
    r::EditText(IDC_ZMIN, 245, 35, 63, 13, kEdit),
    r::LText("Zmax: ", 0xFFFF, 209, 48, 36, 12),
    r::EditText(IDC_ZMAX, 245, 48, 63, 13, kEdit),
    r::Control("", IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 64, 196, 14),
    r::DefPushButton("OK", IDOK, 207, 64, 50, 14, WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 258, 64, 50, 14, WS_TABSTOP),
};
// The size of 315 x 85 leaves a margin of 7 units: the right-hand buttons end at 258 + 50 = 308
// and the bottom row at 64 + 14 = 78. WS_EX_APPWINDOW gives the dialog a taskbar button.
const r::DialogDef kDialogs[] = {
    {IDD_PICMAP_DIALOG, "picmap", 0, 0, 315, 85,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, kItems,
     "MS Shell Dlg", 8, WS_EX_APPWINDOW},
};

// A picture frame turning grey, 16 x 16.
const char* const kIcon[] = {
    "................", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbbbk.", ".kbbbbbyybbbbbk.", ".kbbbbbyybbbbbk.",
    ".kbbgbbbbbbbbbk.", ".kbgggbbbbbbbbk.", ".kgggggbbbgbbbk.", ".kgggggggggggbk.", ".kkkkkkkkkkkkkk.",
    "................", ".11223344556677.", ".11223344556677.", ".11223344556677.", "................",
    "................",
};
// Maps the characters of the drawing to colours. The digits form a grey ramp in steps of 40, from
// 0 for '1' to 240 for '7'; a new character in the drawing needs an entry here.
const r::PixelLegend kIconLegend[] = {
    {'k', RGB(0, 0, 0)},       {'b', RGB(90, 150, 230)},  {'y', RGB(255, 220, 0)},   {'g', RGB(40, 150, 40)},
    {'1', RGB(0, 0, 0)},       {'2', RGB(40, 40, 40)},    {'3', RGB(80, 80, 80)},    {'4', RGB(120, 120, 120)},
    {'5', RGB(160, 160, 160)}, {'6', RGB(200, 200, 200)}, {'7', RGB(240, 240, 240)},
};
// The id has to match the one that the dialog's constructor passes to LoadIcon.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// Registers both tables under the program's name; a further icon or dialog only has to be added to
// its array.
PLAT_RESOURCES(picmap, plat::res::ModuleKind::Program, {.icons = kIcons, .dialogs = kDialogs})
