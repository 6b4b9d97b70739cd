// Resources of skymap: the frame's and the child frames' menus and accelerators, the tool bars with their
// pictures, the map bar's popup menus, the About box, "View toolbars", the list dialog and the strings.
#include <platcore/uihooks.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <platgui/accel.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

#include "res/bar_pictures.inc"

// ---- menus
const r::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_OPEN_ZID, "&Open...\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FREQ_AVERAGING, "Frequency averaging..."},
    {MF_STRING, ID_TIME_AVERAGING, "Time averaging..."},
    {MF_STRING, ID_BAND_CUT, "Band cut..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_CONVERT_IDI_UVF, "Convert FITS(IDI) into FITS(UVF)..."},
    {MF_STRING, ID_CONVERT_UVF_ZID, "Convert FITS(UVF) into ZID...\tCtrl+F"},
    {MF_STRING, ID_CONVERT_FITS_EXM, "Convert FITS into EXM..."},
    {MF_STRING, ID_CONVERT_IMAGE_EXM, "Convert Image into EXM..."},
    {MF_STRING, ID_CONVERT_TEXT_EXM, "Convert EHT-text into EXM..."},
    {MF_STRING, ID_ZID_SPLIT, "ZID Split..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "E&xit\tAlt+X"},
    {MF_POPUP, 0, "&Map"},
    {MF_STRING, ID_MAKE_MAP, "Make...\tF9"},
    {MF_STRING | MF_GRAYED, ID_CLEAN, "CLEAN...."},
    {MF_STRING, ID_MME, "MME..."},
    {MF_STRING | MF_END, ID_MS_CLEAN, "Multi-scale CLEAN"},
    {MF_POPUP, 0, "&Tools"},
    {MF_STRING, ID_CALIBRATION, "Calibration main..."},
    {MF_STRING, ID_PULSAR_BANDPASS, "Pulsar bandpass..."},
    {MF_STRING, ID_FRINGE_FITTING, "Fringe Fitting..."},
    {MF_STRING, ID_SELF_CALIBRATION, "SelfCalibration..."},
    {MF_STRING, ID_MFS, "MFS..."},
    {MF_STRING, ID_INTERPOLATION, "Interpolation..."},
    {MF_STRING | MF_END, ID_MODELING, "Modeling..."},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, ID_VIEW_WORKSPACE, "Map workspace"},
    {MF_STRING, ID_ZID_BAR, "ZID file toolbar"},
    {MF_STRING, ID_DIR_BAR, "Work directory toolbar"},
    {MF_STRING, ID_MAP_BAR, "Map operate toolbar"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_TOOLBARS, "Toolbars..."},
    {MF_STRING | MF_END, ID_REFRESH_WORKSPACE, "Refresh map workspase\tCtrl+R"},
    {MF_POPUP, 0, "&Window"},
    {MF_STRING, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_STRING, ID_WINDOW_TILE_HORZ, "Tile &Horizontaly"},
    {MF_STRING, ID_WINDOW_TILE_VERT, "&Tile Verticaly"},
    {MF_STRING, ID_WINDOW_ARRANGE, "&Arrange Icons"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 57654, "Close all window"},
    {MF_POPUP, 0, "Language"},
    {MF_STRING | MF_END, ID_LANGUAGE_TOGGLE, "Toggle"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, ID_APP_ABOUT, "&About skymap..."},
};

// Five titles, the last with MF_END, each taking the rows down to the next MF_END. The text after
// \t only shows a key; the key itself works through kChildAccel, so both have to be changed
// together. Ctrl+N opens a ZID file here, where the main menu shows Ctrl+O for the same command.
const r::MenuItemDef kChildMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_OPEN_ZID, "&Open ZID file\tCtrl+N"},
    {MF_STRING, 57602, "&Close"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "E&xit"},
    {MF_POPUP, 0, "&Edit"},
    {MF_STRING, 57643, "&Undo\tCtrl+Z"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 57635, "Cu&t\tCtrl+X"},
    {MF_STRING, 57634, "&Copy\tCtrl+C"},
    {MF_STRING | MF_END, 57637, "&Paste\tCtrl+V"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, ID_TOOLBARS, "Tollbars..."},
    {MF_STRING | MF_END, ID_REFRESH_WORKSPACE, "Reread map workspase\tCtrl+R"},
    {MF_POPUP, 0, "&Window"},
    {MF_STRING, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile"},
    {MF_STRING | MF_END, ID_WINDOW_ARRANGE, "&Arrange Icons"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, ID_APP_ABOUT, "&About skymap..."},
};

