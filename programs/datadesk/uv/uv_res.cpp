// Resources of the spatial editors: the context menus of their windows and tables, and their dialogs.
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "AEUVTables.h"
#include "AEUVWindows.h"

namespace {

namespace r = plat::res;

// The nesting lies in the flags: MF_POPUP opens a level and MF_END marks the last item of one. The
// first entry carries both because it is the only top-level popup. An item added after the copy
// command has to take over its MF_END, or the menu would end before it.
const r::MenuItemDef kPlaneMenu[] = {
    {MF_POPUP | MF_END, 0, "UV-plane"},
    {MF_STRING, ID_UV_FLAG_POINTS, "Flag points"},
    {MF_STRING, ID_UV_UNFLAG_POINTS, "Unflag points"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_TABLE, "Table view ..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_ZOOM, "Zoom"},
    {MF_STRING, ID_UV_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_BEAM, "Estimate beam..."},
    {MF_STRING | MF_END, ID_UV_COPY, "Copy to clipboard"},
};

// Commands shared with the plane menu use the same ids and reach the handlers of AEUVSelWnd; the
// sigma, RMS table and integral items go to AEUVRWnd. The (u, v, w) window inherits this menu.
const r::MenuItemDef kRadiusMenu[] = {
    {MF_POPUP | MF_END, 0, "UV-radius"},
    {MF_STRING, ID_UV_FLAG_POINTS, "Flag points"},
    {MF_STRING, ID_UV_UNFLAG_POINTS, "Unflag points"},
    {MF_STRING, ID_UV_SIGMA, "Flag data out of Sigma range"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_TABLE, "Table..."},
    {MF_STRING, ID_UV_RMS_TABLE, "Appox. table..."},
    {MF_STRING, ID_UV_INTEGRAL, "Integral..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_ZOOM, "Zoom"},
    {MF_STRING, ID_UV_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_BEAM, "Estimate beam..."},
    {MF_STRING | MF_END, ID_UV_COPY, "Copy to clipboard"},
};

// Here popups sit inside the popup. Flag has no MF_END, so Unflag and the copy popup follow at its
// level, while the MF_END on its second item closes only its own list. The copy popup is the last
// at that level and carries MF_END itself.
const r::MenuItemDef kPlaneTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP, 0, "Flag"},
    {MF_STRING, ID_UV_FLAG_SELECTED, "Selected point(s) ..."},
    {MF_STRING | MF_END, ID_UV_FLAG_ALL, "All points ..."},
    {MF_POPUP, 0, "Unflag"},
    {MF_STRING, ID_UV_UNFLAG_SELECTED, "Selected point(s) ..."},
    {MF_STRING | MF_END, ID_UV_UNFLAG_ALL, "All points ..."},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};

// Uses the same four flag command ids as the plane table's menu, but as plain items and not in
// submenus.
const r::MenuItemDef kRTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_STRING, ID_UV_FLAG_SELECTED, "Flag selected value(s)"},
    {MF_STRING, ID_UV_UNFLAG_SELECTED, "Unflag selected value(s)"},
    {MF_STRING, ID_UV_FLAG_ALL, "Flag all values"},
    {MF_STRING, ID_UV_UNFLAG_ALL, "Unflag all values"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};

// Repeats kRTableMenu and adds the two approximation commands. The lists are separate arrays, so a
// change to a shared item has to be made in both.
const r::MenuItemDef kRFitTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_STRING, ID_UV_FLAG_SELECTED, "Flag selected value(s)"},
    {MF_STRING, ID_UV_UNFLAG_SELECTED, "Unflag selected value(s)"},
    {MF_STRING, ID_UV_FLAG_ALL, "Flag all values"},
    {MF_STRING, ID_UV_UNFLAG_ALL, "Unflag all values"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_UV_APPROX_SELECTED, "Approximate selected point"},
    {MF_STRING, ID_UV_APPROX_ALL, "Approximate all points"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};

// Both popups carry MF_END, since each is the only entry at its level.
const r::MenuItemDef kRmsMenu[] = {
    {MF_POPUP | MF_END, 0, "RMS"},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};

