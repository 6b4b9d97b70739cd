// Resources of skymap's map windows: their context menus, the table, statistics and fidelity dialogs and the
// axis names.
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "maps/MapWndIds.h"

namespace {

using namespace plat::res;

// MF_STRING is 0, so this is a text entry that starts greyed; code must enable it before it can be
// chosen.
constexpr UINT kGrayed = MF_STRING | MF_GRAYED;

// A menu is a flat list read in order: MF_POPUP opens a level that takes the rows after it, and
// MF_END marks the last row of its level. Here "Colors" takes the two rows up to "Invert color",
// then "Copy" is again a row of "Map". A row added at the end of a level must take over its
// MF_END, or the rows behind it land on the wrong level.
const MenuItemDef kWndMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_AI_RECTANGLE, "Rectangle"},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed, ID_AI_CUT, "Cut"},
    {kGrayed, ID_AI_TABLE, "Table..."},
    {kGrayed, ID_AI_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AI_ZOOM, "Zoom"},
    {kGrayed, ID_AI_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {kGrayed, ID_AI_PLAY_COLORS, "Play colors..."},
    {kGrayed | MF_END, ID_AI_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_AI_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING, ID_AI_COPY_BMP, "into BMP..."},
    {kGrayed | MF_END, ID_AI_INTO_FITS, "Into FITS..."},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed | MF_END, ID_AI_CANCEL, "Cancel"},
};

// Adds cross sections and the map entries after "Copy" to what kWndMenu has. The colour entries
// and "Into FITS..." start enabled here, while cut, table, statistics, unzoom and cancel still
// start greyed.
const MenuItemDef kMapWndMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_AI_RECTANGLE, "Rectangle"},
    {MF_STRING, ID_AI_CROSS_SECTIONS, "Cross sections"},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed, ID_AI_CUT, "Cut"},
    {kGrayed, ID_AI_TABLE, "Table..."},
    {kGrayed, ID_AI_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AI_ZOOM, "Zoom"},
    {kGrayed, ID_AI_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {MF_STRING, ID_AI_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_AI_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_AI_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING, ID_AI_COPY_BMP, "into BMP..."},
    {MF_STRING | MF_END, ID_AI_INTO_FITS, "Into FITS..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AI_PROJECTIVE, "Projective on..."},
    {MF_STRING, ID_AI_PARAMETERS, "Parameters..."},
    {MF_STRING, ID_AI_FIDELITY, "Fidelity..."},
    {MF_STRING, ID_AI_SCALE_TO_REGION, "Scale to current region"},
    {MF_STRING, ID_AI_ALL_WINDOW_SIZE, "All window size to current"},
    {kGrayed | MF_END, ID_AI_CANCEL, "Cancel"},
};

// The map menu less "Into FITS...", "Parameters..." and "Fidelity...". With the FITS row gone,
// "into BMP..." carries the MF_END that closes "Copy".
const MenuItemDef kFqTimeMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_AI_RECTANGLE, "Rectangle"},
    {MF_STRING, ID_AI_CROSS_SECTIONS, "Cross sections"},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed, ID_AI_CUT, "Cut"},
    {kGrayed, ID_AI_TABLE, "Table..."},
    {kGrayed, ID_AI_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AI_ZOOM, "Zoom"},
    {kGrayed, ID_AI_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {MF_STRING, ID_AI_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_AI_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_AI_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING | MF_END, ID_AI_COPY_BMP, "into BMP..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AI_PROJECTIVE, "Projective on..."},
    {MF_STRING, ID_AI_SCALE_TO_REGION, "Scale to current region"},
    {MF_STRING, ID_AI_ALL_WINDOW_SIZE, "All window size to current"},
    {kGrayed | MF_END, ID_AI_CANCEL, "Cancel"},
};

const MenuItemDef kGraphTypeMenu[] = {
    {MF_POPUP | MF_END, 0, "Graph type"},
    {MF_STRING, ID_AI_ITEM_COLOR, "Color"},
    {MF_STRING | MF_END, ID_AI_ITEM_CONTOUR, "Contour"},
};

const MenuItemDef kColorKindMenu[] = {
    {MF_POPUP | MF_END, 0, "Color"},
    {MF_STRING, ID_AI_ITEM_COLOR_MAP, "Color map"},
    {MF_STRING | MF_END, ID_AI_ITEM_GREY_MAP, "Grey scale map"},
};

// The map tables' menu and the parameter table's menu.
const MenuItemDef kMapTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP, 0, "Copy to clipboard as text"},
    {MF_STRING, 10110, "All cells"},
    {MF_STRING | MF_END, 10111, "Selected cells"},
    {MF_POPUP | MF_END, 0, "Copy to file"},
    {MF_STRING, 10900, "All cells..."},
    {MF_STRING | MF_END, 10901, "Selected cells..."},
};

