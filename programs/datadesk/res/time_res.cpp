// Resources of time editing: the pages of "Time editing parameters", its small dialogs and the menus of the
// telescope matrices.
#include <platgui/CDialog.h>
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "tables/ATableWnd.h"
#include "time/TimeEditIds.h"

namespace {

using namespace plat::res;

// Static tables describe every dialog, menu and bitmap of time editing, and the registration at
// the end hands them over as one module. Each dialog pairs an id, caption and size with an item
// list, and each menu id names a flat entry list whose flags encode the nesting. No code runs
// here: the control and command ids from the included header are what windows and handlers use to
// find these parts, so an id changes in both places or not at all.
constexpr UINT kStatic = 0xFFFF;
constexpr DWORD kDialog = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A page is a child window without DS_CENTER, because it sits inside the sheet that hosts it.
// WS_CAPTION and WS_DISABLED are the usual styles of a property page template.
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | WS_DISABLED;
constexpr DWORD kValue = SS_SUNKEN | SS_CENTERIMAGE;

// The art is 64 columns by 16 rows and reads as four cells of 16 by 16: green tick, red cross,
// blue tick, magenta cross. The last two also carry a two-row bar at the bottom. Keep every row 64
// characters long and each mark inside its own cell, for example columns 32 to 47 for the blue
// one.
const char* const kFlagArt[] = {
    "................................................................",
    "................................................................",
    "..............g...rr.......rr.................b...mm.......mm...",
    ".............gg....rr.....rr.................bb....mm.....mm....",
    "............gg......rr...rr.................bb......mm...mm.....",
    "...........gg........rr.rr.................bb........mm.mm......",
    "..g.......gg..........rrr.........b.......bb..........mmm.......",
    "..gg.....gg...........rrr.........bb.....bb...........mmm.......",
    "...gg...gg...........rr.rr.........bb...bb...........mm.mm......",
    "....gg.gg...........rr...rr.........bb.bb...........mm...mm.....",
    ".....ggg...........rr.....rr.........bbb...........mm.....mm....",
    "......g...........rr.......rr.........b...........mm.......mm...",
    "................................................................",
    ".................................bbbbbbbbbbbbbb..mmmmmmmmmmmmmm.",
    ".................................bbbbbbbbbbbbbb..mmmmmmmmmmmmmm.",
    "................................................................",
};

// Every character of the art needs an entry here, the dot of the grey background included.
const PixelLegend kFlagLegend[] = {
    {'g', RGB(0, 144, 0)}, {'r', RGB(255, 0, 0)}, {'b', RGB(0, 0, 255)}, {'m', RGB(255, 0, 255)}, {'.', RGB(0xC0, 0xC0, 0xC0)}};
const ImageDef kBitmaps[] = {{IDB_POINT_FLAGS, kFlagArt, kFlagLegend, {}, {0, 0}, -1}};

// WS_GROUP on the first format button starts the radio group and the second button joins it by
// following directly, so nothing may be put between them. The labels share kStatic, while the
// empty sunken texts have ids of their own so that their values can be set.
const DialogItemDef kTimeItems[] = {
    GroupBox("Time", kStatic, 7, 3, 150, 88),
    LText("Start time", kStatic, 13, 17, 50, 8),
    EditText(IDC_TE_START, 70, 15, 80, 12),
    LText("Stop time", kStatic, 13, 33, 50, 8),
    EditText(IDC_TE_STOP, 70, 31, 80, 12),
    LText("Time interval", kStatic, 13, 49, 50, 8),
    EditText(IDC_TE_INTERVAL, 70, 47, 80, 12),
    RadioButton("HH.MM:SS", IDC_TE_FORMAT_HMS, 13, 70, 55, 10, WS_GROUP | WS_TABSTOP),
    RadioButton("In second", IDC_TE_FORMAT_SEC, 80, 70, 55, 10),
    GroupBox("Information", kStatic, 163, 3, 160, 88),
    LText("Data start: ", kStatic, 169, 17, 50, 8),
    LText("", IDC_TE_DATA_START, 225, 15, 90, 12, kValue),
    LText("Data stop: ", kStatic, 169, 33, 50, 8),
    LText("", IDC_TE_DATA_STOP, 225, 31, 90, 12, kValue),
    LText("Native interval: ", kStatic, 169, 49, 55, 8),
    LText("", IDC_TE_NATIVE, 225, 47, 90, 12, kValue),
    LText("Visibility part: ", kStatic, 13, 103, 55, 8),
    ComboBox(IDC_TE_PART, 70, 101, 90, 90, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    CheckBox("Approximation", IDC_TE_APPROXIMATION, 13, 123, 70, 10, WS_TABSTOP),
    PushButton("Parameters...", IDC_TE_PARAMETERS, 90, 121, 60, 14),
    CheckBox("Phase leveling", IDC_TE_LEVELING, 13, 143, 70, 10, WS_TABSTOP),
};

// The list and the empty text end on the same lower edge, 15 + 146 = 7 + 154 = 161, which leaves a
// margin of 7 in the page height of 168.
const DialogItemDef kBaselineItems[] = {
    LText("Polarization", kStatic, 7, 5, 60, 8),
    ListBox(IDC_TE_POLARISATION, 7, 15, 60, 146, WS_VSCROLL | WS_TABSTOP),
    LText("", IDC_TE_TABLE, 72, 7, 251, 154),
};

// IDC_TE_TABLE appears on several pages and dialogs; that works because a control id has to be
// unique only within its own window.
const DialogItemDef kFrequencyItems[] = {
    LText("", IDC_TE_TABLE, 7, 7, 316, 154),
};

// The four kinds take the consecutive ids IDC_TE_KIND to IDC_TE_KIND + 3, so those values must
// stay free and the order is part of the meaning: offset 0 is Chebyshev and 3 is Auto. WS_GROUP on
// OK ends the radio group.
const DialogItemDef kApproxItems[] = {
    LText("Power: ", kStatic, 7, 9, 30, 8),
    EditText(IDC_TE_VALUE, 40, 7, 40, 12),
    GroupBox("Approximation", kStatic, 7, 24, 130, 60),
    RadioButton("&Chebyshev", IDC_TE_KIND, 13, 36, 60, 10, WS_GROUP | WS_TABSTOP),
    RadioButton("&Fourier", IDC_TE_KIND + 1, 13, 48, 60, 10),
    RadioButton("&LMS", IDC_TE_KIND + 2, 13, 60, 60, 10),
    RadioButton("A&uto", IDC_TE_KIND + 3, 13, 72, 60, 10),
    DefPushButton("OK", IDOK, 143, 7, 50, 14, WS_GROUP),
    PushButton("Cancel", IDCANCEL, 143, 24, 50, 14),
};

const DialogItemDef kOffsetItems[] = {
    LText("Enter offset value: ", kStatic, 7, 9, 70, 8),
    EditText(IDC_TE_VALUE, 80, 7, 70, 12),
    DefPushButton("OK", IDOK, 45, 28, 50, 14),
    PushButton("Cancel", IDCANCEL, 100, 28, 50, 14),
};

// Close carries IDOK, so the dialog needs no separate cancel button.
const DialogItemDef kPointItems[] = {
    LText("", IDC_TE_TABLE, 7, 7, 230, 180),
    DefPushButton("&Close", IDOK, 132, 192, 50, 14),
    PushButton("Print...", IDC_TE_PRINT, 187, 192, 50, 14),
};

// The same layout as the point table, 60 units wider: the area grows from 230 to 290, and both
// buttons and the dialog width shift by 60 too.
const DialogItemDef kPointApproxItems[] = {
    LText("", IDC_TE_TABLE, 7, 7, 290, 180),
    DefPushButton("&Close", IDOK, 192, 192, 50, 14),
    PushButton("Print...", IDC_TE_PRINT, 247, 192, 50, 14),
};

const DialogItemDef kTableEditItems[] = {
    LText("", IDC_TE_TIMES, 7, 7, 80, 200),
    LText("", IDC_TE_TABLE, 92, 7, 300, 200),
    DefPushButton("OK", IDOK, 287, 212, 50, 14),
    PushButton("Cancel", IDCANCEL, 342, 212, 50, 14),
};

// The three pages share the size 330 by 168, so switching between them needs no new layout. The
// doubled ampersand in a caption displays as a single one.
const DialogDef kDialogs[] = {
    {IDD_POINT_TABLE, "Time edit table", 0, 0, 244, 213, kDialog, kPointItems, "MS Shell Dlg", 8},
    {IDD_POINT_TABLE_APPROX, "Time edit table", 0, 0, 304, 213, kDialog, kPointApproxItems, "MS Shell Dlg", 8},
    {IDD_TABLE_EDIT, "Table editing", 0, 0, 399, 233, kDialog, kTableEditItems, "MS Shell Dlg", 8},
    {IDD_TIME_PAGE1, "Time", 0, 0, 330, 168, kPage, kTimeItems, "MS Shell Dlg", 8},
    {IDD_TIME_PAGE2, "Polarization&&Baselines", 0, 0, 330, 168, kPage, kBaselineItems, "MS Shell Dlg", 8},
    {IDD_TIME_PAGE3, "Frequencies", 0, 0, 330, 168, kPage, kFrequencyItems, "MS Shell Dlg", 8},
    {IDD_TIME_APPROX, "Approximation parameters", 0, 0, 200, 91, kDialog, kApproxItems, "MS Shell Dlg", 8},
    {IDD_TIME_OFFSET, "Offset", 0, 0, 157, 49, kDialog, kOffsetItems, "MS Shell Dlg", 8},
};

// Entries run depth first: MF_POPUP opens a level and MF_END marks the last entry of its level.
// "All baselines ..." closes Mark, and "Unmark selected telescopes" closes Baselines.
const MenuItemDef kPairMenu[] = {
    {MF_POPUP | MF_END, 0, "Baselines"},
    {MF_POPUP, 0, "Mark"},
    {MF_STRING, ID_TT_MARK_SEL_BASE, "Selected baselines ..."},
    {MF_STRING | MF_END, ID_TT_MARK_ALL_BASE, "All baselines ..."},
    {MF_POPUP, 0, "Unmark"},
    {MF_STRING, ID_TT_UNMARK_SEL_BASE, "Selected baselines"},
    {MF_STRING | MF_END, ID_TT_UNMARK_ALL_BASE, "All baselines"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_TT_MARK_TLSC, "Mark selected telescopes"},
    {MF_STRING | MF_END, ID_TT_UNMARK_TLSC, "Unmark selected telescopes"},
};

// Here the last entry of Values is itself a popup, so it carries both flags. An entry added after
// the copy submenu has to take over its MF_END, or the menu ends too early.
const MenuItemDef kCellMenu[] = {
    {MF_POPUP | MF_END, 0, "Values"},
    {MF_STRING, ID_BFLR_SET_VALID, "Set selected data valid"},
    {MF_STRING, ID_BFLR_SET_INVALID, "Set selected data invalid"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};

// Both popups use the same captions, and only the ids ending in SEL or ALL tell the commands
// apart.
const MenuItemDef kPointMenu[] = {
    {MF_POPUP | MF_END, 0, "Points"},
    {MF_POPUP, 0, "Selected point(s)"},
    {MF_STRING, ID_PT_FLAG_SEL, "Flag"},
    {MF_STRING, ID_PT_FLAG_TOTAL_SEL, "Flag (total)"},
    {MF_STRING, ID_PT_UNFLAG_SEL, "Unflag"},
    {MF_STRING | MF_END, ID_PT_UNFLAG_TOTAL_SEL, "Unflag (total)"},
    {MF_POPUP, 0, "All points"},
    {MF_STRING, ID_PT_FLAG_ALL, "Flag"},
    {MF_STRING, ID_PT_FLAG_TOTAL_ALL, "Flag (total)"},
    {MF_STRING, ID_PT_UNFLAG_ALL, "Unflag"},
    {MF_STRING | MF_END, ID_PT_UNFLAG_TOTAL_ALL, "Unflag (total)"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_PT_APPROX_SEL, "Approximate selected point"},
    {MF_STRING, ID_PT_APPROX_ALL, "Approximate all points"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};

const MenuDef kMenus[] = {
    {IDR_TLSC_TLSC_MENU, kPairMenu}, {IDR_BFLR_MENU, kCellMenu}, {IDR_POINT_TABLE_MENU, kPointMenu}};

}  // namespace

PLAT_RESOURCES(datadesk_time, ModuleKind::Library, {.menus = kMenus, .bitmaps = kBitmaps, .dialogs = kDialogs})
