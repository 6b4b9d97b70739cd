// Resources of skysim: the frame's menus, tool bars and pictures, the pages, the dialogs and the strings.
#include <platgui/CControlBar.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

#include "res/skysim_art.inc"

// The shared number of labels and group boxes that are never addressed singly. It occurs many
// times in one template, so a control whose text or state must change at run time needs a number
// of its own.
constexpr UINT kStatic = 0xFFFF;
// DS_CENTER places the window, so the 0, 0 position in kDialogs has no effect on where these
// dialogs open.
constexpr DWORD kDialog = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A page is a child window without a frame or caption. DS_CONTROL lets the Tab key move through
// its controls as if they were part of the surrounding dialog.
constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;
constexpr DWORD kValue = SS_LEFT | SS_SUNKEN;  // the read-only value fields
constexpr DWORD kPlace = SS_BLACKFRAME;        // placeholders of the tables and graphs

// Strings are found by number. A command's string has two parts, as is usual in MFC: the text
// before the line break is the prompt for the status line, the text after it the tool tip;
// ID_APP_QUIT has no break and so no tip. The entries written as base + k must keep their order,
// since k is the index of the parameter: IDS_ORBIT_PAR1 + 2 is string 512, the inclination.
const r::StringDef kStrings[] = {
    {IDR_MAINFRAME, "Skysim"},
    {0xE000, "Skysim"},
    {59137, " "},
    {IDS_TASK1, "VLBI configuration"},
    {IDS_TASK2, "Source modeling"},
    {IDS_TASK3, "Errors"},
    {IDS_TASK4, "Sensitivity modeling"},
    {IDS_FEW_TLSC, "Select telescopes must be greater 1."},
    {IDS_NO_INTERVALS, "Time interval(s) not found."},
    {IDS_BAD_FREQ_ID, "Time interval contains invalid Freq. ID. "},
    {IDS_START_AFTER_STOP, "Start time must be less or equal stop time."},
    {IDS_FEW_UV_POINTS, "Small points. Resulting UV-points < 1."},
    {IDS_NO_PRODUCTS, "Please select one or more polarization/Stokes."},
    {IDS_GROUND_PAR1 + 0, "X [m]: "},
    {IDS_GROUND_PAR1 + 1, "Y [m]: "},
    {IDS_GROUND_PAR1 + 2, "Z [m]: "},
    {IDS_GROUND_PAR1 + 3, "D [m]: "},
    {IDS_GROUND_PAR1 + 4, "AZmin [Deg]: "},
    {IDS_GROUND_PAR1 + 5, "AZmax [Deg]: "},
    {IDS_GROUND_PAR1 + 6, "Zmin [Deg]: "},
    {IDS_GROUND_PAR1 + 7, "Zmax [Deg]: "},
    {IDS_ORBIT_PAR1 + 0, "Semimajor axis [km]: "},
    {IDS_ORBIT_PAR1 + 1, "Eccentricity: "},
    {IDS_ORBIT_PAR1 + 2, "Inclination [Deg]: "},
    {IDS_ORBIT_PAR1 + 3, "Right ascention of ascending node [Deg]: "},
    {IDS_ORBIT_PAR1 + 4, "Argument of perigee [Deg]: "},
    {IDS_ORBIT_PAR1 + 5, "Initial zero epoch [JD]: "},
    {IDS_ORBIT_PAR1 + 6, "Mean anomaly at zero epoch [Deg]: "},
    {IDS_ORBIT_PAR1 + 7, "Par7?"},
    {IDS_TLSC_EXISTS, "Telescope already exists. Do you want overwrite this?"},
    {IDS_NO_TLSC_MARKED, "Can`t find selected telescopes. Please select one or more telescope(s)."},
    {IDS_NO_COMPONENTS, "Not time interval."},
    {IDS_BAD_LARGE_AXIS, "Large axis mus be >= 0."},
    {IDS_BAD_AXIS_RATIO, "Axis ratio invalid range."},
    {IDS_BAD_DISTANCE, "Distance must be >= 0"},
    {IDS_MANY_SOURCES, "Sources > 1."},
    {IDS_CANT_OPEN_INPUT, "Can`t open Input ZID-File. Please select valid file."},
    {IDS_NO_ERROR_KIND, "Not selected Errors type. Please select Errors type."},
    {ID_OBS_NEW, "New Qel model parameters file\nNew"},
    {ID_OBS_OPEN, "Open Qel model parameters file\nOpen"},
    {ID_OBS_SAVE, "Save Qel observation parameters file\nSave"},
    {ID_OBS_SAVE_AS, "Save Qel observation parameters file as\nSave As"},
    {ID_MODEL_NEW, "New Qel source model file\nNew"},
    {ID_MODEL_OPEN, "Open Qel source model file\nOpen"},
    {ID_MODEL_SAVE, "Save Qel source model file\nSave"},
    {ID_MODEL_SAVE_AS, "Save Qel source model file as\nSave As"},
    {ID_APP_QUIT, "Quit the applications"},
    {ID_CREATE_EMPTY, "Create empty (zero visibility) ZID-file\nCreate"},
};

