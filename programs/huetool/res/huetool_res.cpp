// Resources of huetool: the editor dialog with its menu, the About box, the marker images and the program icon.
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// Styles of the six part number fields. WS_TABSTOP puts them on the Tab key's path, and
// ES_AUTOHSCROLL lets text wider than the 40 units of a field scroll instead of being refused.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// A static control lets mouse clicks fall through to the dialog unless it has SS_NOTIFY, so the
// swatches, the palette view and the marker strip need it.
constexpr DWORD kSwatch = SS_NOTIFY;

// Places and sizes are in dialog units. The swatches 1012..1021 stand 18 units apart, from 13 to
// 13 + 9 x 18 = 175. The order of the items is also the tab order: start, end and zero of the
// colour part, then the same of the grey part. The etched frame leaves 2 units at the sides of the
// strip and 1 above and below, so moving the strip means moving the frame with it.
const r::DialogItemDef kItems[] = {
    r::GroupBox("Reserved colors", 0xFFFF, 6, 2, 190, 33),
    r::Control("", 1012, "STATIC", kSwatch, 13, 13, 16, 16),
    r::Control("", 1013, "STATIC", kSwatch, 31, 13, 16, 16),
    r::Control("", 1014, "STATIC", kSwatch, 49, 13, 16, 16),
    r::Control("", 1015, "STATIC", kSwatch, 67, 13, 16, 16),
    r::Control("", 1016, "STATIC", kSwatch, 85, 13, 16, 16),
    r::Control("", 1017, "STATIC", kSwatch, 103, 13, 16, 16),
    r::Control("", 1018, "STATIC", kSwatch, 121, 13, 16, 16),
    r::Control("", 1019, "STATIC", kSwatch, 139, 13, 16, 16),
    r::Control("", 1020, "STATIC", kSwatch, 157, 13, 16, 16),
    r::Control("", 1021, "STATIC", kSwatch, 175, 13, 16, 16),
    r::GroupBox("Palette", 0xFFFF, 6, 36, 190, 34),
    r::Control("", IDC_PAL_VIEW, "STATIC", kSwatch, 12, 47, 180, 16),
    r::GroupBox("Current marker info", 0xFFFF, 6, 70, 190, 29),
    r::LText("Number in palette: ", 0xFFFF, 20, 81, 64, 12, SS_CENTERIMAGE),
    r::Control("", IDC_MARKER_NUMBER, "STATIC", SS_CENTERIMAGE, 85, 81, 19, 12),  // clear of the "Color: " label
    r::LText("Color: ", 0xFFFF, 105, 81, 29, 12, SS_CENTERIMAGE),
    r::Control("", IDC_MARKER_COLOR, "STATIC", kSwatch, 135, 81, 21, 12),
    r::Control("", IDC_MOUSE_COLOR, "STATIC", kSwatch, 6, 102, 21, 12),
    r::Control("", IDC_MOUSE_TEXT, "STATIC", SS_CENTERIMAGE, 29, 102, 81, 12, 0),
    r::Control("", 0xFFFF, "STATIC", SS_ETCHEDFRAME, 6, 116, 280, 28),
    r::Control("", IDC_PAL_EDIT, "STATIC", kSwatch, 8, 117, 276, 26),
    r::GroupBox("Color palette part", 0xFFFF, 201, 2, 84, 53),
    r::LText("Start #: ", 0xFFFF, 207, 12, 30, 12, SS_CENTERIMAGE),
    r::EditText(IDC_COLOR_START, 238, 12, 40, 12, kEdit),
    r::LText("End #: ", 0xFFFF, 207, 25, 30, 12, SS_CENTERIMAGE),
    r::EditText(IDC_COLOR_END, 238, 25, 40, 12, kEdit),
    r::LText("Zero #: ", 0xFFFF, 207, 38, 30, 12, SS_CENTERIMAGE),
    r::EditText(IDC_COLOR_ZERO, 238, 38, 40, 12, kEdit),
    r::GroupBox("Grey palette part", 0xFFFF, 202, 59, 84, 53),
    r::LText("Start #: ", 0xFFFF, 208, 69, 30, 12, SS_CENTERIMAGE),
    r::EditText(IDC_GREY_START, 239, 69, 40, 12, kEdit),
    r::LText("End #: ", 0xFFFF, 208, 82, 30, 12, SS_CENTERIMAGE),
    r::EditText(IDC_GREY_END, 239, 82, 40, 12, kEdit),
    r::LText("Zero #: ", 0xFFFF, 208, 95, 30, 12, SS_CENTERIMAGE),
    r::EditText(IDC_GREY_ZERO, 239, 95, 40, 12, kEdit),
};