const r::MenuItemDef kColorTypeMenu[] = {
    {MF_POPUP | MF_END, 0, "Color type"},
    {MF_STRING, ID_COLOR_TYPE_COLOR, "Color map"},
    {MF_STRING | MF_END, ID_COLOR_TYPE_GREY, "Grey scale map"},
};
// Has command numbers of its own although kColorTypeMenu offers a similar two-way choice, so a
// handler can tell the type of the levels from the type of the colours.
const r::MenuItemDef kLevelTypeMenu[] = {
    {MF_POPUP | MF_END, 0, "Level type"},
    {MF_STRING, ID_LEVEL_TYPE_STANDARD, "Standart levels"},
    {MF_STRING | MF_END, ID_LEVEL_TYPE_COLOUR, "Colors levels"},
};
// The commands run on from ID_COLOR_PART_FIRST, so the command minus the first gives the part: 0
// amplitude, 1 phase, 2 real, 3 imaginary. The three numbers after the first must stay free of
// other commands.
const r::MenuItemDef kColorPartMenu[] = {
    {MF_POPUP | MF_END, 0, "Part"},
    {MF_STRING, ID_COLOR_PART_FIRST, "Amplitude"},
    {MF_STRING, ID_COLOR_PART_FIRST + 1, "Phase"},
    {MF_STRING, ID_COLOR_PART_FIRST + 2, "Re. part"},
    {MF_STRING | MF_END, ID_COLOR_PART_FIRST + 3, "Im. part"},
};
// The same offsets as in kColorPartMenu over another base: 2 is the real part in both. A part
// added to one menu needs its twin in the other to keep them matched.
const r::MenuItemDef kContourPartMenu[] = {
    {MF_POPUP | MF_END, 0, "Part"},
    {MF_STRING, ID_CONTOUR_PART_FIRST, "Amplitude"},
    {MF_STRING, ID_CONTOUR_PART_FIRST + 1, "Phase"},
    {MF_STRING, ID_CONTOUR_PART_FIRST + 2, "Re. part"},
    {MF_STRING | MF_END, ID_CONTOUR_PART_FIRST + 3, "Im. part"},
};

// Sends the same ID_EDIT_DELETE as the project menu and the Delete key of kMainAccel. The command
// doesn't say where it came from, so its handler has to find out what is to be deleted.
const r::MenuItemDef kGroupMenu[] = {
    {MF_POPUP | MF_END, 0, "Group"},
    {MF_STRING | MF_END, ID_EDIT_DELETE, "Delete"},
};
// Of these commands only ID_EDIT_DELETE also has a key. The other two stand in no other menu, tool
// bar or accelerator table here, so this popup is their one entry among these resources.
const r::MenuItemDef kProjectMenu[] = {
    {MF_POPUP | MF_END, 0, "Project"},
    {MF_STRING, ID_MAKE_PARAMETERS, "Parameters..."},
    {MF_STRING, ID_OPEN_MAKE, "Open make with this parameters..."},
    {MF_STRING | MF_END, ID_EDIT_DELETE, "Delete"},
};

// Numbers are kept apart by kind of resource: IDR_MAINFRAME names a menu here and also an
// accelerator table, a string, an icon and a bitmap below. What belongs to a frame can thus be
// found under one number. A new menu table needs a row here to be registered.
const r::MenuDef kMenus[] = {
    {IDR_MAINFRAME, kMainMenu},          {IDR_CHILDFRAME, kChildMenu},
    {IDR_COLOR_TYPE_MENU, kColorTypeMenu}, {IDR_LEVEL_TYPE_MENU, kLevelTypeMenu},
    {IDR_COLOR_PART_MENU, kColorPartMenu}, {IDR_CONTOUR_PART_MENU, kContourPartMenu},
    {IDR_GROUP_MENU, kGroupMenu},          {IDR_PROJECT_MENU, kProjectMenu},
};