// Shares commands 10110 and 10111 with kMapTableMenu, so text copying has one pair of commands for
// both tables. The copy popup has no MF_END because "Print..." still follows it in "Table".
const MenuItemDef kStrsTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP, 0, "Copy to clipboard as text"},
    {MF_STRING, 10110, "All cells"},
    {MF_STRING | MF_END, 10111, "Selected cells"},
    {MF_STRING | MF_END, 32808, "Print..."},
};

// Menu numbers are kept apart from command numbers: 199 is both IDR_AI_MAPWND_MENU and
// ID_AI_RECTANGLE without a clash. 174 and 177 have no name in MapWndIds.h, so code that loads
// these menus has to repeat the number.
const MenuDef kMenus[] = {{IDR_AI_WND_MENU, kWndMenu},
                          {174, kMapTableMenu},
                          {177, kStrsTableMenu},
                          {IDR_AI_MAPWND_MENU, kMapWndMenu},
                          {IDR_AI_FQTIME_MENU, kFqTimeMenu},
                          {IDR_AI_GRAPH_TYPE_MENU, kGraphTypeMenu},
                          {IDR_AI_COLOR_KIND_MENU, kColorKindMenu}};

// A caption with a close box and a fixed frame. The cross section and area dialogs spell out their
// own style, without DS_MODALFRAME.
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Places are in dialog units with a margin of 7: in the 360 by 194 dialog the table area ends at 7
// + 346 = 353 and the buttons at 173 + 14 = 187. Moving an outer edge means changing the size in
// kDialogs too.
const DialogItemDef kMapTableItems[] = {
    LText("Static", IDC_AI_TABLE_PLACE, 7, 7, 346, 160),
    PushButton("Print...", IDC_AI_TABLE_PRINT, 7, 173, 50, 14, WS_TABSTOP),
    DefPushButton("Close", IDOK, 303, 173, 50, 14, WS_TABSTOP),
};

// "Print..." carries IDOK and "Close" IDCANCEL, so an IDOK handler here serves printing. Close is
// the default button, which gives Enter and Escape the same command while Print has no focus.
const DialogItemDef kGraphViewItems[] = {
    LText("", IDC_AI_GRAPH_PLACE, 7, 7, 306, 186),
    PushButton("Print...", IDOK, 207, 199, 50, 14, WS_TABSTOP),
    DefPushButton("Close", IDCANCEL, 263, 199, 50, 14, WS_TABSTOP),
};

// ES_READONLY still lets the text be selected and copied. With IDCANCEL on the only button, Enter
// and Escape send the same command.
const DialogItemDef kFidelityItems[] = {
    EditText(IDC_AI_FIDELITY_TEXT, 7, 7, 236, 40, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_BORDER),
    DefPushButton("Close", IDCANCEL, 100, 53, 50, 14, WS_TABSTOP),
};

// For labels that no code looks up. Several controls of a dialog carry it, so it can't serve to
// find one of them.
constexpr UINT kStatic = (UINT)-1;