// Ties each id to its list. The GetMenuID of the graph windows and of the RMS table returns ids
// from here, so a new menu needs a row as well as an array.
const r::MenuDef kMenus[] = {{IDR_UV_PLANE_MENU, kPlaneMenu},           {IDR_UV_RADIUS_MENU, kRadiusMenu},
                             {IDR_UV_PLANE_TABLE_MENU, kPlaneTableMenu}, {IDR_UV_R_TABLE_MENU, kRTableMenu},
                             {IDR_UV_R_FIT_TABLE_MENU, kRFitTableMenu},  {IDR_UV_RMS_MENU, kRmsMenu}};

// DS_MODALFRAME without WS_THICKFRAME gives a border that cannot be dragged, which suits the fixed
// layouts of the parameter and table dialogs.
constexpr DWORD kDialog = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Used for the three graph dialogs, which derive from AResizeDlg; WS_THICKFRAME is what lets the
// user drag their borders.
constexpr DWORD kSizable = DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// A drop-down list accepts no typed text, so a choice can only come from the entries the dialog
// code adds.
constexpr DWORD kList = 0x0003 /* CBS_DROPDOWNLIST */ | WS_VSCROLL;

// Every frame gets an id of its own, unlike the plain labels with 0xFFFF, so that dialog code can
// look up its rectangle. Positions and sizes are in dialog units, which scale with the dialog
// font.
constexpr r::DialogItemDef Frame(UINT id, short x, short y, short cx, short cy) {
  return r::Control("", id, "STATIC", SS_BLACKFRAME, x, y, cx, cy);
}
// The id is a parameter because it differs between dialogs: the plane graph uses 1008, the radius
// and (u, v, w) graphs 1007.
constexpr r::DialogItemDef Progress(UINT id, short x, short y, short cx, short cy) {
  return r::Control("", id, "msctls_progress32", PBS_SMOOTH | WS_BORDER, x, y, cx, cy);
}

// UV plane: parameters and graph.
const r::DialogItemDef kPlaneParItems[] = {
    r::LText("Frequencies:", 0xFFFF, 7, 5, 100, 8),
    Frame(1021, 7, 15, 230, 110),
    r::LText("Baselines:", 0xFFFF, 245, 5, 100, 8),
    Frame(1010, 245, 15, 150, 160),
    r::LText("Stokes:", 0xFFFF, 7, 134, 30, 8),
    r::ComboBox(1017, 40, 132, 80, 80, kList),
    r::CheckBox("SNR weight", 1018, 130, 133, 70, 10),
    r::DefPushButton("Show", IDOK, 7, 161, 50, 14),
    r::PushButton("Done", IDCANCEL, 62, 161, 50, 14),
};

// Close is IDOK here but IDCANCEL in the radius and (u, v, w) graphs, so closing by button takes a
// different route in each.
const r::DialogItemDef kPlaneGraphItems[] = {
    Frame(1010, 5, 5, 390, 300),
    r::LText("Display:", 1016, 7, 314, 30, 8),
    r::ComboBox(1017, 40, 312, 90, 80, kList),
    Progress(1008, 5, 330, 280, 10),
    r::PushButton("Print...", 1026, 290, 328, 50, 14),
    r::DefPushButton("Close", IDOK, 345, 328, 50, 14),
};

