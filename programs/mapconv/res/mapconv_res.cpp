// Resources of mapconv: the main dialog, its File menu and the program icon.
#include <platgui/CMenu.h>
#include <platcore/CProgressCtrl.h>
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// Shared by the header and message boxes. A multi-line edit control breaks lines at "\r\n", the
// ending used in the conversion texts.
constexpr DWORD kReadOnlyBox = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER;

// Positions and sizes are x, y, width, height in dialog units, not pixels. The right edges line up
// at 409 (104 + 305, 7 + 402, 367 + 42), leaving a margin of 7 in the width of 416. Array order is
// also tab order. Labels that stay fixed share the id 0xFFFF; the mode label has its own so that
// its text can be set. "Done" uses IDCANCEL, so it acts like the Escape key and the menu's Exit.
const r::DialogItemDef kMainItems[] = {
    r::LText("Parts:", 0xFFFF, 7, 5, 90, 9),
    r::ListBox(IDC_PARTS, 7, 15, 90, 141, WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT | WS_TABSTOP),
    r::LText("HEADER:", 0xFFFF, 104, 5, 100, 9),
    r::EditText(IDC_HEADER, 104, 15, 305, 141, kReadOnlyBox | WS_HSCROLL | ES_AUTOHSCROLL),
    r::LText("NO CONVERTER MODE", IDC_MODE_LABEL, 7, 161, 402, 9),
    r::EditText(IDC_MESSAGE, 7, 172, 402, 50, kReadOnlyBox),
    r::Control("", IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 224, 402, 9),
    r::LText("Output File:", 0xFFFF, 7, 240, 44, 9),
    r::EditText(IDC_OUTPUT, 52, 238, 243, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::PushButton("...", IDC_BROWSE, 297, 238, 16, 13, WS_TABSTOP),
    r::DefPushButton("Convert", IDC_CONVERT, 319, 238, 42, 14, WS_TABSTOP),
    r::PushButton("Done", IDCANCEL, 367, 238, 42, 14, WS_TABSTOP),
};
// WS_EX_APPWINDOW gives this popup window a taskbar button.
const r::DialogDef kDialogs[] = {
    {IDD_MAPCONV_DIALOG, "mapconv", 0, 0, 416, 258,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Shell Dlg", 8,
     WS_EX_APPWINDOW},
};

// MF_END marks the last item of a level: File closes the menu bar, Exit closes the popup. An item
// added after either must take the flag over.
const r::MenuItemDef kMenu[] = {
    {MF_POPUP | MF_END, 0, "&File"},
    {MF_STRING, ID_FILE_OPEN_INPUT, "&Open FITS/EXM"},
    {MF_STRING, ID_FILE_CLOSE_INPUT, "&Close FITS/EXM"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, IDCANCEL, "&Exit"},
};
const r::MenuDef kMenus[] = {{IDR_MAPCONV_MENU, kMenu}};

// A map grid turning into a FITS sheet, 16 x 16.
const char* const kIcon[] = {
    "................", ".bbbbbbb........", ".bgggggb........", ".bgyygbb........", ".bgyygb.........",
    ".bgggggb..w.....", ".bbbbbbb..ww....", "...........ww...", "......wwwwwwww..", "...........ww...",
    "..........ww..rr", "..........w..rrr", "............rrrr", "..........rrrrrr", "........rrrrrrrr",
    "................",
};
// Gives a colour to each letter drawn in kIcon; the '.' has no entry.
const r::PixelLegend kIconLegend[] = {{'b', RGB(0, 0, 128)},   {'g', RGB(0, 160, 0)},    {'y', RGB(255, 220, 0)},
                                      {'w', RGB(64, 64, 64)},  {'r', RGB(200, 40, 40)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// Designated initializers must follow the order in which the members are declared.
PLAT_RESOURCES(mapconv, plat::res::ModuleKind::Program, {.menus = kMenus, .icons = kIcons, .dialogs = kDialogs})