// ---- menus
const r::MenuItemDef kObsMenu[] = {
    {MF_POPUP | MF_END, 0, "File"},
    {MF_STRING, ID_OBS_NEW, "&New"},
    {MF_STRING, ID_OBS_OPEN, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_OBS_SAVE, "&Save"},
    {MF_STRING, ID_OBS_SAVE_AS, "Save &As..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_QUIT, "E&xit"},
};
// The rows are a flattened tree, as in a Windows menu template. MF_POPUP opens a submenu, whose
// items follow it directly; MF_END marks the last item of its level. The first row carries both
// because "File" is the only entry on the bar, and the MF_END of "E&xit" closes "File". An item
// added after "E&xit" must take over that MF_END.
const r::MenuItemDef kModelMenu[] = {
    {MF_POPUP | MF_END, 0, "File"},
    {MF_STRING, ID_MODEL_NEW, "&New"},
    {MF_STRING, ID_MODEL_OPEN, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_MODEL_SAVE, "&Save"},
    {MF_STRING, ID_MODEL_SAVE_AS, "Save &As..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_QUIT, "E&xit"},
};
// With one command, the same row is the first and the last of the submenu, so it carries MF_END.
const r::MenuItemDef kOtherMenu[] = {
    {MF_POPUP | MF_END, 0, "File"},
    {MF_STRING | MF_END, ID_APP_QUIT, "E&xit"},
};
// A context menu in the same form as a bar: the commands are one level down, in submenu 0 under
// the caption entry, not at the top level.
const r::MenuItemDef kFreqIdMenu[] = {
    {MF_POPUP | MF_END, 0, "Freq. ID"},
    {MF_STRING, ID_FQID_INSERT, "Insert"},
    {MF_STRING, ID_FQID_ADD, "Add"},
    {MF_STRING | MF_END, ID_FQID_DELETE, "Delete"},
};
// Two submenus stand inside the first one. "IF" opens a level that ends with the MF_END of "Offset
// step...", so "Channel" is again an item of "Frequency"; its own level ends at "Width...". The
// separator and "Auto arrange" then belong to "Frequency", and the last MF_END closes it. If
// "Offset step..." lost its MF_END, "Channel" and what follows would slip into the "IF" submenu.
const r::MenuItemDef kFreqMenu[] = {
    {MF_POPUP | MF_END, 0, "Frequency"},
    {MF_POPUP, 0, "IF"},
    {MF_STRING, ID_IF_ADD, "Add"},
    {MF_STRING, ID_IF_DELETE, "Delete"},
    {MF_STRING, ID_IF_OFFSET, "Offset frequency..."},
    {MF_STRING | MF_END, ID_IF_STEP, "Offset step..."},
    {MF_POPUP, 0, "Channel"},
    {MF_STRING, ID_CH_ADD, "Add"},
    {MF_STRING, ID_CH_DELETE, "Delete"},
    {MF_STRING | MF_END, ID_CH_WIDTH, "Width..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_AUTO_ARRANGE, "Auto arrange"},
};
// The text after the tab is only shown at the right edge of the item; it does not bind the key,
// which needs its own handling.
const r::MenuItemDef kTimeMenu[] = {
    {MF_POPUP | MF_END, 0, "Time"},
    {MF_STRING, ID_ROW_INSERT, "Insert time interval\tIns"},
    {MF_STRING | MF_END, ID_ROW_DELETE, "Delete time interval\tDel"},
};
// These are the same two commands as in kTimeMenu, with other texts. The command number alone
// therefore does not tell whether a time interval or a telescope is meant.
const r::MenuItemDef kTlscMenu[] = {
    {MF_POPUP | MF_END, 0, "Telescopes"},
    {MF_STRING, ID_ROW_INSERT, "Add telescope(s)...\tIns"},
    {MF_STRING | MF_END, ID_ROW_DELETE, "Delete telescope\tDel"},
};
// 10110 has no name in resource.h and stands as a plain number here and in kCompsMenu; change both
// places together.
const r::MenuItemDef kErrorsMenu[] = {
    {MF_POPUP | MF_END, 0, "Errors"},
    {MF_STRING, ID_SET_SELECTED_VALUE, "Set value for selected items..."},
    {MF_STRING | MF_END, 10110, "Copy to clipboard as text"},
};
// The separator is an ordinary item of the level and does not close it; only the MF_END of "Save
// to file..." does.
const r::MenuItemDef kSIMapMenu[] = {
    {MF_POPUP | MF_END, 0, "Spectral index"},
    {MF_STRING, ID_SI_SET, "Set spectral index..."},
    {MF_STRING, ID_SI_INIT, "Initialize"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_SI_LOAD, "Load from file..."},
    {MF_STRING | MF_END, ID_SI_SAVE, "Save to file..."},
};
// The copy command has the number and text it has in kErrorsMenu, so both tables offer it in the
// same way.
const r::MenuItemDef kCompsMenu[] = {
    {MF_POPUP | MF_END, 0, "Components"},
    {MF_STRING | MF_END, 10110, "Copy to clipboard as text"},
};
// kObsMenu is entered twice, as the frame's own menu under IDR_MAINFRAME and as the menu of the
// first task, so an edit to that array changes both. A menu array that is not listed here cannot
// be loaded by number.
const r::MenuDef kMenus[] = {{IDR_MAINFRAME, kObsMenu},       {IDR_MENU_OBS, kObsMenu},   {IDR_MENU_MODEL, kModelMenu},
                             {IDR_MENU_OTHER, kOtherMenu},    {IDR_MENU_FREQ_ID, kFreqIdMenu},
                             {IDR_MENU_FREQ, kFreqMenu},      {IDR_MENU_TIME, kTimeMenu}, {IDR_MENU_TLSC, kTlscMenu},
                             {IDR_MENU_ERRORS, kErrorsMenu},  {IDR_MENU_SIMAP, kSIMapMenu},
                             {IDR_MENU_COMPS, kCompsMenu}};

// ---- tool bars and pictures
const UINT kObsBar[] = {ID_OBS_NEW, ID_OBS_OPEN, ID_OBS_SAVE, 0, ID_CREATE_EMPTY};
// A 0 is a gap between buttons and takes no picture, as in a Windows tool bar resource: these five
// entries are four buttons. The pictures in the bitmap follow the order of the buttons, so moving
// a command here means moving its picture too.
const UINT kModelBar[] = {ID_MODEL_NEW, ID_MODEL_OPEN, ID_MODEL_SAVE, 0, ID_CREATE_EMPTY};
// ID_CREATE_EMPTY stands in all three bars, so the command is at hand whichever bar is shown.
const UINT kOtherBar[] = {ID_CREATE_EMPTY};
// Each row gives the bar's number, the width and height of one button picture in pixels, and the
// commands. The bitmap with the pictures has the same number in kBitmaps; a bar and its bitmap
// have to be renumbered together. Four buttons of 17 pixels need a strip 68 pixels wide.
const r::ToolBarDef kToolBars[] = {{IDR_TOOLBAR_OBS, 17, 16, kObsBar},
                                   {IDR_TOOLBAR_MODEL, 17, 16, kModelBar},
                                   {IDR_TOOLBAR_OTHER, 17, 16, kOtherBar}};

// The pictures are drawn as letters, and this table gives each letter its colour. The five bitmaps
// and the icon share it, so a colour changed here changes in all of them. Case counts: the magenta
// is a capital M.
const r::PixelLegend kLegend[] = {
    {'k', RGB(0, 0, 0)},     {'w', RGB(255, 255, 255)}, {'d', RGB(128, 128, 128)}, {'b', RGB(0, 64, 192)},
    {'r', RGB(204, 0, 0)},   {'y', RGB(232, 192, 0)},   {'M', RGB(255, 0, 255)},
};
// The first three rows repeat the numbers of kToolBars, which is how a bar finds its pictures.
const r::ImageDef kBitmaps[] = {{IDR_TOOLBAR_OBS, kObsBarArt, kLegend, {}, {0, 0}, -1},
                                {IDR_TOOLBAR_MODEL, kModelBarArt, kLegend, {}, {0, 0}, -1},
                                {IDR_TOOLBAR_OTHER, kOtherBarArt, kLegend, {}, {0, 0}, -1},
                                {IDB_TASK_IMAGES, kTaskArt, kLegend, {}, {0, 0}, -1},
                                {IDB_TLSC_IMAGES, kTlscArt, kLegend, {}, {0, 0}, -1}};
// The icon has the number of the frame, as do its menu and title string.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIconArt, kLegend, {}, {0, 0}, -1}};

// ---- the pages
const r::DialogItemDef kPage1Items[] = {
    r::GroupBox("Source", kStatic, 7, 4, 200, 62),
    r::LText("Source name: ", kStatic, 13, 17, 52, 8),
    r::EditText(IDC_SRC_NAME, 66, 15, 72, 12),
    r::PushButton("...", IDC_SRC_LIST, 141, 15, 14, 12),
    r::LText("Epoch: ", kStatic, 160, 17, 24, 8),
    r::LText("2000", IDC_EPOCH, 184, 16, 18, 10, kValue),
    r::LText("Right ascension [HH:MM:SS.S]: ", kStatic, 13, 33, 108, 8),
    r::EditText(IDC_RA, 122, 31, 80, 12),
    r::LText("Declination [GG:MM:SS.S]: ", kStatic, 13, 48, 108, 8),
    r::EditText(IDC_DEC, 122, 46, 80, 12),

    r::GroupBox("Frequency", kStatic, 7, 70, 200, 60),
    r::LText("Reference frequency [MHz]: ", kStatic, 13, 83, 94, 8),
    r::LText("", IDC_REF_FREQ, 108, 82, 52, 10, kValue),
    r::PushButton("Set...", IDC_FREQ_SET, 166, 81, 36, 13),
    r::LText("IFs: ", kStatic, 13, 99, 20, 8),
    r::LText("", IDC_IFS, 34, 98, 30, 10, kValue),
    r::LText("Channels: ", kStatic, 72, 99, 34, 8),
    r::LText("", IDC_CHANNELS, 108, 98, 30, 10, kValue),
    r::LText("Frequency IDs: ", kStatic, 13, 115, 56, 8),
    r::LText("", IDC_FREQ_IDS, 70, 114, 30, 10, kValue),

    r::GroupBox("Time", kStatic, 7, 134, 200, 118),
    r::LText("Observing data: ", kStatic, 13, 147, 58, 8),
    r::LText("", IDC_DATE, 72, 146, 60, 10, kValue),
    r::PushButton("Set...", IDC_DATE_SET, 166, 145, 36, 13),
    r::LText("Step time [s]: ", kStatic, 13, 163, 58, 8),
    r::LText("", IDC_STEP, 72, 162, 60, 10, kValue),
    r::PushButton("Set...", IDC_STEP_SET, 166, 161, 36, 13),
    r::Control("", IDC_TIMES, "STATIC", kPlace, 13, 178, 189, 68),

    r::GroupBox("Telescopes", kStatic, 214, 4, 290, 126),
    r::Control("", IDC_TLSCS, "STATIC", kPlace, 220, 15, 190, 96),
    r::PushButton("Add...", IDC_TLSC_ADD, 418, 15, 80, 14),
    r::PushButton("Delete", IDC_TLSC_DELETE, 418, 33, 80, 14),
    r::PushButton("Orb. par. ...", IDC_ORB_PAR, 418, 57, 80, 14),
    r::CheckBox("Use orbital file", IDC_USE_ORBFILE, 220, 115, 66, 10),
    r::LText("", IDC_ORBFILE, 288, 115, 192, 10, kValue),
    r::PushButton("...", IDC_ORBFILE_BROWSE, 484, 114, 14, 12),

    r::GroupBox("Polarization/Stokes", kStatic, 214, 134, 290, 54),
    r::Control("", IDC_PRODUCT_KIND, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 220, 145, 80, 60),
    r::Control("", IDC_STOKES, "STATIC", kPlace, 220, 162, 278, 20),

    r::GroupBox("Output", kStatic, 214, 192, 290, 60),
    r::LText("Output ZID-file: ", kStatic, 220, 204, 60, 8),
    r::LText("", IDC_ZID_PATH, 220, 215, 278, 10, kValue),
    r::PushButton("Browse...", IDC_ZID_BROWSE, 390, 232, 50, 14),
    r::PushButton("Create", IDC_CREATE, 448, 232, 50, 14),
};
// Positions and sizes are in dialog units: x, y, width, height. The control numbers are written
// out because the names in resource.h for the same values belong to other templates: 1005 is the
// model list here but IDC_RA on the first page, and 1022 is the output path here but IDC_REF_FREQ
// there. For a combo box the height includes the opened list, so 60 is not the height of the
// closed field.
const r::DialogItemDef kPage2Items[] = {
    r::LText("Model as: ", kStatic, 7, 9, 40, 8),
    r::Control("", 1005, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 7, 110, 60),
    r::LText("Map path:", 1040, 7, 25, 40, 8),
    r::LText("", 1034, 50, 24, 200, 10, kValue),
    r::PushButton("...", 1037, 254, 23, 14, 12),
    r::LText("Time step [s]:", 1041, 7, 41, 50, 8),
    r::EditText(1000, 60, 39, 50, 12),
    r::LText("", 1032, 7, 58, 200, 10, kValue),
    r::PushButton("Browse...", 1018, 212, 56, 44, 14),
    r::PushButton("View...", 1033, 260, 56, 40, 14),
    r::Control("", 1001, "STATIC", kPlace, 7, 74, 330, 150),
    r::PushButton("Insert.", 1020, 7, 230, 44, 14),
    r::PushButton("Delete", 1026, 55, 230, 44, 14),
    r::PushButton("View...", 1030, 103, 230, 44, 14),
    r::LText("Input ZID-File: ", kStatic, 345, 9, 100, 8),
    r::LText("", 1021, 345, 19, 155, 10, kValue),
    r::PushButton("Browse...", 1016, 450, 31, 50, 14),
    r::LText("Output ZID-File: ", kStatic, 345, 50, 100, 8),
    r::LText("", 1022, 345, 60, 155, 10, kValue),
    r::PushButton("Browse...", 1017, 450, 72, 50, 14),
    r::LText("Source: ", kStatic, 345, 91, 50, 8),
    r::LText("", 1029, 420, 90, 80, 10, kValue),
    r::LText("Angular resolution RA: ", kStatic, 345, 105, 80, 8),
    r::LText("", 1027, 430, 104, 70, 10, kValue),
    r::LText("Angular resolution DEC: ", kStatic, 345, 119, 84, 8),
    r::LText("", 1028, 430, 118, 70, 10, kValue),
    r::LText("To add the model on the UV-Plane as: ", kStatic, 345, 134, 155, 8),
    r::Control("", 1035, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 345, 144, 80, 40),
    r::CheckBox("Fast", 1009, 440, 146, 40, 10),
    r::CheckBox("Use MFS", 1011, 345, 163, 50, 10),
    r::PushButton("Set...", 1019, 450, 161, 50, 14),
    r::LText("IFs: ", kStatic, 345, 182, 50, 8),
    r::LText("", 1023, 400, 181, 40, 10, kValue),
    r::LText("Channels: ", kStatic, 345, 196, 50, 8),
    r::LText("", 1024, 400, 195, 40, 10, kValue),
    r::LText("Frequency IDs: ", kStatic, 345, 210, 54, 8),
    r::LText("", 1025, 400, 209, 40, 10, kValue),
    r::PushButton("Model FOV", 1031, 345, 230, 60, 14),
    r::PushButton("Apply", 1036, 450, 230, 50, 14),
};
// "Close" has the number IDCANCEL, so the button, the Esc key and the caption's close box all
// arrive as the same command. The black frame 1038 only reserves the place of the map.
const r::DialogItemDef kModelViewItems[] = {
    r::Control("", 1038, "STATIC", kPlace, 7, 7, 260, 240),
    r::LText("Field of view RA: ", kStatic, 275, 9, 100, 8),
    r::LText("", 1021, 275, 19, 100, 10, kValue),
    r::LText("Field of view DEC: ", kStatic, 275, 35, 100, 8),
    r::LText("", 1022, 275, 45, 100, 10, kValue),
    r::PushButton("Change...", 1000, 275, 60, 50, 14),
    r::PushButton("Save as map...", 1007, 275, 214, 60, 14),
    r::PushButton("Close", IDCANCEL, 325, 233, 50, 14),
};
// The default button makes Enter act as OK, and IDCANCEL answers Esc. Fields and buttons end at
// the same edge, 98 + 90 = 138 + 50 = 188, which leaves a margin of 7 in the width of 195.
const r::DialogItemDef kFOVItems[] = {
    r::LText("Field of view RA [as]: ", kStatic, 7, 9, 90, 8),
    r::EditText(1000, 98, 7, 90, 12),
    r::LText("Field of view DEC [as]: ", kStatic, 7, 25, 90, 8),
    r::EditText(1001, 98, 23, 90, 12),
    r::DefPushButton("OK", IDOK, 83, 42, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 138, 42, 50, 14),
};
// Here "Close" is IDOK and the default button, so Enter closes the dialog as OK. Esc still sends
// IDCANCEL, although no button has that number.
const r::DialogItemDef kSIMapItems[] = {
    r::Control("", 1021, "STATIC", kPlace, 7, 7, 400, 180),
    r::DefPushButton("Close", IDOK, 357, 192, 50, 14),
};
// The input and output rows of the errors and sensitivity pages.
#define SKYSIM_ZID_ROWS                                           \
  r::LText("Input ZID-file: ", kStatic, 7, 9, 62, 8),             \
      r::LText("", 1026, 70, 8, 370, 10, kValue),                 \
      r::PushButton("Browse...", 1018, 446, 6, 50, 14),           \
      r::LText("Output ZID-File: ", kStatic, 7, 27, 62, 8),       \
      r::LText("", 1022, 70, 26, 370, 10, kValue),                \
      r::PushButton("Browse...", 1017, 446, 24, 50, 14)
// The macro puts six items at the head of the array. Its numbers must equal the enum of AMPageZID,
// which fills the labels 1026 and 1022 and handles button 1017 for both pages; 1018, 1001 and 1036
// are IDC_IN_BROWSE, IDC_TABLE and IDC_APPLY there. The rows of this page begin below them, at y =
// 45.
const r::DialogItemDef kPage3Items[] = {
    SKYSIM_ZID_ROWS,
    r::LText("Time intervals: ", kStatic, 7, 45, 62, 8),
    r::LText("", 1027, 70, 44, 370, 10, kValue),
    r::PushButton("Change...", 1019, 446, 42, 50, 14),
    r::CheckBox("Phase errors", 1040, 7, 62, 70, 10),
    r::CheckBox("Amplitude errors", 1041, 80, 62, 80, 10),
    r::Control("", 1001, "STATIC", kPlace, 7, 76, 489, 150),
    r::PushButton("Apply", 1036, 446, 232, 50, 14),
};
// The two edit fields are AMPage4::IDC_DT (1000) and IDC_DF (1002); 1001 between them is the
// table's place, as on the errors page. That place starts higher here, at 62 instead of 76, but
// ends at the same line: 62 + 164 = 76 + 150 = 226.
const r::DialogItemDef kPage4Items[] = {
    SKYSIM_ZID_ROWS,
    r::LText("Scan duration [s]: ", kStatic, 7, 45, 70, 8),
    r::EditText(1000, 78, 43, 70, 12),
    r::LText("Bandwidth [Hz]: ", kStatic, 166, 45, 60, 8),
    r::EditText(1002, 228, 43, 70, 12),
    r::Control("", 1001, "STATIC", kPlace, 7, 62, 489, 164),
    r::PushButton("Apply", 1036, 446, 232, 50, 14),
};

// ---- small value dialogs: a label, one edit, OK and Cancel
#define SKYSIM_VALUE_ITEMS(name, label)                          \
  const r::DialogItemDef name[] = {                              \
      r::LText(label, IDC_PLACE1021, 7, 9, 110, 8),              \
      r::EditText(IDC_EDIT1000, 118, 7, 70, 12),                 \
      r::DefPushButton("OK", IDOK, 83, 26, 50, 14),              \
      r::PushButton("Cancel", IDCANCEL, 138, 26, 50, 14),        \
  }
// Each use of the macro defines one array of four items with the same numbers: IDC_PLACE1021 for
// the label and IDC_EDIT1000 for the field. Code written for one of these dialogs finds its
// controls in the others as well; they differ in the label here and in the caption in kDialogs.
SKYSIM_VALUE_ITEMS(kStepItems, "Enter time step [s]: ");
SKYSIM_VALUE_ITEMS(kNumIFsItems, "Enter number of IFs: ");
SKYSIM_VALUE_ITEMS(kNumChItems, "Enter number of channels: ");
// The label names only the unit; what is being entered is told by the caption, "Offset IF
// frequency".
SKYSIM_VALUE_ITEMS(kOfsItems, "Enter [MHz]: ");
SKYSIM_VALUE_ITEMS(kWidthItems, "Enter channel width [MHz]: ");
SKYSIM_VALUE_ITEMS(kSIItems, "Enter Spectral Index: ");
// The label is 110 units wide and the field begins at 118, so a longer text than this one may be
// cut off.
SKYSIM_VALUE_ITEMS(kSetValueItems, "Enter value for selected items: ");
// Written out instead of using the macro, because the field is wider and has its own number,
// IDC_DATE_EDIT. The outer size stays the same: 98 + 90 = 188, as 118 + 70 in the macro.
const r::DialogItemDef kDateItems[] = {
    r::LText("Enter observation date: ", kStatic, 7, 9, 90, 8),
    r::EditText(IDC_DATE_EDIT, 98, 7, 90, 12),
    r::DefPushButton("OK", IDOK, 83, 26, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 138, 26, 50, 14),
};
// CBS_DROPDOWN lets the user type a frequency as well as pick one, unlike the CBS_DROPDOWNLIST
// boxes of the other templates, and CBS_AUTOHSCROLL lets the typed text run past the edge of the
// field. The height of 120 counts the opened list. The box ends at 126 + 100 = 226, so this dialog
// is 233 wide rather than 195.
const r::DialogItemDef kRefItems[] = {
    r::LText("Enter reference frequency [MHz]: ", kStatic, 7, 9, 118, 8),
    r::Control("", IDC_REF_COMBO, "COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 126, 7, 100,
               120),
    r::DefPushButton("OK", IDOK, 121, 26, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 176, 26, 50, 14),
};

// ---- the frequency setup
const r::DialogItemDef kFreqItems[] = {
    r::LText("Referecne frequency [MHz]: ", kStatic, 7, 9, 96, 8),
    r::LText("", IDC_FQ_REF, 104, 8, 60, 10, kValue),
    r::PushButton("Set...", IDC_FQ_REF_SET, 168, 6, 36, 13),
    r::LText("Number of IFs: ", kStatic, 7, 25, 96, 8),
    r::LText("", IDC_FQ_IFS, 104, 24, 60, 10, kValue),
    r::PushButton("Set...", IDC_FQ_IFS_SET, 168, 22, 36, 13),
    r::LText("Number of channels: ", kStatic, 7, 41, 96, 8),
    r::LText("", IDC_FQ_CHANNELS, 104, 40, 60, 10, kValue),
    r::PushButton("Set...", IDC_FQ_CH_SET, 168, 38, 36, 13),
    r::LText("Current IF: ", kStatic, 212, 9, 90, 8),
    r::LText("", IDC_FQ_CUR_IF, 304, 8, 60, 10, kValue),
    r::LText("Offset IF frequency [MHz]: ", kStatic, 212, 25, 90, 8),
    r::LText("", IDC_FQ_OFFSET, 304, 24, 60, 10, kValue),
    r::PushButton("Set...", IDC_FQ_OFS_SET, 368, 22, 36, 13),
    r::LText("Channel width [MHz]: ", kStatic, 212, 41, 90, 8),
    r::LText("", IDC_FQ_WIDTH, 304, 40, 60, 10, kValue),
    r::PushButton("Set...", IDC_FQ_WIDTH_SET, 368, 38, 36, 13),
    r::Control("", IDC_FQ_IDTABLE, "STATIC", kPlace, 7, 58, 70, 150),
    r::Control("", IDC_FQ_TABLE, "STATIC", kPlace, 82, 58, 322, 150),
    r::PushButton("Load from ZID-File...", IDC_FQ_LOAD, 7, 214, 90, 14),
    r::DefPushButton("OK", IDOK, 299, 214, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 354, 214, 50, 14),
};

// ---- catalogues and orbits
const r::DialogItemDef kSelSourceItems[] = {
    r::Control("", IDC_PLACE1021, "STATIC", kPlace, 7, 7, 180, 160),
    r::DefPushButton("OK", IDOK, 192, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 192, 24, 50, 14),
};
// The frame reserves the place of the telescope table. The buttons stand beside it from x = 373,
// and "Cancel" ends level with the table's lower edge: 210 + 14 = 24 + 200 = 224.
const r::DialogItemDef kSelTlscItems[] = {
    r::LText("Search string: ", kStatic, 7, 9, 52, 8),
    r::EditText(IDC_SEL_SEARCH, 60, 7, 120, 12),
    r::Control("", IDC_PLACE1021, "STATIC", kPlace, 7, 24, 360, 200),
    r::PushButton("Add...", IDC_SEL_ADD, 373, 24, 50, 14),
    r::PushButton("Edit...", IDC_SEL_EDIT, 373, 41, 50, 14),
    r::PushButton("Delete", IDC_SEL_DELETE, 373, 58, 50, 14),
    r::DefPushButton("OK", IDOK, 373, 193, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 373, 210, 50, 14),
};
// Eight parameter rows with empty labels follow the type list, as many as there are texts from
// IDS_GROUND_PAR1 and from IDS_ORBIT_PAR1, so one template fits both kinds of telescope. The
// labels are 1023 + k for k from 0 to 7. The fields skip 1005, the type list: they are 1002 + k
// for k up to 2 and 1003 + k after that, so parameter 3 is field 1006 and parameter 7 is 1010. A
// loop over 1002 + k would hit the list at k = 3.
const r::DialogItemDef kEditTlscItems[] = {
    r::LText("Telescope name: ", kStatic, 7, 9, 70, 8),
    r::EditText(IDC_TE_NAME, 160, 7, 100, 12),
    r::LText("Telescope ID name: ", kStatic, 7, 25, 70, 8),
    r::EditText(IDC_TE_ID, 160, 23, 40, 12),
    r::LText("Telescope type: ", kStatic, 7, 41, 70, 8),
    r::Control("", IDC_TE_KIND, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 160, 39, 60, 50),
    r::LText("", 1023, 7, 59, 150, 8),
    r::EditText(1002, 160, 57, 100, 12),
    r::LText("", 1024, 7, 75, 150, 8),
    r::EditText(1003, 160, 73, 100, 12),
    r::LText("", 1025, 7, 91, 150, 8),
    r::EditText(1004, 160, 89, 100, 12),
    r::LText("", 1026, 7, 107, 150, 8),
    r::EditText(1006, 160, 105, 100, 12),
    r::LText("", 1027, 7, 123, 150, 8),
    r::EditText(1007, 160, 121, 100, 12),
    r::LText("", 1028, 7, 139, 150, 8),
    r::EditText(1008, 160, 137, 100, 12),
    r::LText("", 1029, 7, 155, 150, 8),
    r::EditText(1009, 160, 153, 100, 12),
    r::LText("", 1030, 7, 171, 150, 8),
    r::EditText(1010, 160, 169, 100, 12),
    r::DefPushButton("OK", IDOK, 155, 190, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 210, 190, 50, 14),
};
// The frame IDC_PLACE1021 marks the table's area; the same number serves as the place of the table
// or graph in several other dialogs.
const r::DialogItemDef kOrbParItems[] = {
    r::Control("", IDC_PLACE1021, "STATIC", kPlace, 7, 7, 250, 100),
    r::DefPushButton("OK", IDOK, 152, 112, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 207, 112, 50, 14),
};

// ---- UV coverage
const r::DialogItemDef kUVPlaneItems[] = {
    r::Control("", IDC_PLACE1021, "STATIC", kPlace, 7, 7, 300, 270),
    r::LText("UV-Points: ", kStatic, 7, 285, 40, 8),
    r::LText("", IDC_UV_POINTS, 48, 284, 60, 10, kValue),
    r::PushButton("Table...", IDC_UV_TABLE, 142, 282, 50, 14),
    r::DefPushButton("OK", IDOK, 202, 282, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 257, 282, 50, 14),
};
// The dialog has only one closing button, which sends IDOK. The frame of this window can be
// dragged (see kDialogs), but the positions here hold just for the opening size; nothing in the
// template moves the controls along.
const r::DialogItemDef kUVWTableItems[] = {
    r::Control("", IDC_PLACE1021, "STATIC", kPlace, 7, 7, 420, 220),
    r::PushButton("Print...", IDC_UV_PRINT, 322, 232, 50, 14),
    r::DefPushButton("Close", IDOK, 377, 232, 50, 14),
};

// Each row holds the number, the caption, x, y, width and height in dialog units, the style and
// the items. The four pages have no caption because they are child windows. The size must cover
// the items: on the fourth page "Apply" ends at 446 + 50 = 496 and 232 + 14 = 246, inside 503 by
// 252. Only the UVW table adds WS_THICKFRAME and can be resized. A new template needs its number
// in resource.h, its item array and a row here.
const r::DialogDef kDialogs[] = {
    {IDD_PAGE1, "", 0, 0, 510, 256, kPageStyle, kPage1Items},
    {IDD_PAGE2, "", 0, 0, 507, 252, kPageStyle, kPage2Items},
    {IDD_MODEL_VIEW, "Model Map", 0, 0, 382, 253, kDialog, kModelViewItems},
    {IDD_FOV, "Change field of view", 0, 0, 195, 63, kDialog, kFOVItems},
    {IDD_SIMAP, "Set Spectral Index Map", 0, 0, 414, 213, kDialog, kSIMapItems},
    {IDD_SPECTRAL_INDEX, "Spectral Index", 0, 0, 195, 47, kDialog, kSIItems},
    {IDD_PAGE3, "", 0, 0, 503, 252, kPageStyle, kPage3Items},
    {IDD_PAGE4, "", 0, 0, 503, 252, kPageStyle, kPage4Items},
    {IDD_SET_VALUE, "Enter value", 0, 0, 195, 47, kDialog, kSetValueItems},
    {IDD_TIME_STEP, "Time step", 0, 0, 195, 47, kDialog, kStepItems},
    {IDD_OBS_DATE, "Observation date", 0, 0, 195, 47, kDialog, kDateItems},
    {IDD_NUM_IFS, "Number of IFs", 0, 0, 195, 47, kDialog, kNumIFsItems},
    {IDD_NUM_CHANNELS, "Number of channels", 0, 0, 195, 47, kDialog, kNumChItems},
    {IDD_OFS_IF, "Offset IF frequency", 0, 0, 195, 47, kDialog, kOfsItems},
    {IDD_CH_WIDTH, "Channel width", 0, 0, 195, 47, kDialog, kWidthItems},
    {IDD_REF_FREQ, "Reference frequency", 0, 0, 233, 47, kDialog, kRefItems},
    {IDD_FREQ, "Set frequency...", 0, 0, 411, 235, kDialog, kFreqItems},
    {IDD_SELECT_SOURCE, "Select source", 0, 0, 249, 174, kDialog, kSelSourceItems},
    {IDD_SELECT_TLSC, "Select telescopes", 0, 0, 430, 231, kDialog, kSelTlscItems},
    {IDD_EDIT_TLSC, "Enter telescope parameters", 0, 0, 267, 211, kDialog, kEditTlscItems},
    {IDD_ORBITAL_PAR, "Orbital parameters", 0, 0, 264, 133, kDialog, kOrbParItems},
    {IDD_UV_PLANE, "UV-Plane", 0, 0, 314, 303, kDialog, kUVPlaneItems},
    {IDD_UVW_TABLE, "UVWTable", 0, 0, 434, 253, kDialog | WS_THICKFRAME, kUVWTableItems},
};

}  // namespace

// Hands the tables to the resource layer as those of the program module. Designated initializers
// must follow the order in which the structure declares its members, so these lines cannot be
// sorted freely. An array reaches the program only through one of the six tables named here.
PLAT_RESOURCES(skysim, plat::res::ModuleKind::Program,
               {.strings = kStrings,
                .menus = kMenus,
                .bitmaps = kBitmaps,
                .icons = kIcons,
                .dialogs = kDialogs,
                .toolbars = kToolBars})