// UV radius: parameters, graph, manual range.
const r::DialogItemDef kRadiusParItems[] = {
    r::LText("Frequencies:", 0xFFFF, 7, 5, 100, 8),
    Frame(1010, 7, 15, 230, 110),
    r::LText("Baselines:", 0xFFFF, 245, 5, 100, 8),
    Frame(1021, 245, 15, 150, 175),
    r::LText("Stokes:", 0xFFFF, 7, 134, 40, 8),
    r::ComboBox(1025, 52, 132, 80, 80, kList),
    r::LText("Display:", 0xFFFF, 7, 151, 40, 8),
    r::ComboBox(1017, 52, 149, 80, 80, kList),
    r::LText("Abscissa:", 0xFFFF, 7, 168, 40, 8),
    r::ComboBox(1029, 52, 166, 80, 80, kList),
    r::CheckBox("SNR weight", 1018, 142, 133, 90, 10),
    r::CheckBox("Gauss aproximation", 1031, 142, 150, 90, 10),
    r::CheckBox("Errors", 1032, 142, 167, 90, 10),
    r::LText("RMS factor: ", 1038, 142, 183, 45, 8),
    r::EditText(1037, 190, 181, 30, 12),
    r::DefPushButton("Show", IDOK, 7, 200, 50, 14),
    r::PushButton("Done", IDCANCEL, 62, 200, 50, 14),
};

// Shared controls keep the ids of kRadiusParItems because AEUVRParDlg drives both layouts. In
// both, 1010 frames the frequencies and 1021 the baselines, the reverse of kPlaneParItems, and
// 1017 is the display list where the plane dialog has its Stokes list. The additions are the angle
// label 1012 and its field 1003.
const r::DialogItemDef kUVWParItems[] = {
    r::LText("Frequencies:", 0xFFFF, 7, 5, 100, 8),
    Frame(1010, 7, 15, 230, 110),
    r::LText("Baselines:", 0xFFFF, 245, 5, 100, 8),
    Frame(1021, 245, 15, 150, 175),
    r::LText("Stokes:", 0xFFFF, 7, 134, 40, 8),
    r::ComboBox(1025, 52, 132, 80, 80, kList),
    r::LText("Display:", 0xFFFF, 7, 151, 40, 8),
    r::ComboBox(1017, 52, 149, 80, 80, kList),
    r::LText("Abscissa:", 0xFFFF, 7, 168, 40, 8),
    r::ComboBox(1029, 52, 166, 80, 80, kList),
    r::CheckBox("SNR weight", 1018, 142, 133, 90, 10),
    r::CheckBox("Gauss aproximation", 1031, 142, 150, 90, 10),
    r::CheckBox("Errors", 1032, 142, 167, 90, 10),
    r::LText("RMS factor: ", 1038, 142, 183, 45, 8),
    r::EditText(1037, 190, 181, 30, 12),
    r::LText("Pos. angle [deg]: ", 1012, 7, 185, 60, 8),
    r::EditText(1003, 70, 183, 40, 12),
    r::DefPushButton("Show", IDOK, 7, 200, 50, 14),
    r::PushButton("Done", IDCANCEL, 62, 200, 50, 14),
};

// Labels 1003 and 1005 start as a single blank and leave room for the minimum and maximum beside
// their captions. Ids are unique only within one dialog: 1021 is a button here and a frame in the
// parameter dialog.
const r::DialogItemDef kRadiusGraphItems[] = {
    Frame(1010, 5, 5, 450, 280),
    r::LText("UV-radius min: ", 1002, 7, 292, 55, 8),
    r::LText(" ", 1003, 62, 292, 60, 8),
    r::LText("UV-radius max: ", 1004, 127, 292, 55, 8),
    r::LText(" ", 1005, 182, 292, 60, 8),
    r::PushButton("Manual...", 1021, 250, 289, 50, 14),
    Progress(1007, 5, 308, 340, 10),
    r::PushButton("Print...", 1026, 350, 306, 50, 14),
    r::PushButton("Close", IDCANCEL, 405, 306, 50, 14),
};

// Keeps ids 1003, 1005, 1007, 1010 and 1026 from kRadiusGraphItems, since the same base class
// works on both layouts. The two texts have no captions of their own here.
const r::DialogItemDef kUVWGraphItems[] = {
    Frame(1010, 5, 5, 450, 280),
    r::DialogItemDef{"STATIC", " ", 1003, 7, 292, 60, 8, SS_LEFT | WS_GROUP, 0, true},
    r::DialogItemDef{"STATIC", " ", 1005, 70, 292, 60, 8, SS_LEFT | WS_GROUP, 0, true},
    Progress(1007, 5, 308, 340, 10),
    r::PushButton("Print...", 1026, 350, 306, 50, 14),
    r::PushButton("Close", IDCANCEL, 405, 306, 50, 14),
};