// ---- accelerators
const r::AccelDef kMainAccel[] = {
    {FVIRTKEY | FCONTROL, 'C', 57634},
    {FVIRTKEY | FCONTROL, 'F', ID_CONVERT_UVF_ZID},
    {FVIRTKEY | FCONTROL, 'N', 57600},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN_ZID},
    {FVIRTKEY | FCONTROL, 'O', 57601},
    {FVIRTKEY | FCONTROL, 'R', ID_REFRESH_WORKSPACE},
    {FVIRTKEY | FCONTROL, 'V', 57637},
    {FVIRTKEY | FALT, VK_BACK, 57643},
    {FVIRTKEY, VK_DELETE, ID_EDIT_DELETE},
    {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
    {FVIRTKEY, VK_F6, 57680},
    {FVIRTKEY | FSHIFT, VK_F6, 57681},
    {FVIRTKEY, VK_F9, ID_MAKE_MAP},
    {FVIRTKEY | FCONTROL, VK_INSERT, 57634},
    {FVIRTKEY | FSHIFT, VK_INSERT, 57637},
    {FVIRTKEY | FCONTROL, 'X', 57635},
    {FVIRTKEY | FALT, 'X', ID_APP_EXIT},
    {FVIRTKEY | FCONTROL, 'Z', 57643},
};
// Ctrl+N opens a ZID file here, whereas kMainAccel gives Ctrl+N to 57600 and Ctrl+O to opening.
// With FVIRTKEY the letter names a key and not a character, so Caps Lock makes no difference. The
// four numbers are the commands of the "Edit" menu in kChildMenu.
const r::AccelDef kChildAccel[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_OPEN_ZID},
    {FVIRTKEY | FCONTROL, 'R', ID_REFRESH_WORKSPACE},
    {FVIRTKEY | FCONTROL, 'C', 57634},
    {FVIRTKEY | FCONTROL, 'V', 57637},
    {FVIRTKEY | FCONTROL, 'X', 57635},
    {FVIRTKEY | FCONTROL, 'Z', 57643},
};
// The numbers pair with those in kMenus, so each frame's keys go with its menu. Delete, F6 and F9
// are bound in the main table only.
const r::AccelTableDef kAccels[] = {{IDR_MAINFRAME, kMainAccel}, {IDR_CHILDFRAME, kChildAccel}};

// ---- tool bars
const UINT kZidBar[] = {IDC_ZID_COMBO, ID_FILE_OPEN_ZID, ID_EDIT_ZID_LIST, ID_ZID_INFO, 0, IDC_SOURCE_COMBO, 0,
                        IDC_FREQSEL_COMBO};
// A 0 is a separator. IDC_DIR_COMBO holds the place of a combo box, which code has to put in,
// since the table carries nothing but numbers.
const UINT kDirBar[] = {IDC_DIR_COMBO, 0, ID_BROWSE_DIR, ID_EDIT_DIR_LIST};
// Four zeros split the bar into five groups; the field for the number of contour levels stands in
// one group with the two contour buttons.
const UINT kMapBar[] = {ID_COLOR_MAP, 0, IDC_LEVELS_EDIT, ID_CONTOUR_MAP, ID_COLOR_CONTOUR_MAP, 0, ID_POLARIZATION, 0,
                        ID_INTERSECT, ID_PRINT_WINDOWS, 0, ID_FREQ_TIME_MAP};
// Separators take up positions too: IDC_VISPART_COMBO is at index 2 and IDC_ANGLE_EDIT at index 5.
// Code that reaches an entry by index has to follow when one is inserted.
const UINT kUVBar[] = {ID_VIS_PARAMETERS, 0, IDC_VISPART_COMBO, 0, IDC_GRAPHTYPE_COMBO, IDC_ANGLE_EDIT,
                       ID_DRAW_GRAPHIC, 0, ID_UV_PLANE_ED};
// These three commands stand in no menu of this file, so with this bar hidden the menus offer no
// other way to them.
const UINT kPaletteBar[] = {ID_SELECT_PALETTE, ID_COLOR_FUNCTION, ID_CONTOUR_FUNCTION};
// The two sizes are the width and height of one button picture, 19 by 18 or 17 by 16, and the
// strip has to be drawn in cells of that size. The bar's number leads to its strip in kBitmaps, so
// a new bar needs a row in both tables.
const r::ToolBarDef kToolBars[] = {
    {IDR_ZID_BAR, 19, 18, kZidBar}, {IDR_DIR_BAR, 17, 16, kDirBar},       {IDR_MAP_BAR, 19, 18, kMapBar},
    {IDR_UV_BAR, 19, 18, kUVBar},   {IDR_PALETTE_BAR, 17, 16, kPaletteBar},
};

