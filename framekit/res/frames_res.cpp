// Resources of the frames: the region bar, the intersect dialog and its list's menu, the tool bar's pictures.
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>
#include <platcore/uihooks.h>

#include "frames/FramesRes.h"

namespace {

using namespace plat::res;

// One id shared by the six coordinate captions of the intersect dialog. A lookup by this id cannot
// single one of them out, so a caption that code has to change needs an id of its own, as the
// captions of the region bar have.
constexpr UINT kStatic = 0xFFFF;
// The region bar's edits are generic Control entries, so their whole style is spelled out here.
// ES_AUTOHSCROLL lets a number be typed that is longer than the field is wide.
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// The tool bar's backgrounds: a light warm grey getting darker towards the bottom (faster over the lower
// half), and the same towards the right for a bar docked at a side.
const char* const kBkHorz[] = {
    "aaaaaa", "bbbbbb", "cccccc", "dddddd", "eeeeee", "ffffff",
    "gggggg", "hhhhhh", "iiiiii", "jjjjjj", "kkkkkk", "llllll",
    "mmmmmm", "nnnnnn", "oooooo", "pppppp", "qqqqqq", "rrrrrr",
    "ssssss", "tttttt", "uuuuuu", "vvvvvv", "wwwwww", "xxxxxx",
    "yyyyyy", "zzzzzz", "AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD",
};
// Each letter of the picture is one pixel, and case matters: 'a' is the first of the 30 rows, 'A'
// the 27th. Blue falls from 246 to 167 while red falls only from 250 to 192, so the grey also gets
// warmer towards the bottom.
const PixelLegend kBkHorzLegend[] = {
    {'a', RGB(250, 249, 246)}, {'b', RGB(250, 249, 246)}, {'c', RGB(250, 249, 246)},
    {'d', RGB(249, 248, 245)}, {'e', RGB(249, 248, 244)}, {'f', RGB(248, 247, 244)},
    {'g', RGB(248, 247, 243)}, {'h', RGB(247, 246, 241)}, {'i', RGB(246, 245, 240)},
    {'j', RGB(244, 243, 238)}, {'k', RGB(243, 242, 237)}, {'l', RGB(242, 241, 235)},
    {'m', RGB(240, 239, 232)}, {'n', RGB(238, 237, 230)}, {'o', RGB(236, 235, 228)},
    {'p', RGB(234, 233, 225)}, {'q', RGB(232, 231, 222)}, {'r', RGB(230, 229, 219)},
    {'s', RGB(228, 227, 216)}, {'t', RGB(225, 224, 212)}, {'u', RGB(222, 221, 208)},
    {'v', RGB(220, 219, 205)}, {'w', RGB(217, 216, 201)}, {'x', RGB(214, 213, 196)},
    {'y', RGB(210, 209, 192)}, {'z', RGB(207, 206, 187)}, {'A', RGB(203, 202, 182)},
    {'B', RGB(200, 199, 178)}, {'C', RGB(196, 195, 172)}, {'D', RGB(192, 191, 167)},
};
// Six equal rows of 30 pixels, where the picture above has 30 rows of six equal pixels. The shade
// changes only from left to right here, so copies set below one another join without a seam, as
// copies of the other picture do side by side.
const char* const kBkVert[] = {
    "abcdefghijklmnopqrstuvwxyzABCD",
    "abcdefghijklmnopqrstuvwxyzABCD",
    "abcdefghijklmnopqrstuvwxyzABCD",
    "abcdefghijklmnopqrstuvwxyzABCD",
    "abcdefghijklmnopqrstuvwxyzABCD",
    "abcdefghijklmnopqrstuvwxyzABCD",
};
// The same 30 letters as in the other legend, but with shades of their own: 'D' is (198, 197, 175)
// here and (192, 191, 167) there. A change to one legend leaves the other bar's look as it is.
const PixelLegend kBkVertLegend[] = {
    {'a', RGB(252, 252, 249)}, {'b', RGB(252, 252, 249)}, {'c', RGB(251, 251, 248)},
    {'d', RGB(251, 251, 247)}, {'e', RGB(250, 250, 246)}, {'f', RGB(249, 249, 245)},
    {'g', RGB(248, 248, 243)}, {'h', RGB(246, 246, 241)}, {'i', RGB(245, 245, 240)},
    {'j', RGB(244, 244, 238)}, {'k', RGB(242, 242, 236)}, {'l', RGB(241, 240, 233)},
    {'m', RGB(239, 239, 231)}, {'n', RGB(237, 237, 229)}, {'o', RGB(235, 235, 226)},
    {'p', RGB(233, 233, 223)}, {'q', RGB(231, 231, 220)}, {'r', RGB(229, 229, 218)},
    {'s', RGB(227, 226, 214)}, {'t', RGB(225, 224, 211)}, {'u', RGB(222, 222, 208)},
    {'v', RGB(220, 219, 205)}, {'w', RGB(217, 217, 201)}, {'x', RGB(215, 214, 198)},
    {'y', RGB(212, 211, 194)}, {'z', RGB(209, 209, 191)}, {'A', RGB(207, 206, 187)},
    {'B', RGB(204, 203, 183)}, {'C', RGB(201, 200, 179)}, {'D', RGB(198, 197, 175)},
};
// Picture and legend have to be paired with care: both legends define the same letters, so a
// mixed-up pair would still find a colour for every pixel and merely show the wrong shades.
const ImageDef kBitmaps[] = {
    {IDB_TOOLBAR_BK_HORZ, kBkHorz, kBkHorzLegend, {}, {0, 0}, -1},
    {IDB_TOOLBAR_BK_VERT, kBkVert, kBkVertLegend, {}, {0, 0}, -1},
};

// Three columns of 75 units at x = 3, 79 and 155: caption, edit, caption, edit.
const DialogItemDef kSelRectItems[] = {
    LText("X1", IDC_SELRECT_X1_INFO, 3, 1, 75, 8),
    Control("", IDC_SELRECT_X1, "EDIT", kEdit, 3, 9, 75, 12),
    LText("X2", IDC_SELRECT_X2_INFO, 3, 21, 75, 8),
    Control("", IDC_SELRECT_X2, "EDIT", kEdit, 3, 30, 75, 12),
    LText("Y1", IDC_SELRECT_Y1_INFO, 79, 1, 75, 8),
    Control("", IDC_SELRECT_Y1, "EDIT", kEdit, 79, 9, 75, 12),
    LText("Y2", IDC_SELRECT_Y2_INFO, 79, 21, 75, 8),
    Control("", IDC_SELRECT_Y2, "EDIT", kEdit, 79, 30, 75, 12),
    LText("Z1", IDC_SELRECT_Z1_INFO, 155, 1, 75, 8),
    Control("", IDC_SELRECT_Z1, "EDIT", kEdit, 155, 9, 75, 12),
    LText("Z2", IDC_SELRECT_Z2_INFO, 155, 21, 75, 8),
    Control("", IDC_SELRECT_Z2, "EDIT", kEdit, 155, 30, 75, 12),
};

// The windows to tick on the left; per axis its two bounds, "United" and "Use" on the right.
const DialogItemDef kIntersectItems[] = {
    ListBox(IDC_INTERSECT_LIST, 7, 7, 108, 181, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL),
    LText("X coodinate (min)", kStatic, 122, 9, 66, 8),
    EditText(IDC_INTERSECT_XMIN, 188, 7, 50, 12),
    LText("X coodinate (max)", kStatic, 122, 23, 66, 8),
    EditText(IDC_INTERSECT_XMAX, 188, 21, 50, 12),
    CheckBox("United", IDC_INTERSECT_UNITEDX, 122, 36, 60, 10),
    CheckBox("Use", IDC_INTERSECT_USEX, 188, 36, 50, 10),
    LText("Y coodinate (min)", kStatic, 122, 57, 66, 8),
    EditText(IDC_INTERSECT_YMIN, 188, 55, 50, 12),
    LText("Y coodinate (max)", kStatic, 122, 71, 66, 8),
    EditText(IDC_INTERSECT_YMAX, 188, 69, 50, 12),
    CheckBox("United", IDC_INTERSECT_UNITEDY, 122, 84, 60, 10),
    CheckBox("Use", IDC_INTERSECT_USEY, 188, 84, 50, 10),
    LText("Z coodinate (min)", kStatic, 122, 105, 66, 8),
    EditText(IDC_INTERSECT_ZMIN, 188, 103, 50, 12),
    LText("Z coodinate (max)", kStatic, 122, 119, 66, 8),
    EditText(IDC_INTERSECT_ZMAX, 188, 117, 50, 12),
    CheckBox("United", IDC_INTERSECT_UNITEDZ, 122, 132, 60, 10),
    CheckBox("Use", IDC_INTERSECT_USEZ, 188, 132, 50, 10),
    CheckBox("Use current quantization", IDC_INTERSECT_QUANT, 122, 153, 116, 10),
    DefPushButton("OK", IDOK, 122, 174, 55, 14),
    PushButton("Cancel", IDCANCEL, 183, 174, 55, 14),
};

// The nesting lies in the flags: MF_POPUP opens a submenu with the entries after it, and MF_END
// marks the last entry of a level. "Windows" is both, being the only entry of the top level, so
// the two commands are found in submenu 0. A command added at the end has to take over MF_END.
const MenuItemDef kIntersectMenu[] = {
    {MF_POPUP | MF_END, 0, "Windows"},
    {0, ID_INTERSECT_MARK_ALL, "Mark all windows"},
    {MF_END, ID_INTERSECT_UNMARK_ALL, "Unmark all window"},
};
const MenuDef kMenus[] = {{IDR_INTERSECT_MENU, kIntersectMenu}};

// The region bar is a child window without a caption, the intersect dialog a popup of its own. The
// sizes follow from the items and have to grow with them: the bar's third column ends at 155 + 75
// = 230 of 234 units, and the intersect dialog's list and buttons both end at y = 188 of 195.
const DialogDef kDialogs[] = {
    {IDD_SELRECT_BAR, "", 0, 0, 234, 46, WS_CHILD, kSelRectItems},
    {IDD_INTERSECT, "Intersect/united", 0, 0, 244, 195, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kIntersectItems},
};

}  // namespace

// The designated names must keep the order in which the fields are declared. A table added to this
// file becomes part of the module only when it is named here.
PLAT_RESOURCES(framekit_frames, ModuleKind::Library, {.menus = kMenus, .bitmaps = kBitmaps, .dialogs = kDialogs})