// WS_GROUP on the first radio button starts the group, and the second joins it by not having the
// flag, so the pair forms a single choice. The buttons have to stay next to each other and in this
// order.
const r::DialogItemDef kManualItems[] = {
    r::LText("Left radius: ", 0xFFFF, 7, 9, 50, 8),
    r::EditText(1003, 60, 7, 70, 12),
    r::LText("Right radius: ", 0xFFFF, 7, 26, 50, 8),
    r::EditText(1005, 60, 24, 70, 12),
    r::RadioButton("Flag points", 1015, 140, 8, 60, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("Unflag points", 1016, 140, 24, 60, 10),
    r::DefPushButton("OK", IDOK, 95, 44, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 150, 44, 50, 14),
};

// The tables.
const r::DialogItemDef kTableItems[] = {
    Frame(1010, 5, 5, 330, 200),
    r::PushButton("Print...", 1026, 230, 210, 50, 14),
    r::DefPushButton("Close", IDOK, 285, 210, 50, 14),
};

// Shared by the fit table and the RMS table. The frame is 380 wide with a margin of 5 on each
// side, which gives the 390 in kDialogs; kTableItems has 330 and 340 in the same way.
const r::DialogItemDef kWideTableItems[] = {
    Frame(1010, 5, 5, 380, 200),
    r::PushButton("Print...", 1026, 280, 210, 50, 14),
    r::DefPushButton("Close", IDOK, 335, 210, 50, 14),
};

// Each row joins a class's IDD to its caption, size, style and items. AEUVRTableDlg has two rows,
// as it can open with the narrow or the wide layout. The size has to enclose the items: in the
// radius graph the frame ends at 5 + 450 = 455 of 460, and the buttons at 306 + 14 = 320 of 326.
const r::DialogDef kDialogs[] = {
    {AEUVPlaneDlg::IDD, "UV-plane editing", 0, 0, 402, 182, kDialog, kPlaneParItems, "MS Shell Dlg", 8},
    {AEUVGraphDlg::IDD, "UV-plane", 0, 0, 400, 348, kSizable, kPlaneGraphItems, "MS Shell Dlg", 8},
    {AEUVRParDlg::IDD, "UV-radius editing", 0, 0, 402, 221, kDialog, kRadiusParItems, "MS Shell Dlg", 8},
    {AEUVWParDlg::IDD, "UVW editing", 0, 0, 402, 221, kDialog, kUVWParItems, "MS Shell Dlg", 8},
    {AEUVRDlg::IDD, "UV-radius editing", 0, 0, 460, 326, kSizable, kRadiusGraphItems, "MS Shell Dlg", 8},
    {AEUVWDlg::IDD, "UVW editing", 0, 0, 460, 326, kSizable, kUVWGraphItems, "MS Shell Dlg", 8},
    {AEUVRManualDlg::IDD, "Enter UV-radius range", 0, 0, 207, 65, kDialog, kManualItems, "MS Shell Dlg", 8},
    {AEUVTblDlg::IDD, "UV-plane table", 0, 0, 340, 230, kDialog, kTableItems, "MS Shell Dlg", 8},
    {AEUVRTableDlg::IDD, "Table", 0, 0, 340, 230, kDialog, kTableItems, "MS Shell Dlg", 8},
    {AEUVRTableDlg::IDD_FIT, "Table", 0, 0, 390, 230, kDialog, kWideTableItems, "MS Shell Dlg", 8},
    {AEUVRErrDlg::IDD, "RMS", 0, 0, 390, 230, kDialog, kWideTableItems, "MS Shell Dlg", 8},
};

}  // namespace

// Only kMenus and kDialogs are handed over, so an item array that no row of theirs names is not
// registered.
PLAT_RESOURCES(datadesk_uv, plat::res::ModuleKind::Library, {.menus = kMenus, .dialogs = kDialogs})