// "Intersect/united": the window filter above the list, the ranges beside it.
const DialogItemDef kIntersectItems[] = {
    ComboBox(1015, 7, 7, 108, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    ListBox(1063, 7, 24, 108, 164, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL),
    LText("X coodinate (min)", kStatic, 122, 9, 66, 8),
    EditText(1067, 188, 7, 50, 12),
    LText("X coodinate (max)", kStatic, 122, 23, 66, 8),
    EditText(1068, 188, 21, 50, 12),
    CheckBox("United", 1078, 122, 36, 60, 10),
    CheckBox("Use", 1073, 188, 36, 50, 10),
    LText("Y coodinate (min)", kStatic, 122, 57, 66, 8),
    EditText(1069, 188, 55, 50, 12),
    LText("Y coodinate (max)", kStatic, 122, 71, 66, 8),
    EditText(1070, 188, 69, 50, 12),
    CheckBox("United", 1077, 122, 84, 60, 10),
    CheckBox("Use", 1074, 188, 84, 50, 10),
    LText("Z coodinate (min)", kStatic, 122, 105, 66, 8),
    EditText(1071, 188, 103, 50, 12),
    LText("Z coodinate (max)", kStatic, 122, 119, 66, 8),
    EditText(1072, 188, 117, 50, 12),
    CheckBox("United", 1076, 122, 132, 60, 10),
    CheckBox("Use", 1075, 188, 132, 50, 10),
    CheckBox("Use current quantization", 1064, 122, 153, 116, 10),
    DefPushButton("OK", IDOK, 122, 174, 55, 14),
    PushButton("Cancel", IDCANCEL, 183, 174, 55, 14),
};

// The numbers must match the enum of AIPalSelDlg: 1017 is subclassed as its list, 1076 is given to
// the preview, 1077 and 1011 are the buttons in its message map. LBS_SORT puts each added name in
// its sorted place.
const DialogItemDef kPaletteItems[] = {
    ListBox(1017, 7, 7, 110, 130, LBS_SORT | WS_VSCROLL | WS_TABSTOP),
    LText("", 1076, 124, 7, 40, 130, WS_BORDER),
    PushButton("Edit...", 1077, 7, 143, 50, 14, WS_TABSTOP),
    PushButton("Refresh", 1011, 67, 143, 50, 14, WS_TABSTOP),
    DefPushButton("OK", IDOK, 124, 143, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 124, 161, 50, 14, WS_TABSTOP),
};

// Control numbers need to be unique only inside one dialog: 1011 is a bordered strip here and the
// "Refresh" button in kPaletteItems.
const DialogItemDef kColorFnItems[] = {
    LText("", 1009, 7, 7, 160, 130, WS_BORDER),
    LText("", 1011, 7, 142, 160, 24, WS_BORDER),
    DefPushButton("OK", IDOK, 174, 7, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 174, 25, 50, 14, WS_TABSTOP),
};

// Uses 1009 and 1011 like kColorFnItems, but with the strip on top. 1012 runs the full width
// below, from 7 to 277 of 284.
const DialogItemDef kContourFnItems[] = {
    LText("", 1011, 7, 7, 200, 20, WS_BORDER),
    LText("", 1009, 7, 31, 200, 120, WS_BORDER),
    LText("", 1012, 7, 156, 270, 30, WS_BORDER),
    DefPushButton("OK", IDOK, 227, 7, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 227, 25, 50, 14, WS_TABSTOP),
};

// A combo's height counts its dropped list, so 58 + 60 = 118 may exceed the dialog's height of 79.
const DialogItemDef kColLevItems[] = {
    LText("", 1081, 7, 7, 416, 44, WS_BORDER),
    LText("X, Y -  coordinates: ", kStatic, 7, 60, 80, 8),
    ComboBox(1065, 90, 58, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    DefPushButton("OK", IDOK, 317, 58, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 373, 58, 50, 14, WS_TABSTOP),
};

// Serves two entries of kDialogs, 1006 and 11018, so a change here shows in both.
const DialogItemDef kStrsItems[] = {
    LText("Static", 1011, 7, 7, 286, 200),
    DefPushButton("Close", IDOK, 243, 213, 50, 14, WS_TABSTOP),
};

// "Select area(s)" of the drawing kit with the table choice beside OK.
const DialogItemDef kAreaItems[] = {
    LText("", 1003, 7, 1, 345, 243),
    ComboBox(1015, 7, 250, 90, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    DefPushButton("OK", IDOK, 249, 250, 50, 14),
    PushButton("Cancel", IDCANCEL, 302, 250, 50, 14),
};

// There is no push button, so WS_SYSMENU in the dialog's style matters: the close box in the
// caption is the visible way out.
const DialogItemDef kCrossSecItems[] = {
    LText("", 1049, 4, 4, 244, 48, WS_BORDER),
    CheckBox("Aproximation", 1016, 6, 57, 64, 10, WS_TABSTOP),
    LText("Order: ", kStatic, 84, 58, 26, 8),
    EditText(1042, 112, 56, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
};

// \xC2\xB0 is the degree sign in UTF-8. The escape ends at "]"; a digit or a letter from A to F
// right behind it would be read as part of the number.
const DialogItemDef kProjectionItems[] = {
    ComboBox(1065, 7, 7, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    CheckBox("Mean", 1016, 96, 8, 50, 10, WS_TABSTOP),
    LText("Angle [\xC2\xB0]: ", 1049, 7, 26, 38, 8),
    EditText(1043, 47, 24, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    DefPushButton("OK", IDOK, 22, 42, 50, 14, WS_TABSTOP),
    PushButton("Cancel", IDCANCEL, 80, 42, 50, 14, WS_TABSTOP),
};

// 176 and 184 must equal AIntersect::IDD and AIPalSelDlg::IDD, through which those classes name
// their dialogs. Only the statistics dialog adds WS_THICKFRAME, the border by which a window is
// resized.
const DialogDef kDialogs[] = {
    {IDD_AI_CROSS_SECTION, "Cross section", 0, 0, 252, 73, WS_POPUP | WS_CAPTION | WS_SYSMENU, kCrossSecItems,
     "MS Shell Dlg"},
    {IDD_AI_PROJECTION, "Projection parameters", 0, 0, 152, 61, kModal, kProjectionItems, "MS Shell Dlg"},
    {1006, "Map parameters table", 0, 0, 300, 234, kModal, kStrsItems, "MS Shell Dlg"},
    {11018, "Map parameters table", 0, 0, 300, 234, kModal, kStrsItems, "MS Shell Dlg"},
    {11017, "Select area(s)", 0, 0, 359, 267, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, kAreaItems,
     "MS Shell Dlg"},
    {186, "Select color & contour map", 0, 0, 430, 79, kModal, kColLevItems, "MS Shell Dlg"},
    {140, "Color transfer function", 0, 0, 231, 173, kModal, kColorFnItems, "MS Shell Dlg"},
    {139, "Contour transfer function", 0, 0, 284, 193, kModal, kContourFnItems, "MS Shell Dlg"},
    {176, "Intersect/united", 0, 0, 244, 195, kModal, kIntersectItems, "MS Shell Dlg"},
    {184, "Select current palette", 0, 0, 181, 182, kModal, kPaletteItems, "MS Shell Dlg"},
    {IDD_AI_MAP_TABLE, "Map table", 0, 0, 360, 194, kModal, kMapTableItems, "MS Shell Dlg"},
    {IDD_AI_GRAPH_VIEW, "Statistics", 0, 0, 320, 220, kModal | WS_THICKFRAME, kGraphViewItems, "MS Shell Dlg"},
    {IDD_AI_FIDELITY, "Fidelity", 0, 0, 250, 74, kModal, kFidelityItems, "MS Shell Dlg"},
};

// The %s in the axis names takes a unit prefix: "m" gives "Declination [mas]". A changed text must
// keep exactly one %s. The blank at the end of 15001 to 15004 leaves room for a unit joined on, as
// "Phase " with the degree text of IDS_AI_PHASE_UNIT.
const StringDef kStrings[] = {
    {3000, "Source name"},
    {3001, "Frequency"},
    {3002, "Observation date"},
    {3003, "Center, RA"},
    {3004, "Center, DEC"},
    {3005, "Field of view, RA"},
    {3006, "Field of view, DEC"},
    {3007, "Angular resolution, RA"},
    {3008, "Angular resolution, DEC"},
    {3009, "Beam FWHM"},
    {3010, "Beam square"},
    {3011, "Integrated intensity"},
    {3012, "Integrated flux"},
    {3013, "Peak flux"},
    {3014, "Peak position RA: "},
    {3015, "Peak position DEC: "},
    {3016, "Mean position, RA"},
    {3017, "Mean position, DEC"},
    {3018, "Mean value"},
    {3019, "Area(s) square"},
    {IDS_AI_DEC, "Declination [%sas]"},
    {IDS_AI_RA, "Right ascension [%sas]"},
    {15001, "Real part "},
    {15002, "Imag. part "},
    {15003, "Amplitude "},
    {15004, "Phase "},
    {IDS_AI_PHASE_UNIT, "[\xC2\xB0]"},
};

}  // namespace

// The tables sit in an unnamed namespace, so they can be handed over only from this file.
// Designated initializers must keep the order of the struct's members.
PLAT_RESOURCES(skymap_maps, plat::res::ModuleKind::Library,
               {.strings = kStrings, .menus = kMenus, .dialogs = kDialogs})
