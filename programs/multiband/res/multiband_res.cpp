// Resources of multiband: the main dialog, the About box, the CLEAN dialog and view, the UV-plane dialog,
// the axis menu, the string table and the program icon.
#include <platgui/commctrl.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// The id shared by labels and group boxes that code does not need to look up. A control whose text
// or state changes at run time needs an id of its own.
constexpr UINT kStatic = 0xFFFF;
// ES_AUTOHSCROLL lets the text run past the width of the box; without it typing stops at the right
// edge, which matters for the narrow number fields. WS_TABSTOP lets the Tab key reach the field.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// Positions and sizes are in dialog units, so the layout scales with the font. The order of the
// items is also the Tab order. Right edges meet at 464, leaving a margin of 7 in the width of 471;
// the third progress bar is 149 wide, not 148, to end there (315 + 149). Controls with
// WS_DISABLED, Run among them, stay unusable until code enables them. The height of 100 for the
// priority combo box includes its dropped list. Close carries IDCANCEL, so Esc and the caption's
// close box take the same path.
const r::DialogItemDef kMainItems[] = {
    r::GroupBox("ZID-Files", kStatic, 7, 4, 300, 92),
    r::ListBox(IDC_FILES, 14, 16, 228, 74, LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP),
    r::PushButton("Add...", IDC_ADD, 248, 16, 52, 14),
    r::PushButton("Delete", IDC_DELETE, 248, 33, 52, 14, WS_DISABLED),
    r::PushButton("ReRead", IDC_REREAD, 248, 50, 52, 14, WS_DISABLED),
    r::PushButton("ZID Info...", IDC_ZID_INFO, 248, 67, 52, 14, WS_DISABLED),
    r::LText("Work folder: ", kStatic, 7, 102, 46, 8),
    r::LText("", IDC_WORK_FOLDER, 54, 101, 190, 10, SS_SUNKEN),
    r::PushButton("Browse...", IDC_BROWSE, 248, 99, 52, 14),
    r::LText("Prefix name: ", kStatic, 7, 120, 46, 8),
    r::EditText(IDC_PREFIX, 54, 118, 80, 12, kEdit),

    r::GroupBox("Frequency", kStatic, 314, 4, 150, 196),
    r::LText("Min. [MHz]: ", kStatic, 320, 16, 52, 8),
    r::LText("", IDC_FREQ_MIN, 374, 15, 84, 10, SS_SUNKEN),
    r::LText("Max. [MHz]: ", kStatic, 320, 29, 52, 8),
    r::LText("", IDC_FREQ_MAX, 374, 28, 84, 10, SS_SUNKEN),
    r::LText("Number: ", kStatic, 320, 42, 52, 8),
    r::LText("", IDC_FREQ_COUNT, 374, 41, 84, 10, SS_SUNKEN),
    r::LText("Reference [MHz]: ", kStatic, 320, 57, 60, 8),
    r::EditText(IDC_FQCENTER, 380, 55, 44, 12, kEdit | WS_DISABLED),
    r::PushButton("Center", IDC_CENTER, 427, 54, 31, 14, WS_DISABLED),
    r::Control("", IDC_FQID_TABLE, "STATIC", SS_LEFT, 320, 72, 138, 122),

    r::GroupBox("CLEAN", kStatic, 7, 136, 300, 64),
    r::LText("CLEAN Iterations: ", kStatic, 14, 150, 62, 8),
    r::EditText(IDC_ITER, 78, 148, 44, 12, kEdit),
    r::LText("Index threshold: ", kStatic, 14, 166, 62, 8),
    r::EditText(IDC_POROG, 78, 164, 44, 12, kEdit),
    r::LText("Gain: ", kStatic, 14, 182, 62, 8),
    r::EditText(IDC_GAIN, 78, 180, 44, 12, kEdit),
    r::LText("Sp. index Min: ", kStatic, 128, 150, 50, 8),
    r::EditText(IDC_MINRANGE, 178, 148, 36, 12, kEdit),
    r::LText("Sp. index Max: ", kStatic, 128, 166, 50, 8),
    r::EditText(IDC_MAXRANGE, 178, 164, 36, 12, kEdit),
    r::LText("Order: ", kStatic, 128, 182, 50, 8),
    r::EditText(IDC_ORDER, 178, 180, 36, 12, kEdit),
    r::CheckBox("Non-negativity", IDC_NONREG, 220, 149, 84, 10, WS_TABSTOP),
    r::CheckBox("Variable loop gain", IDC_VARGAIN, 220, 165, 84, 10, WS_TABSTOP),
    r::CheckBox("Invert", IDC_INVERT, 220, 181, 40, 10, 0),

    r::PushButton("Make par...", IDC_MAKE_PAR, 7, 208, 56, 14, WS_DISABLED),
    r::PushButton("UV-Plane...", IDC_UV_PLANE, 68, 208, 56, 14, WS_DISABLED),
    r::DefPushButton("Run", IDC_RUN, 129, 208, 56, 14, WS_DISABLED),
    r::LText("Priority: ", kStatic, 196, 211, 32, 8),
    r::ComboBox(IDC_PRIORITY, 228, 208, 70, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::PushButton("Map and areas...", IDC_MAP_AREAS, 314, 208, 66, 14),
    r::PushButton("Graph...", IDC_GRAPH_BTN, 384, 208, 38, 14),
    r::PushButton("Table...", IDC_TABLE, 426, 208, 38, 14),
    r::LText("", IDC_STATUS, 7, 228, 457, 10, SS_SUNKEN),
    r::Control("", IDC_BAR_FILES, "msctls_progress32", PBS_SMOOTH, 7, 242, 148, 10),
    r::Control("", IDC_BAR_PASSES, "msctls_progress32", PBS_SMOOTH, 161, 242, 148, 10),
    r::Control("", IDC_BAR_RECORDS, "msctls_progress32", PBS_SMOOTH, 315, 242, 149, 10),
    r::PushButton("Close", IDCANCEL, 412, 258, 52, 14),
};

// SS_NOPREFIX shows an ampersand in the text as it is instead of underlining the next letter. OK
// ends at 163, which leaves 7 units to the dialog's width of 170.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("multiband Version 1.0", kStatic, 40, 20, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// Stop carries IDCANCEL, so Esc and the caption's close box also ask for a stop. Changing the id
// would leave those two without the button's handler. The value fields have ids of their own
// because their text changes during the iterations.
const r::DialogItemDef kCleanItems[] = {
    r::LText("Iteration: ", kStatic, 8, 10, 44, 8),
    r::LText("", IDC_CLN_ITERATION, 54, 9, 80, 10, SS_SUNKEN),
    r::LText("Total FLUX: ", kStatic, 8, 26, 44, 8),
    r::LText("", IDC_CLN_FLUX, 54, 25, 80, 10, SS_SUNKEN),
    r::CheckBox("Show result", IDC_CLN_SHOW, 8, 42, 70, 10, WS_TABSTOP),
    r::PushButton("Stop", IDCANCEL, 90, 40, 44, 14),
};

// Two equal panes stand side by side: the left ends at 247, the right starts 6 units later and
// ends at 493, 7 short of the dialog's 500. Enter continues through IDOK and Esc stops through
// IDCANCEL, so the two answers stay distinct for the caller.
const r::DialogItemDef kCleanShowItems[] = {
    r::Control("", IDC_CLN_LEFT, "STATIC", SS_LEFT, 7, 7, 240, 220),
    r::Control("", IDC_CLN_RIGHT, "STATIC", SS_LEFT, 253, 7, 240, 220),
    r::DefPushButton("Continue", IDOK, 389, 233, 50, 14),
    r::PushButton("Stop", IDCANCEL, 443, 233, 50, 14),
};

// The plane control is 300 by 280 dialog units, which is not its shape in pixels, since horizontal
// and vertical units differ in size. Code that draws in it has to take the real rectangle from the
// window.
const r::DialogItemDef kUVPlaneItems[] = {
    r::LText("Static", IDC_UVP_PLANE, 7, 7, 300, 280),
    r::PushButton("Print...", IDC_UVP_PRINT, 7, 293, 56, 14),
    r::PushButton("Transmit to Qel Imager", IDC_UVP_TRANSMIT, 68, 293, 100, 14),
    r::DefPushButton("Close", IDCANCEL, 251, 293, 56, 14),
};

// Done is the default button and carries IDCANCEL, so Enter and Esc both close the table and the
// dialog's result does not tell them apart. The table ends at 367 and the buttons at 207, both 7
// short of the dialog's 374 by 214.
const r::DialogItemDef kMeanSigmaItems[] = {
    r::LText("", IDC_MS_TABLE, 7, 7, 360, 180),
    r::PushButton("Print...", IDC_MS_PRINT, 7, 193, 52, 14),
    r::DefPushButton("Done", IDCANCEL, 315, 193, 52, 14),
};

// The kit's "Select area(s)" with the model points, the scales and the colour inversion below the axis.
const r::DialogItemDef kSelAreaItems[] = {
    r::LText("", 1003, 7, 1, 345, 243),
    r::LText("Number of points: ", IDC_SA_POINTS_LABEL, 7, 252, 62, 8),
    r::EditText(IDC_SA_POINTS, 70, 250, 28, 12, kEdit),
    r::LText("X scale: ", IDC_SA_XSCALE_LABEL, 106, 252, 30, 8),
    r::ComboBox(IDC_SA_XSCALE, 136, 250, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Y scale: ", IDC_SA_YSCALE_LABEL, 204, 252, 30, 8),
    r::ComboBox(IDC_SA_YSCALE, 234, 250, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::CheckBox("Invert colors", IDC_SA_INVERT, 7, 270, 70, 10, WS_TABSTOP),
    r::DefPushButton("OK", IDOK, 249, 268, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 302, 268, 50, 14),
};

// LBS_NOINTEGRALHEIGHT keeps the list at its full height of 110 instead of shrinking it to whole
// rows. The IDC_MS_ prefix is shared with the table dialog above, where IDC_MS_TABLE is the table
// itself, while IDC_MS_TABLE_BTN here is a button. Done carries IDCANCEL, so a caller cannot take
// that result as a wish to undo changes to the list.
const r::DialogItemDef kMapSelItems[] = {
    r::ListBox(IDC_MS_LIST, 7, 7, 260, 110, LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP),
    r::PushButton("Add map(s)...", IDC_MS_ADD, 274, 7, 70, 14),
    r::PushButton("Delete map", IDC_MS_DELETE, 274, 24, 70, 14),
    r::PushButton("Select  area(s)...", IDC_MS_SELECT, 274, 48, 70, 14),
    r::PushButton("Table...", IDC_MS_TABLE_BTN, 274, 65, 70, 14),
    r::PushButton("Graph...", IDC_MS_GRAPH, 274, 82, 70, 14),
    r::CheckBox("Invert", IDC_MS_INVERT, 274, 106, 50, 10, 0),
    r::DefPushButton("Done", IDCANCEL, 274, 123, 70, 14),
};

// Joins each dialog's id, title, size and style to its item array. The sizes are not derived from
// the items: when a control moves or grows, the width and height here must follow. WS_EX_APPWINDOW
// gives the main dialog its own taskbar button, and WS_MINIMIZEBOX lets it and the CLEAN progress
// be put aside during a long run. The area dialog has a maximize box in place of the fixed modal
// frame.
const r::DialogDef kDialogs[] = {
    {IDD_MULTIBAND_DIALOG, "multiband", 0, 0, 471, 279,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Shell Dlg", 8,
     WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About multiband", 0, 0, 170, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kAboutItems},
    {IDD_MFS_CLEAN, "MFS CLEANing", 0, 0, 142, 60, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU |
     WS_MINIMIZEBOX, kCleanItems},
    {IDD_MFS_CLEAN_SHOW, "CLEAN view", 0, 0, 500, 254, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kCleanShowItems},
    {IDD_UVPLANE, "UV-Plane", 0, 0, 314, 314, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kUVPlaneItems},
    {IDD_MFS_MEANSIGMA, "Table", 0, 0, 374, 214, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kMeanSigmaItems},
    {IDD_MFS_MAPSEL, "Map and areas", 0, 0, 351, 144, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kMapSelItems},
    {IDD_MFS_SELAREA, "Select area(s)", 0, 0, 359, 287, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX,
     kSelAreaItems, "MS Shell Dlg", 8},
};

// MF_POPUP opens a level whose items follow at once, and MF_END marks the last item of a level.
// Both entries carry MF_END because each is alone on its level.
const r::MenuItemDef kAxisMenu[] = {
    {MF_POPUP | MF_END, 0, "Axis"},
    {MF_END, 10104, "Copy to clipboard"},
};
// Three levels deep: Table holds one submenu, which holds the two copy commands. Three MF_END
// flags close the three levels; an item added after "Selected cells" must take over its flag.
const r::MenuItemDef kTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, 10110, "All cells"},
    {MF_STRING | MF_END, 10111, "Selected cells"},
};
// The last colour command alone closes the inner level, so a new one goes before it or takes the
// MF_END along.
const r::MenuItemDef kColorMenu[] = {
    {MF_POPUP | MF_END, 0, "Colors"},
    {MF_STRING, ID_MFS_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_MFS_INVERT_COLORS, "Invert colors"},
};
// A menu is loaded by the id given here, so an item table without an entry in this list cannot be
// reached.
const r::MenuDef kMenus[] = {{IDR_MFS_AXIS_MENU, kAxisMenu}, {IDR_MFS_TABLE_MENU, kTableMenu},
                             {IDR_MFS_COLOR_MENU, kColorMenu}};

// The ampersand makes A the access key of the menu text and is not shown itself.
const r::StringDef kStrings[] = {
    {IDS_ABOUTBOX, "&About multiband..."},
};

// Three bands of a spectrum over a sky map.
const char* const kIcon[] = {
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..knnnnnnnnnnnnnnnnnnnnnnnnnnk..",
    "..knnnnnnnnnnnnnnnnnnnnnnnnnnk..",
    "..knnnnnnnnnnyyyynnnnnnnnnnnnk..",
    "..knnnnnnnnnyyyyyynnnnnnnnnnnk..",
    "..knnnnnnnnyyywwyyynnnnnnnnnnk..",
    "..knnnnnnnnyywwwwyynnnnnnnnnnk..",
    "..knnnnnnnnyyywwyyynnnnnnnnnnk..",
    "..knnnnnnnnnyyyyyynnnnnnnnnnnk..",
    "..knnnnnnnnnnyyyynnnnnnnnnnnnk..",
    "..knnnnnnnnnnnnnnnnnnnnnnnnnnk..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "................................",
    "..rrrrrrrr......................",
    "..rrrrrrrr......................",
    "..rrrrrrrr......................",
    "..rrrrrrrr......................",
    "..rrrrrrrr.gggggggg.............",
    "..rrrrrrrr.gggggggg.............",
    "..rrrrrrrr.gggggggg.............",
    "..rrrrrrrr.gggggggg.............",
    "..rrrrrrrr.gggggggg.bbbbbbbb....",
    "..rrrrrrrr.gggggggg.bbbbbbbb....",
    "..rrrrrrrr.gggggggg.bbbbbbbb....",
    "..rrrrrrrr.gggggggg.bbbbbbbb....",
    "..rrrrrrrr.gggggggg.bbbbbbbb....",
    "..rrrrrrrr.gggggggg.bbbbbbbb....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "................................",
    "................................",
    "................................",
};
// Gives a colour to each letter drawn in kIcon; the dot has no entry. A new letter in the drawing
// needs its colour added here.
const r::PixelLegend kIconLegend[] = {{'k', RGB(40, 40, 48)},  {'n', RGB(20, 30, 90)},   {'y', RGB(240, 200, 40)},
                                      {'w', RGB(255, 255, 240)}, {'r', RGB(210, 60, 50)}, {'g', RGB(60, 170, 70)},
                                      {'b', RGB(60, 110, 220)}};
// The drawing has 32 rows of 32 characters, one per pixel, and rows must keep equal length when it
// is edited. IDR_MAINFRAME is the id by which the framework's programs usually load their main
// icon.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// Registers the tables under the module name multiband. Designated initialisers must follow the
// order in which the fields are declared, so strings, menus, icons and dialogs cannot be
// rearranged freely. A new dialog or menu needs no change here once it stands in kDialogs or
// kMenus.
PLAT_RESOURCES(multiband, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .icons = kIcons, .dialogs = kDialogs})
