// Resources of corrscope: the frame's and the plain child's menus, the accelerators, the tool bars of the
// frame and of the workspace with their pictures, the correlation results menu, the About box and the strings.
#include <platcore/uihooks.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <platgui/accel.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include <interaction/dialogs/ATimeIntervalPresent.h>
#include <maps/MapIds.h>
#include <tables/ATableWnd.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;
using TI = ATimeIntervalPresent;

#include "res/bar_pictures.inc"

// The tree is stored flat: an MF_POPUP entry's children follow it, up to the one with MF_END,
// which closes that level. So "E&xit" ends File and the next entry is back on the bar, while
// "&Help" carries both flags because it is the bar's last popup. An item added at the end of a
// popup must take over MF_END from the item before it.
const r::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 57601, "Open..."},
    {MF_STRING, 57602, "&Close"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 57665, "E&xit"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, ID_VIEW_WORKSPACE, "&WorkSpace"},
    {MF_STRING | MF_END, 59393, "&Status Bar"},
    {MF_POPUP, 0, "Pulsar"},
    {MF_STRING, ID_PULSAR_PART1, "Part1"},
    {MF_STRING, ID_PULSAR_PART2, "Part2"},
    {MF_STRING, ID_PULSAR_PART3, "Part3"},
    {MF_STRING | MF_END, ID_DROP_WEAK, "Drop weak pulses"},
    {MF_POPUP, 0, "&Window"},
    {MF_STRING, 57650, "&Cascade"},
    {MF_STRING, 57651, "Tile &Horizontaly"},
    {MF_STRING, 57652, "&Tile Verticaly"},
    {MF_STRING | MF_END, 57654, "Close all window"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, 57664, "&About Corrscope..."},
};

// Repeats the command ids of kMainMenu, so one handler can serve both menus, but leaves out the
// Pulsar popup and "Close all window". MF_END therefore sits on "Tile Verticaly" here.
const r::MenuItemDef kChildMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 57601, "Open..."},
    {MF_STRING, 57602, "&Close"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 57665, "E&xit"},
    {MF_POPUP, 0, "&View"},
    {MF_STRING, ID_VIEW_WORKSPACE, "&WorkSpace"},
    {MF_STRING | MF_END, 59393, "&Status Bar"},
    {MF_POPUP, 0, "&Window"},
    {MF_STRING, 57650, "&Cascade"},
    {MF_STRING, 57651, "Tile &Horizontaly"},
    {MF_STRING | MF_END, 57652, "&Tile Verticaly"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_END, 57664, "&About Corrscope..."},
};

// The ids run from 1000 to 1010 without a gap, on into the nested Mean popup. "Phase" and
// "Amplitude" there are 1009 and 1010, separate commands from the similar entries above. Mean
// carries MF_END as the last child of Results, and 1010 then closes Mean itself.
const r::MenuItemDef kResultsMenu[] = {
    {MF_POPUP | MF_END, 0, "Results"},
    {MF_STRING, 1000, "Re. part"},
    {MF_STRING, 1001, "Im. part"},
    {MF_STRING, 1002, "Amplitude"},
    {MF_STRING, 1003, "Phase (*)"},
    {MF_STRING, 1004, "Delay"},
    {MF_STRING, 1005, "Phase (+)"},
    {MF_STRING, 1006, "Phase (+-)"},
    {MF_STRING, 1007, "Phase (1ch)"},
    {MF_STRING, 1008, "Amplitude (1ch)"},
    {MF_POPUP | MF_END, 0, "Mean"},
    {MF_STRING, 1009, "Phase"},
    {MF_STRING | MF_END, 1010, "Amplitude"},
};

// Both submenus offer the same two choices, so only the ids tell a clipboard copy from a file
// copy.
const r::MenuItemDef kTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
    {MF_POPUP | MF_END, 0, "Copy to file"},
    {MF_STRING, ID_TABLE_COPY_FILE_ALL, "All cells..."},
    {MF_STRING | MF_END, ID_TABLE_COPY_FILE_SEL, "Selected cells..."},
};