// The program's icon: a source on the sky.
const char* const kIcon[] = {
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbwbb", "bbwbbbbbbbbbbbbb", "bbbbbbcccccbbbbb", "bbbbbcccccccbbbb",
    "bbbbccyyyyyccbbb", "bbbbcyyrrryycbbb", "bbbbcyrrwrrycbbb", "bbbbcyyrrryycbbb", "bbbbccyyyyyccbbb",
    "bbbbbcccccccbbbb", "bbbbbbcccccbbbbb", "bwbbbbbbbbbbbbbb", "bbbbbbbbbbbbwbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb",
};
// Each letter of kIcon is one pixel, looked up here: the row "bbbbcyrrwrrycbbb" goes from dark
// blue through blue, yellow and red to a white centre and back. A new letter in the picture needs
// its colour in this table.
const r::PixelLegend kIconLegend[] = {{'b', RGB(16, 24, 72)},   {'w', RGB(255, 255, 255)}, {'c', RGB(60, 120, 220)},
                                      {'y', RGB(250, 210, 60)}, {'r', RGB(230, 60, 30)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

// The bar pictures and kBarLegend come from res/bar_pictures.inc, which is included inside the
// unnamed namespace and so keeps its names private to this file. kIcon is listed here as well as
// in kIcons, which lets it be loaded as a bitmap or as an icon; an edit to the picture shows in
// both.
const r::ImageDef kBitmaps[] = {
    {IDR_ZID_BAR, kZidBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_DIR_BAR, kDirBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_MAP_BAR, kMapBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_UV_BAR, kUVBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_PALETTE_BAR, kPaletteBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDB_GREY_MAP, kGreyMapPicture, kBarLegend, {}, {0, 0}, -1},
    {IDB_COLOUR_LEVELS, kColourLevelsPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1},
};

// ---- dialogs
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 11, 20, 20),
    r::LText("QelImager v 1.0 beta", 0xFFFF, 40, 10, 150, 8, SS_NOPREFIX),
    r::LText("Maps, CLEAN and visibility views of ZID data in a work folder.", 0xFFFF, 40, 24, 170, 16),
    r::LText("Built on the suite's libraries, Qt and FFTW.", 0xFFFF, 40, 42, 170, 8),
    r::DefPushButton("OK", IDOK, 160, 60, 50, 14, WS_GROUP),
    r::PushButton("Change log...", IDC_CHANGE_LOG, 40, 60, 60, 14),
};

// Five boxes match the five rows of kToolBars, and the sixth is for the workspace. The rows are 14
// units apart and the last ends at 78 + 10 = 88 of 96, so one more box needs the height in
// kDialogs raised to 110.
const r::DialogItemDef kToolbarViewItems[] = {
    r::CheckBox("ZID file toolbar", IDC_SHOW_ZID_BAR, 10, 8, 150, 10),
    r::CheckBox("Work directory toolbar", IDC_SHOW_DIR_BAR, 10, 22, 150, 10),
    r::CheckBox("Visibility graph toolbar", IDC_SHOW_UV_BAR, 10, 36, 150, 10),
    r::CheckBox("Map operate toolbar", IDC_SHOW_MAP_BAR, 10, 50, 150, 10),
    r::CheckBox("Palette and transfer function toolbar", IDC_SHOW_PALETTE_BAR, 10, 64, 150, 10),
    r::CheckBox("Map Workspace toolbal", IDC_SHOW_WORKSPACE, 10, 78, 150, 10),
    r::DefPushButton("OK", IDOK, 170, 8, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 170, 26, 50, 14),
};

// "Delete" starts with WS_DISABLED, so code has to enable it. LBS_EXTENDEDSEL lets several lines
// be marked with Shift and Ctrl; the selection must therefore be read as a set and not as one
// index. LBS_NOINTEGRALHEIGHT keeps the height of 120 instead of cutting it to whole lines.
// WS_HSCROLL takes effect only once the list is told its horizontal extent.
const r::DialogItemDef kListEditItems[] = {
    r::ListBox(IDC_LIST, 7, 7, 250, 120, LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP),
    r::PushButton("Delete", IDC_DELETE, 264, 7, 56, 14, WS_DISABLED),
    r::PushButton("Delete all", IDC_DELETE_ALL, 264, 25, 56, 14),
    r::PushButton("Check exist", IDC_CHECK_EXIST, 264, 43, 56, 14),
    r::DefPushButton("OK", IDOK, 264, 95, 56, 14),
    r::PushButton("Cancel", IDCANCEL, 264, 113, 56, 14),
};