// The icon control names no image here, so one has to be set on it at run time. OK is the default
// button, which lets Enter close the box.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Qel Palette Editor v1.0", 0xFFFF, 40, 14, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// The editor's entry names no menu, so IDR_HUETOOL_MENU has to be attached to the window by code.
// WS_EX_APPWINDOW gives the dialog a taskbar button of its own, to go with its minimize box. Its
// 292 x 150 units leave 6 to the right of and below the strip's frame, which ends at 286 and 144.
const r::DialogDef kDialogs[] = {
    {IDD_HUETOOL_DIALOG, "Qel palette editor", 0, 0, 292, 150,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kItems, "MS Shell Dlg", 8,
     WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About Qel palette editor", 0, 0, 170, 62, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kAboutItems, "MS Shell Dlg", 8},
};

// A flat list read in order: the items after an MF_POPUP entry belong to it up to the one with
// MF_END, so File runs from New to E&xit. MF_END on the Help popup itself closes the menu bar.
// Whoever appends an item to a menu must move the flag to the new last one, or the items after it
// land in the wrong menu.
const r::MenuItemDef kMenu[] = {
    {MF_POPUP, 0, "File"},
    {MF_STRING, ID_FILE_NEW, "New"},
    {MF_STRING, ID_FILE_OPEN_PAL, "Open"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FILE_SAVE, "Save"},
    {MF_STRING, ID_FILE_SAVE_AS_PAL, "Save as...."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT_PAL, "E&xit"},
    {MF_POPUP | MF_END, 0, "Help"},
    {MF_STRING | MF_GRAYED, ID_HELP_PAL, "Help"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_ABOUT_PAL, "About..."},
};
const r::MenuDef kMenus[] = {{IDR_HUETOOL_MENU, kMenu}};

// The marker images: pointing down (drawn above the strip) and up (below it), each plain raised, sunken,
// raised with a black outline (the current marker) and sunken with it (the marker being dragged).
const char* const kMarkers[] = {
    "wwwwwwwwdddddddddwkkkkkkkkkkkkkkkkkkggggdggggggggwggggggggkggggggggkgggg",
    "wlllllllddlllllllwkwwwwwwdkkddddddwkgggwwdggggggddwggggggkkkggggggkkkggg",
    "wlllllllddlllllllwkwllllldkkdlllllwkggwwlwdggggddldwggggkkdkkggggkkwkkgg",
    "wlllllllddlllllllwkwllllldkkdlllllwkgwwlllwdggddllldwggkkwwdkkggkkddwkkg",
    "wlllllllddlllllllwkddlllddkkwwlllwwkwwlllllwdddllllldwkkwwlwdkkkkddldwkk",
    "ddlllllddwwlllllwwkkddlddkkkkwwlwwkkwlllllllddlllllllwkwwlllwdkkddllldwk",
    "gddlllddggwwlllwwggkkdddkkggkkwwwkkgwlllllllddlllllllwkwllllldkkdlllllwk",
    "ggddlddggggwwlwwggggkkdkkggggkkwkkggwlllllllddlllllllwkwllllldkkdlllllwk",
    "gggdddggggggwwwggggggkkkggggggkkkgggwlllllllddlllllllwkdddddddkkwwwwwwwk",
    "ggggdggggggggwggggggggkggggggggkggggdddddddddwwwwwwwwwkkkkkkkkkkkkkkkkkk",
};
// The colours of the letters above. The pure green of g fills the area outside the marker shapes
// and is used by no letter inside them, so background and marker stay distinct.
const r::PixelLegend kMarkerLegend[] = {
    {'g', RGB(0, 255, 0)}, {'l', RGB(192, 192, 192)}, {'w', RGB(255, 255, 255)}, {'d', RGB(128, 128, 128)},
    {'k', RGB(0, 0, 0)}};
// One bitmap of 72 x 10 pixels holds the eight images side by side, 9 columns each, the four
// pointing down first. The current marker's image, third in its group, thus starts at column 18
// pointing down and at column 54 pointing up.
const r::ImageDef kBitmaps[] = {{IDB_MARKERS, kMarkers, kMarkerLegend, {}, {0, 0}, -1}};

// A colour scale under two markers, 16 x 16.
const char* const kIcon[] = {
    "................", "...kk......kk...", "...kk......kk...", "....k.......k...", "................",
    "kkkkkkkkkkkkkkkk", "k0123456789abcdk", "k0123456789abcdk", "k0123456789abcdk", "k0123456789abcdk",
    "k0123456789abcdk", "kkkkkkkkkkkkkkkk", "................", "....k.......k...", "...kk......kk...",
    "................",
};
// The digits and a to d run from black over red and yellow to white. The dot has no entry here, so
// the area around the drawing gets no colour from this list.
const r::PixelLegend kIconLegend[] = {
    {'k', RGB(0, 0, 0)},       {'0', RGB(0, 0, 0)},       {'1', RGB(64, 0, 0)},      {'2', RGB(128, 0, 0)},
    {'3', RGB(192, 0, 0)},     {'4', RGB(255, 0, 0)},     {'5', RGB(255, 64, 0)},    {'6', RGB(255, 128, 0)},
    {'7', RGB(255, 192, 0)},   {'8', RGB(255, 255, 0)},   {'9', RGB(255, 255, 96)},  {'a', RGB(255, 255, 160)},
    {'b', RGB(255, 255, 208)}, {'c', RGB(255, 255, 240)}, {'d', RGB(255, 255, 255)},
};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// A table above becomes a resource of the program by being named here. The designated fields must
// stay in the order in which their struct declares them, or the initializer does not compile.
PLAT_RESOURCES(huetool, plat::res::ModuleKind::Program,
               {.menus = kMenus, .bitmaps = kBitmaps, .icons = kIcons, .dialogs = kDialogs})