// MF_STRING is zero, so this is an ordinary text item that starts out disabled. It can't be picked
// until code enables it.
constexpr UINT kGrayed = MF_STRING | MF_GRAYED;
// Rectangle, Zoom and the Colors and Copy entries can be used from the start. The greyed ones wait
// for the window to enable them, and Cancel combines the grey state with the MF_END that closes
// Result.
const r::MenuItemDef kCRWndMenu[] = {
    {MF_POPUP | MF_END, 0, "Result"},
    {MF_STRING, ID_FK_RECTANGLE, "Rectangle"},
    {kGrayed, ID_FK_CUT, "Cut"},
    {kGrayed, ID_FK_TABLE, "Table..."},
    {kGrayed, ID_CR_APPROX_RECALC, "Approximation recalc"},
    {kGrayed, ID_FK_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FK_ZOOM, "Zoom"},
    {kGrayed, ID_FK_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {MF_STRING, ID_FK_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_FK_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_FK_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING, ID_FK_COPY_BMP, "into BMP..."},
    {MF_STRING | MF_END, ID_FK_INTO_FITS, "Into FITS..."},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed | MF_END, ID_FK_CANCEL, "Cancel"},
};

// Shares its ID_FK_ commands with kCRWndMenu, so changing the meaning of one of those ids affects
// both menus. Cross sections, the projective entry and saving as an external map are found only
// here, and there is no approximation entry.
const r::MenuItemDef kFqWndMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_FK_RECTANGLE, "Rectangle"},
    {MF_STRING, ID_FK_CROSS_SECTIONS, "Cross sections"},
    {kGrayed, ID_FK_CUT, "Cut"},
    {kGrayed, ID_FK_TABLE, "Table..."},
    {kGrayed, ID_FK_STATISTICS, "Statistics..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FK_ZOOM, "Zoom"},
    {kGrayed, ID_FK_UNZOOM, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Colors"},
    {MF_STRING, ID_FK_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_FK_INVERT_COLOR, "Invert color"},
    {MF_POPUP, 0, "Copy"},
    {MF_STRING, ID_FK_COPY_CLIPBOARD, "into ClipBoard"},
    {MF_STRING, ID_FK_COPY_BMP, "into BMP..."},
    {MF_STRING | MF_END, ID_FK_INTO_FITS, "Into FITS..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_FK_PROJECTIVE, "Projective on..."},
    {MF_STRING, ID_FQ_SAVE_MAP, "Save as external map..."},
    {MF_SEPARATOR, 0, nullptr},
    {kGrayed | MF_END, ID_FK_CANCEL, "Cancel"},
};

// Two popups stand side by side at the top level instead of under one outer popup. Submenu 0
// therefore holds only the text commands, and the picture commands are in submenu 1.
const r::MenuItemDef kFreqViewMenu[] = {
    {MF_POPUP, 0, "Save as text"},
    {MF_STRING, 32827, "Current page..."},
    {MF_STRING | MF_END, 32828, "All page..."},
    {MF_POPUP | MF_END, 0, "Save as picture"},
    {MF_STRING, 10104, "into ClipBoard"},
    {MF_STRING | MF_END, 10105, "into PNG..."},
};

// Execute and Cancel start greyed while Cut is available. The clipboard id 10104 is the same one
// that kFreqViewMenu and kPulseMenu use.
const r::MenuItemDef kCorrSpecMenu[] = {
    {MF_POPUP | MF_END, 0, "Plot"},
    {MF_STRING, 10104, "Copy into Clipboard"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 12041, "Change min max..."},
    {MF_STRING, 12042, "Range..."},
    {MF_STRING, 12043, "Table..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 12044, "Cut"},
    {kGrayed, 12045, "Execute"},
    {kGrayed | MF_END, 12046, "Cancel"},
};

// The numbers 12050 to 12054 repeat the enum in ACorrscopePulsar4Wnd, where ID_CUT is 12050 and
// the rest count up from it: ID_FLAG is 12052 and ID_SIGMA 12054. A name inserted in the middle of
// that enum shifts the later ones, and this table has to follow.
const r::MenuItemDef kPulseMenu[] = {
    {MF_POPUP | MF_END, 0, "Pulses"},
    {MF_STRING, 12050, "Cut"},
    {MF_STRING, 12051, "Uncut"},
    {MF_STRING, 12052, "Flag"},
    {MF_STRING, 12053, "UnFlag"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 12054, "Change sigma coef..."},
    {MF_POPUP | MF_END, 0, "Copy"},
    {MF_STRING, 10104, "into ClipBoard"},
    {MF_STRING | MF_END, 10105, "into PNG..."},
};

// Menus are found by id, so the order of the entries carries no meaning. ACorrscopePulsar4Wnd sets
// its menu id to its own constant 12002, and IDR_PULSE_MENU has to equal it for that window to get
// kPulseMenu.
const r::MenuDef kMenus[] = {{IDR_PULSE_MENU, kPulseMenu},{IDR_CORR_SPEC_MENU, kCorrSpecMenu},{IDR_MAINFRAME, kMainMenu},       {IDR_CHILDFRAME, kChildMenu},
                             {IDR_RESULTS_MENU, kResultsMenu}, {IDR_TABLE_MENU_CR, kTableMenu},
                             {IDR_CR_WND_MENU, kCRWndMenu},     {IDR_FQ_WND_MENU, kFqWndMenu},
                             {IDR_FREQ_VIEW_MENU, kFreqViewMenu}};

// FVIRTKEY makes the key a virtual-key code, and for letters that is the upper-case character. A
// lower-case 'r' is 0x72, the code of F3, so letters must stay capitals. Copy, cut, paste and undo
// each have two shortcuts leading to one command, such as Ctrl+C and Ctrl+Insert for 57634.
const r::AccelDef kMainAccel[] = {
    {FVIRTKEY | FCONTROL, 'R', ID_REREAD},     {FVIRTKEY | FCONTROL, 'N', 57600},
    {FVIRTKEY | FCONTROL, 'C', 57634},         {FVIRTKEY | FCONTROL, VK_INSERT, 57634},
    {FVIRTKEY | FCONTROL, 'X', 57635},         {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
    {FVIRTKEY | FCONTROL, 'V', 57637},         {FVIRTKEY | FSHIFT, VK_INSERT, 57637},
    {FVIRTKEY | FCONTROL, 'Z', 57643},         {FVIRTKEY | FALT, VK_BACK, 57643},
    {FVIRTKEY, VK_F6, 57680},                  {FVIRTKEY | FSHIFT, VK_F6, 57681},
};
// IDR_MAINFRAME also names a menu, an icon, a bitmap and a string. That doesn't clash, because
// each kind of resource has its own list.
const r::AccelTableDef kAccels[] = {{IDR_MAINFRAME, kMainAccel}};

// A 0 is a separator, not a command. 57601 is the Open command of the File menus, so button and
// menu item act alike.
const UINT kMainBar[] = {IDC_FILE_COMBO, 57601, ID_EDIT_ZID_LIST, ID_ZID_INFO, 0, IDC_SOURCE_COMBO};
// The order here is the order on the bar, with four separators among eleven controls. Moving or
// inserting a button means changing the picture of this bar as well, since images are matched by
// position and not by id.
const UINT kWorkBar[] = {ID_WORK_FIRST, 0, IDC_VISKIND_COMBO, 0, ID_CROSS_SPECTRUM, ID_CORRELATION, 0,
                         ID_RESULTS_DROP, 0, ID_PRINT_WINDOWS, ID_INTERSECT, ID_WORK_224, ID_DELAY_RATE,
                         ID_SHOW_BAND, ID_RRLL};
// A combo box and one button, with no separator between them.
const UINT kStokesBar[] = {IDC_STOKES_COMBO, ID_STOKES_NEXT};
// 19 by 18 pixels is the size of one button image, so in a strip the images start at 0, 19, 38 and
// so on. Each bar's id is used again in kBitmaps for its picture, and the two entries must keep
// the same id.
const r::ToolBarDef kToolBars[] = {{IDR_MAIN_BAR, 19, 18, kMainBar},
                                   {IDR_WORK_BAR, 19, 18, kWorkBar},
                                   {IDR_STOKES_BAR, 19, 18, kStokesBar}};

// Gives the colour behind each letter of the bar pictures. Letters have a meaning only within one
// legend: 'c' is a red here but a blue in kIconLegend, so a picture can't be moved to the other
// legend unchanged.
const r::PixelLegend kBarLegend[] = {
    {'b', RGB(192, 192, 192)}, {'e', RGB(40, 40, 40)},    {'a', RGB(70, 130, 200)}, {'c', RGB(220, 90, 60)},
    {'d', RGB(90, 170, 90)},   {'f', RGB(230, 200, 60)},  {'g', RGB(150, 90, 180)}, {'h', RGB(60, 170, 170)},
    {'i', RGB(200, 120, 40)},  {'j', RGB(120, 120, 200)},
};

// The program's icon: fringes under a peak.
const char* const kIcon[] = {
    "bbbbbbbbbbbbbbbb", "bbbbbbbyybbbbbbb", "bbbbbbbyybbbbbbb", "bbbbbbyyyybbbbbb", "bbbbbbyrryybbbbb",
    "bbbbbyyrryybbbbb", "bbbbyyrrrryybbbb", "bbbyyrrwwrryybbb", "bbyyrrwwwwrryybb", "cccccccccccccccc",
    "bcbcbcbcbcbcbcbc", "cbcbcbcbcbcbcbcb", "bcbcbcbcbcbcbcbc", "cccccccccccccccc", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb",
};
// Covers the five letters that kIcon uses. A new letter in the picture needs an entry here, and
// the sixteen rows must all stay sixteen letters long.
const r::PixelLegend kIconLegend[] = {{'b', RGB(16, 24, 72)},   {'w', RGB(255, 255, 255)}, {'c', RGB(60, 120, 220)},
                                      {'y', RGB(250, 210, 60)}, {'r', RGB(230, 60, 30)}};
// The icon is drawn from the same rows and legend as the IDR_MAINFRAME bitmap below, so an edit to
// kIcon changes both.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};
// The three bar pictures share one legend, so recolouring a letter there affects all the bars at
// once.
const r::ImageDef kBitmaps[] = {
    {IDR_MAIN_BAR, kMainBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_WORK_BAR, kWorkBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_STOKES_BAR, kStokesBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1},
};

// Positions and sizes are dialog units, which scale with the dialog's font, not pixels. The id
// 0xFFFF marks a static text that code has no need to look up. The description is 24 units high,
// room for three lines of 8, so a longer text would be cut off.
const r::DialogItemDef kAboutItems[] = {
    r::LText("Corrscope v 1.0", 0xFFFF, 40, 10, 150, 8, SS_NOPREFIX),
    r::LText("Views of correlator output in ZID files: spectra, correlations, delay and fringe-rate maps.", 0xFFFF,
             40, 24, 170, 24),
    r::DefPushButton("OK", IDOK, 160, 56, 50, 14, WS_GROUP),
};

// A drop-down list allows a choice from the list but no typing. For such a box the height in the
// template is that of the opened list, which is why the boxes below are 60 to 120 units high
// although they share rows with edits of 12.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Two columns of group boxes, 7 to 152 and 158 to 303, leave a margin of 7 in the 310-unit width.
// The stop and step radio buttons exclude each other because only the first has WS_GROUP. The edit
// between them must not get that style, or the group would be split and both could be checked.
const r::DialogItemDef kDelayFRItems[] = {
    r::LText("Interval: ", 0xFFFF, 7, 7, 36, 8),
    r::LText("", IDC_FR_INTERVAL, 44, 7, 240, 8),
    r::LText("Baselines: ", 0xFFFF, 7, 22, 40, 8),
    r::ComboBox(IDC_FR_BASELINES, 50, 20, 110, 120, kList),
    r::LText("Scans: ", 0xFFFF, 168, 22, 28, 8),
    r::ComboBox(IDC_FR_SCANS, 196, 20, 104, 120, kList),
    r::GroupBox("X axis", 0xFFFF, 7, 38, 145, 64),
    r::LText("Type: ", 0xFFFF, 14, 52, 36, 8),
    r::ComboBox(IDC_FR_XTYPE, 56, 50, 88, 60, kList),
    r::LText("Map size: ", 0xFFFF, 14, 68, 40, 8),
    r::EditText(IDC_FR_NX, 56, 66, 50, 12),
    r::PushButton("Auto", IDC_FR_AUTO_X, 110, 66, 34, 12),
    r::LText("Oversampling: ", 0xFFFF, 14, 85, 50, 8),
    r::ComboBox(IDC_FR_XOVER, 70, 83, 40, 100, kList),
    r::GroupBox("Y axis", 0xFFFF, 158, 38, 145, 64),
    r::LText("Type: ", 0xFFFF, 165, 52, 36, 8),
    r::ComboBox(IDC_FR_YTYPE, 207, 50, 88, 60, kList),
    r::LText("Map size: ", 0xFFFF, 165, 68, 40, 8),
    r::EditText(IDC_FR_NY, 207, 66, 50, 12),
    r::PushButton("Auto", IDC_FR_AUTO_Y, 261, 66, 34, 12),
    r::LText("Oversampling: ", 0xFFFF, 165, 85, 50, 8),
    r::ComboBox(IDC_FR_YOVER, 221, 83, 40, 100, kList),
    r::GroupBox("Time", 0xFFFF, 7, 106, 145, 64),
    r::LText("Start time: ", 0xFFFF, 14, 120, 60, 8),
    r::EditText(IDC_FR_START, 78, 118, 66, 12),
    r::RadioButton("Stop time: ", IDC_FR_STOP_MODE, 14, 136, 60, 10, WS_GROUP | WS_TABSTOP),
    r::EditText(IDC_FR_STOP, 78, 135, 66, 12),
    r::RadioButton("Step time: ", IDC_FR_STEP_MODE, 14, 153, 60, 10),
    r::EditText(IDC_FR_STEP, 78, 152, 66, 12),
    r::GroupBox("Map", 0xFFFF, 158, 106, 145, 64),
    r::LText("Visibility as: ", 0xFFFF, 165, 120, 50, 8),
    r::ComboBox(IDC_FR_VISAS, 221, 118, 74, 80, kList),
    r::LText("Gridding as: ", 0xFFFF, 165, 136, 50, 8),
    r::ComboBox(IDC_FR_GRIDAS, 221, 134, 74, 60, kList),
    r::LText("Gridding type: ", 0xFFFF, 165, 152, 54, 8),
    r::ComboBox(IDC_FR_GRIDTYPE, 221, 150, 74, 60, kList),
    r::LText("Map type: ", 0xFFFF, 14, 178, 40, 8),
    r::ComboBox(IDC_FR_MAPTYPE, 56, 176, 70, 60, kList),
    r::CheckBox("Return to dialog after drawing", IDC_FR_RETURN, 140, 176, 130, 10, WS_TABSTOP),
    r::CheckBox("Store result in file", IDC_FR_STORE, 140, 190, 130, 10, WS_TABSTOP),
    r::Control("", IDC_FR_PROGRESS, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 206, 296, 8),
    r::DefPushButton("OK", IDOK, 196, 220, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 253, 220, 50, 14, WS_TABSTOP),
};
// ES_AUTOHSCROLL lets the text scroll inside the narrow edit, so typing isn't stopped at its
// visible width.
const r::DialogItemDef kChannelItems[] = {
    r::LText("Enter spectral channel: ", 0xFFFF, 7, 9, 84, 8),
    r::EditText(IDC_CH_CHANNEL, 94, 7, 40, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::DefPushButton("OK", IDOK, 30, 28, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 86, 28, 50, 14, WS_TABSTOP),
};
// The two edits use the same ids as those in kCutLevItems. Control ids need to be unique only
// within one dialog, but renumbering them changes both templates.
const r::DialogItemDef kRangeItems[] = {
    r::LText("Minimum value:", 0xFFFF, 7, 9, 96, 8),
    r::EditText(IDC_RANGE_MIN, 106, 7, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::LText("Maximum value:", 0xFFFF, 7, 27, 96, 8),
    r::EditText(IDC_RANGE_MAX, 106, 25, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::DefPushButton("OK", IDOK, 70, 46, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 126, 46, 50, 14, WS_TABSTOP),
};
// Differs from kRangeItems by the "Use" check box, which pushes the buttons down to 60 and makes
// the dialog 81 units high.
const r::DialogItemDef kCutLevItems[] = {
    r::LText("Minimum: ", 0xFFFF, 7, 9, 40, 8),
    r::EditText(IDC_RANGE_MIN, 50, 7, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::LText("Maximum: ", 0xFFFF, 7, 27, 40, 8),
    r::EditText(IDC_RANGE_MAX, 50, 25, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::CheckBox("Use", IDC_CUT_USE, 50, 43, 60, 10, WS_TABSTOP),
    r::DefPushButton("OK", IDOK, 24, 60, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 80, 60, 50, 14, WS_TABSTOP),
};
// The bordered static text has no words of its own; it reserves the rectangle for the table
// window. Its size here therefore decides the size the table starts with. Close has the id IDOK,
// so Enter closes the dialog too.
const r::DialogItemDef kCRTableItems[] = {
    r::LText("", IDC_TABLE_PLACE, 4, 4, 352, 196, WS_BORDER),
    r::LText("Time as: ", 0xFFFF, 7, 208, 34, 8),
    r::ComboBox(IDC_TABLE_TIME_AS, 44, 206, 80, 60, kList),
    r::DefPushButton("Close", IDOK, 306, 205, 50, 14, WS_GROUP | WS_TABSTOP),
};
// The same frame and Close button as kCRTableItems, with Print in place of the time format list.
const r::DialogItemDef kTableItems[] = {
    r::LText("", IDC_TABLE_PLACE, 4, 4, 352, 196, WS_BORDER),
    r::PushButton("Print...", IDC_TABLE_PRINT, 7, 205, 50, 14, WS_TABSTOP),
    r::DefPushButton("Close", IDOK, 306, 205, 50, 14, WS_GROUP | WS_TABSTOP),
};
// The two bordered empty texts reserve the areas for baselines and Stokes, and are reached through
// their ids. The right edge is 260 throughout: the second edits end at 230 + 30, the progress bar
// at 7 + 253 and Cancel at 210 + 50.
const r::DialogItemDef kFreqViewItems[] = {
    r::LText("", IDC_FV_BASELINES, 7, 7, 130, 150, WS_BORDER),
    r::LText("", IDC_FV_STOKES, 144, 7, 80, 70, WS_BORDER),
    r::LText("IF range: ", 0xFFFF, 144, 84, 50, 8),
    r::EditText(IDC_FV_IF_FROM, 196, 82, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::EditText(IDC_FV_IF_TO, 230, 82, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::LText("Channel range: ", 0xFFFF, 144, 100, 50, 8),
    r::EditText(IDC_FV_CH_FROM, 196, 98, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::EditText(IDC_FV_CH_TO, 230, 98, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::LText("Visibility type: ", 0xFFFF, 144, 116, 50, 8),
    r::ComboBox(IDC_FV_VISTYPE, 196, 114, 64, 80, kList),
    r::CheckBox("Phase  [-180, 180]", IDC_FV_PHASE_RANGE, 144, 132, 110, 10, WS_TABSTOP),
    r::GroupBox("Time intervals", 0xFFFF, 7, 160, 253, 30),
    r::LText("", IDC_FV_INTERVAL, 14, 173, 190, 10, SS_NOPREFIX),
    r::PushButton("Set...", IDC_FV_SET, 208, 171, 46, 14, WS_TABSTOP),
    r::Control("", IDC_FV_PROGRESS, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 196, 253, 10),
    r::DefPushButton("OK", IDOK, 154, 212, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 210, 212, 50, 14, WS_TABSTOP),
};
// These positions are only the starting layout, because the dialog can be resized. The plot ends
// at 224, which leaves the strip from 230 to 244 for the buttons.
const r::DialogItemDef kPulseGraphItems[] = {
    r::LText("", IDC_PULSE_PLOT, 4, 4, 392, 220, WS_BORDER),
    r::DefPushButton("OK", IDOK, 290, 230, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 346, 230, 50, 14, WS_TABSTOP),
};
// ACorrscopeP4Sigma declares ids for two coefficients, so the template holds an edit for each,
// although only the first has a label.
const r::DialogItemDef kPulseSigmaItems[] = {
    r::LText("Sigma coef1: ", 0xFFFF, 7, 9, 50, 8),
    r::EditText(IDC_PULSE_COEF1, 60, 7, 60, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::DialogItemDef{"EDIT", "", IDC_PULSE_COEF2, 60, 23, 60, 12, ES_AUTOHSCROLL | WS_BORDER, 0, true},
    r::DefPushButton("OK", IDOK, 16, 40, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 72, 40, 50, 14, WS_TABSTOP),
};
// Some labels have real ids here instead of 0xFFFF, so code can find them when the dialog is
// resized. The scroll bar has no direction style and is therefore horizontal. Close is both the
// default button and IDCANCEL, so Enter, Escape and a click all arrive as the same command.
const r::DialogItemDef kCorrSpecItems[] = {
    r::LText("", IDC_CS_PLOT, 4, 4, 392, 200, WS_BORDER),
    r::LText("Record time: ", 1003, 7, 210, 46, 8),
    r::LText("", IDC_CS_TIME, 54, 210, 80, 8, SS_NOPREFIX),
    r::LText("Vis as: ", 1006, 140, 210, 28, 8),
    r::ComboBox(IDC_CS_VISAS, 168, 208, 64, 80, kList),
    r::ComboBox(IDC_CS_FUNC, 236, 208, 64, 60, kList),
    r::LText("Scale: ", IDC_CS_SCALE_LABEL, 306, 210, 24, 8),
    r::ComboBox(IDC_CS_SCALE, 330, 208, 30, 90, kList),
    r::Control("", IDC_CS_PROGRESS, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 4, 224, 392, 8),
    r::Control("", IDC_CS_SCROLL, "SCROLLBAR", WS_TABSTOP, 4, 234, 392, 10),
    r::LText("", IDC_CS_RANGE_TEXT, 4, 248, 280, 8, SS_NOPREFIX),
    r::PushButton("Print...", IDC_CS_PRINT, 290, 248, 50, 14, WS_TABSTOP),
    r::DefPushButton("Close", IDCANCEL, 346, 248, 50, 14, WS_TABSTOP),
};
// The "Sum as X/Y" and "Phase" check boxes occupy the same rectangle at 144, 142, so they can't
// usefully be shown together, and moving one means moving the other. The two Stokes lists sit on
// either side of the "/" text, in the order of the X and Y in their ids.
const r::DialogItemDef kRRLLItems[] = {
    r::LText("", IDC_RL_BASELINES, 7, 7, 130, 150, WS_BORDER),
    r::LText("", IDC_RL_IFS, 144, 7, 116, 62, WS_BORDER),
    r::LText("Select Stokes: ", 0xFFFF, 144, 78, 52, 8),
    r::ComboBox(IDC_RL_X, 196, 76, 28, 80, kList),
    r::LText("/", 0xFFFF, 226, 78, 4, 8),
    r::ComboBox(IDC_RL_Y, 232, 76, 28, 80, kList),
    r::LText("Channel range: ", 0xFFFF, 144, 94, 50, 8),
    r::EditText(IDC_RL_CH_FROM, 196, 92, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::EditText(IDC_RL_CH_TO, 230, 92, 30, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::LText("Visibility type: ", 0xFFFF, 144, 110, 50, 8),
    r::ComboBox(IDC_RL_VISTYPE, 196, 108, 64, 80, kList),
    r::LText("X axis: ", 0xFFFF, 144, 126, 50, 8),
    r::ComboBox(IDC_RL_XAXIS, 196, 124, 64, 60, kList),
    r::CheckBox("Sum as X/Y ", IDC_RL_SUM, 144, 142, 110, 10, WS_TABSTOP),
    r::DialogItemDef{"BUTTON", "Phase  [-180, 180]", IDC_RL_PHASE_RANGE, 144, 142, 110, 10, 0x0003u, 0, true},
    r::GroupBox("Time intervals", 0xFFFF, 7, 160, 253, 30),
    r::LText("", IDC_RL_INTERVAL, 14, 173, 190, 10, SS_NOPREFIX),
    r::PushButton("Set...", IDC_RL_SET, 208, 171, 46, 14, WS_TABSTOP),
    r::Control("", IDC_RL_PROGRESS, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 196, 253, 10),
    r::DefPushButton("OK", IDOK, 154, 212, 50, 14, WS_GROUP | WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 210, 212, 50, 14, WS_TABSTOP),
};
// The ids come from ATimeIntervalPresent, so this template must offer the controls that class
// names. The upper row of three edits is read-only and lines up with the editable row below at 12,
// 66 and 120. WS_GROUP on the first read-only edit ends the group of the two format radio buttons.
const r::DialogItemDef kTimeItems[] = {
    r::GroupBox("Format", 0xFFFF, 7, 2, 165, 26),
    r::RadioButton("HH:MM:SS.S", TI::IDC_HMS, 14, 13, 64, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("In second", TI::IDC_SECONDS, 90, 13, 64, 10),
    r::GroupBox("Information", 0xFFFF, 7, 30, 165, 36),
    r::LText("Start time", 0xFFFF, 12, 40, 52, 8),
    r::LText("Stop time", 0xFFFF, 66, 40, 52, 8),
    r::LText("Time interval", 0xFFFF, 120, 40, 48, 8),
    r::EditText(TI::IDC_TSI, 12, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY | WS_GROUP),
    r::EditText(TI::IDC_TEI, 66, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY),
    r::EditText(TI::IDC_TDI, 120, 49, 48, 12, ES_AUTOHSCROLL | ES_READONLY),
    r::GroupBox("Parameters", 0xFFFF, 7, 68, 165, 36),
    r::LText("Start time", 0xFFFF, 12, 78, 52, 8),
    r::LText("Stop time", 0xFFFF, 66, 78, 52, 8),
    r::LText("Time interval", 0xFFFF, 120, 78, 48, 8),
    r::EditText(TI::IDC_TS, 12, 87, 52, 12),
    r::EditText(TI::IDC_TE, 66, 87, 52, 12),
    r::EditText(TI::IDC_TD, 120, 87, 48, 12),
    r::DialogItemDef{"BUTTON", "Every point", TI::IDC_EVERY_POINT, 7, 108, 55, 10, 0x0003u | WS_TABSTOP, 0, true},
    r::PushButton("Set Intervals...", TI::IDC_SET_INTERVALS, 66, 106, 60, 14),
    r::PushButton("Default", TI::IDC_DEFAULT, 130, 106, 42, 14),
    r::DefPushButton("OK", IDOK, 179, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 179, 24, 50, 14),
};
// A popup window with a title and close box but a fixed frame, for dialogs whose layout doesn't
// change.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The thick frame lets the user drag the edges. Only the pulse graph and the cross-spectrum dialog
// use it, and their controls have to be moved by code when the size changes.
constexpr DWORD kSizingStyle = kDialogStyle | WS_THICKFRAME;
// Each size must enclose its items: the fringe-rate dialog is 310 by 241 because its last button
// ends at 303 and 234, plus a margin of 7. The font belongs to the layout too, since dialog units
// are derived from it, and another face or size rescales every control. Two entries share a title,
// and the id alone tells them apart.
const r::DialogDef kDialogs[] = {
    {IDD_CH_NUM, "Enter...", 0, 0, 142, 49, kDialogStyle, kChannelItems, "MS Shell Dlg", 8},
    {IDD_RANGE, "Range", 0, 0, 183, 67, kDialogStyle,
     kRangeItems, "MS Shell Dlg", 8},
    {IDD_CUT_LEV, "Min max change", 0, 0, 137, 81, kDialogStyle, kCutLevItems, "MS Shell Dlg", 8},
    {IDD_CR_TABLE, "Table", 0, 0, 360, 224, kDialogStyle, kCRTableItems, "MS Shell Dlg", 8},
    {IDD_TABLE, "Table", 0, 0, 360, 224, kDialogStyle, kTableItems, "MS Shell Dlg", 8},
    {IDD_ABOUTBOX, "About Corrscope", 0, 0, 220, 78, kDialogStyle, kAboutItems, "MS Shell Dlg", 8},
    {IDD_FREQ_VIEW, "Select parameters", 0, 0, 267, 233, kDialogStyle, kFreqViewItems, "MS Shell Dlg", 8},
    {IDD_PULSE_GRAPH, "Drop weak pulses", 0, 0, 400, 250, kSizingStyle, kPulseGraphItems, "MS Shell Dlg", 8},
    {IDD_PULSE_SIGMA, "Sigma coefs", 0, 0, 130, 61, kDialogStyle, kPulseSigmaItems, "MS Shell Dlg", 8},
    {IDD_CORR_SPEC, "Show visibility (cross spectrum)", 0, 0, 400, 266, kSizingStyle, kCorrSpecItems, "MS Shell Dlg", 8},
    {IDD_RRLL, "Select parameters", 0, 0, 267, 233, kDialogStyle, kRRLLItems, "MS Shell Dlg", 8},
    {IDD_FV_TIME, "Set time parameters", 0, 0, 236, 122, kDialogStyle, kTimeItems, "MS Shell Dlg", 8},
    {IDD_DELAY_FR, "Delay and fringe rate", 0, 0, 310, 241, kDialogStyle, kDelayFRItems, "MS Shell Dlg", 8},
};

// A string has the id of the command it describes. The part before the line break is the long text
// for the status bar and the part after it the short tool tip, so the break must be kept. The
// frame title and the NUM and SCRL indicators are shown whole and have none.
const r::StringDef kStrings[] = {
    {IDR_MAINFRAME, "Corrscope"},
    {57601, "Open a ZID file\nOpen"},
    {ID_EDIT_ZID_LIST, "Edit list of ZID_files\nEdit list of ZID_files"},
    {ID_ZID_INFO, "Show ZID-File info (parameters and data)\nShow ZID-File info (parameters and data)"},
    {ID_CROSS_SPECTRUM, "Show cross spectr (visibility)\nShow cross spectr (visibility)"},
    {ID_CORRELATION, "Show cross correlation\nShow cross correlation"},
    {ID_RESULTS_DROP, "Correlation results\nCorrelation results"},
    {ID_PRINT_WINDOWS, "Print all windows\nPrint"},
    {ID_INTERSECT, "Intersect windows\nIntersect"},
    {ID_DELAY_RATE, "Delay and fringe-rate map\nDelay and fringe rate"},
    {ID_SHOW_BAND, "Show band\nShow band"},
    {ID_RRLL, "RR/LL against time\nRR/LL"},
    {ID_VIEW_WORKSPACE, "Show or hide the workspace\nWorkspace"},
    {59138, "NUM"},
    {59139, "SCRL"},
};

}  // namespace

// The tables have internal linkage, so a resource can be found only if its list is named here. A
// new menu or dialog needs just an entry in its list, but a new kind of list needs its own field.
// Designated initializers must follow the order in which the fields are declared.
PLAT_RESOURCES(corrscope, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .bitmaps = kBitmaps, .icons = kIcons, .dialogs = kDialogs,
                .toolbars = kToolBars, .accelerators = kAccels})
