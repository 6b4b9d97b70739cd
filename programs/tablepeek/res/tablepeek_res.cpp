// Resources of tablepeek: the viewer dialog, the grid's context menu and the program icon.
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>
#include <tables/ATableWnd.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// The STATIC item marks where the views go; the dialog reads its rectangle and destroys it when it
// opens. It ends at 97 + 274 = 371, which leaves a margin of 7 in the width of 378.
const r::DialogItemDef kItems[] = {
    r::ListBox(IDC_HDU_LIST, 7, 7, 87, 180, WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT),
    r::Control("", IDC_VIEW_PLACE, "STATIC", WS_BORDER, 97, 7, 274, 180),
    r::CheckBox("Show as data", IDC_SHOW_DATA, 7, 190, 61, 10, WS_TABSTOP),
};

const r::DialogDef kDialogs[] = {
    {IDD_TABLEPEEK_DIALOG, "tablepeek", 0, 0, 378, 205,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, kItems,
     "MS Shell Dlg", 8, WS_EX_APPWINDOW},
};

// The items form a flat list: MF_POPUP opens a submenu made of the entries after it, and MF_END
// marks the last entry of a level. A new last command must take MF_END over from "All cell".
const r::MenuItemDef kGridMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_SEL, "Selected cell"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_ALL, "All cell"},
};
// AIDIpieTbl::GetMenuID returns this id.
const r::MenuDef kMenus[] = {{IDR_GRID_MENU, kGridMenu}};

// A table with a header row, 16 x 16.
const char* const kIcon[] = {
    "kkkkkkkkkkkkkkkk", "khhhhhhhhhhhhhhk", "khhhhhhhhhhhhhhk", "kkkkkkkkkkkkkkkk", "kwwwkwwwwkwwwwwk",
    "kwwwkwwwwkwwwwwk", "kkkkkkkkkkkkkkkk", "kwwwkwwwwkwwwwwk", "kwwwkwwwwkwwwwwk", "kkkkkkkkkkkkkkkk",
    "kwwwkwwwwkwwwwwk", "kwwwkwwwwkwwwwwk", "kkkkkkkkkkkkkkkk", "kwwwkwwwwkwwwwwk", "kwwwkwwwwkwwwwwk",
    "kkkkkkkkkkkkkkkk",
};
// Gives the colour of each letter used in kIcon.
const r::PixelLegend kIconLegend[] = {{'k', RGB(40, 40, 40)}, {'h', RGB(90, 130, 200)}, {'w', RGB(255, 255, 255)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

PLAT_RESOURCES(tablepeek, plat::res::ModuleKind::Program, {.menus = kMenus, .icons = kIcons, .dialogs = kDialogs})