// The same four flags as kModal in maps_res.cpp, so the program's dialogs and the map dialogs get
// the same kind of frame.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Sizes are in dialog units, which are measured by the font named in the row; the 8 behind it is
// the point size. Another font or size therefore scales the whole dialog with its controls.
const r::DialogDef kDialogs[] = {
    {IDD_ABOUTBOX, "About QelImager", 0, 0, 220, 82, kDialogStyle, kAboutItems, "MS Shell Dlg", 8},
    {IDD_TOOLBAR_VIEW, "View toolbars", 0, 0, 228, 96, kDialogStyle, kToolbarViewItems, "MS Shell Dlg", 8},
    {IDD_LIST_EDIT, "Edit list", 0, 0, 327, 134, kDialogStyle, kListEditItems, "MS Shell Dlg", 8},
};

// ---- strings: titles, and each command's prompt and tip
const r::StringDef kStrings[] = {
    {IDR_MAINFRAME, "skymap"},
    {IDR_CHILDFRAME, "\nSkymap\nSkymap"},
    {AFX_IDS_APP_TITLE, "skymap"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {IDC_ZID_COMBO, "ZID file\nZID file"},
    {ID_FILE_OPEN_ZID, "Open a ZID file\nopen"},
    {ID_EDIT_ZID_LIST, "Edit the list of ZID files\nZID-List edit"},
    {ID_ZID_INFO, "Show the ZID file in the viewer\nZID info"},
    {IDC_SOURCE_COMBO, "Source\nsource"},
    {IDC_FREQSEL_COMBO, "Frequency selector\nFrequency selector"},
    {IDC_DIR_COMBO, "Work folder\nWork folder"},
    {ID_BROWSE_DIR, "Browse for the work folder\nBrowse work folder"},
    {ID_EDIT_DIR_LIST, "Edit the list of work folders\nEdit work folders list"},
    {ID_COLOR_MAP, "Colour map of the selected file\nColor map"},
    {IDC_LEVELS_EDIT, "Number of contour levels\nLevels"},
    {ID_CONTOUR_MAP, "Contour map of the selected file\nContour map"},
    {ID_COLOR_CONTOUR_MAP, "Colour map with the contours of a map\nColor+contour map"},
    {ID_POLARIZATION, "Polarization maps\npolarization"},
    {ID_INTERSECT, "Intersection of the map windows\nIntersect"},
    {ID_PRINT_WINDOWS, "Print the marked windows\nPrint windows"},
    {ID_FREQ_TIME_MAP, "Delay and fringe-rate map of one baseline\nFrequency-time map"},
    {ID_VIS_PARAMETERS, "Visibility parameters\nVisibility parameters"},
    {IDC_VISPART_COMBO, "Visibility part\nVisibility part"},
    {IDC_GRAPHTYPE_COMBO, "Graphic type\nGraphic type"},
    {IDC_ANGLE_EDIT, "Angle\nAngle"},
    {ID_DRAW_GRAPHIC, "Draw the graphic\nDraw graphic"},
    {ID_UV_PLANE_ED, "UV plane in Earth diameters\nUV-Plane [ED]"},
    {ID_SELECT_PALETTE, "Select the palette\nSelect palette"},
    {ID_COLOR_FUNCTION, "Colour transfer function\nColor transfer function"},
    {ID_CONTOUR_FUNCTION, "Contour transfer function\nContour transfer function"},
    {ID_MAKE_MAP, "Make a map of the current source\nMake map"},
    {ID_TOOLBARS, "Show or hide the tool bars\nToolbars"},
    {ID_REFRESH_WORKSPACE, "Read the work folder again\nRefresh map workspace"},
    {ID_VIEW_WORKSPACE, "Show or hide the map workspace\nWorkspace"},
    {ID_ZID_BAR, "Show or hide the ZID file toolbar\nZID file toolbar"},
    {ID_DIR_BAR, "Show or hide the work directory toolbar\nWork directory toolbar"},
    {ID_MAP_BAR, "Show or hide the map toolbar\nMap toolbar"},
    {ID_APP_ABOUT, "Program information and version\nAbout"},
    {ID_APP_EXIT, "Quit the program\nExit"},
    {ID_LANGUAGE_TOGGLE, "Switch the language of the windows\nLanguage"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_CAPS, "CAP"},
};

}  // namespace

// Registered as Program, where the map windows' resources are a Library. In the strings, the part
// before \n is the prompt and the part after it the tip, so a text without \n, such as "NUM", has
// no tip. The members are named in the order of their declaration, which designated initializers
// require; a new kind of table has to be put in at its place.
PLAT_RESOURCES(skymap, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .bitmaps = kBitmaps, .icons = kIcons, .dialogs = kDialogs,
                .toolbars = kToolBars, .accelerators = kAccels})
