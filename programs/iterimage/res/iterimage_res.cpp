// Resources of iterimage: the main dialog and its menu, the "Undocumented", "Times" and text-view dialogs, the
// About box and the program icon.
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;
constexpr UINT kStatic = 0xFFFF;
constexpr DWORD kSunken = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;

const r::DialogItemDef kMainItems[] = {
    r::LText("Shown: ", kStatic, 7, 9, 26, 10),
    r::LText("0", IDC_SHOWN, 34, 7, 28, 13, kSunken),
    r::LText("Run up to: ", kStatic, 72, 9, 38, 10),
    r::EditText(IDC_RUN_UP_TO, 111, 7, 36, 13, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP),
    r::Control("", IDC_SPIN, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS,
               147, 7, 10, 13),
    r::CheckBox("Classic method", IDC_CLASSIC, 7, 25, 70, 10),
    r::CheckBox("Postponed stop", IDC_POSTPONED, 90, 25, 80, 10, WS_DISABLED),
    r::LText("Priority: ", kStatic, 7, 42, 34, 10),
    r::Control("", IDC_PRIORITY, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 44, 40, 80, 100),
    r::PushButton("Initialize", IDC_INITIALIZE, 7, 58, 62, 14, WS_DISABLED),
    r::PushButton("Run process", IDC_RUN, 72, 58, 62, 14, WS_DISABLED),
    r::PushButton("Back one iter.", IDC_BACK, 137, 58, 62, 14, WS_DISABLED),
    r::PushButton("Restart", IDC_RESTART, 7, 76, 62, 14, WS_DISABLED),
    r::PushButton("Break", IDC_BREAK, 72, 76, 62, 14, WS_DISABLED),
    r::GroupBox("Convergency", kStatic, 7, 94, 200, 30),
    r::Control("", IDC_CONVERGENCE, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 13, 106, 188, 100),
    r::Control("", IDC_TREE, "STATIC", SS_LEFT, 7, 130, 200, 179),
    r::Control("", IDC_PICTURE, "STATIC", SS_LEFT, 210, 7, 296, 200),
    r::Control("", IDC_UNDOC, "BUTTON", BS_OWNERDRAW, 509, 7, 10, 21),
    r::LText("", IDC_LIGHT_THREAD, 210, 211, 98, 12, kSunken),
    r::LText("", IDC_LIGHT_MIDDLE, 311, 211, 98, 12, kSunken),
    r::LText("", IDC_LIGHT_COUNTDOWN, 412, 211, 107, 12, kSunken),
    r::Control("", IDC_SOURCE, "STATIC", SS_LEFT, 210, 226, 152, 12),
    r::Control("", IDC_STOKES, "STATIC", SS_LEFT, 365, 226, 154, 12),
    r::Control("", IDC_FQID, "STATIC", SS_LEFT, 210, 240, 152, 12),
    r::Control("", IDC_GROUP, "STATIC", SS_LEFT, 365, 240, 154, 12),
    r::Control("", IDC_STATUS_LINE, "STATIC", SS_LEFT, 210, 255, 309, 12),
    r::Control("", IDC_STAGE_LINE, "STATIC", SS_LEFT, 210, 269, 309, 12),
    r::Control("", IDC_STAGE_BAR, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 210, 285, 309, 10),
    r::Control("", IDC_PASS_BAR, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 210, 299, 309, 10),
};

const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Qel SelfCalibration  Version 1.0", kStatic, 40, 20, 130, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 128, 41, 50, 14, WS_GROUP),
};

const r::DialogItemDef kUndocItems[] = {
    r::CheckBox("Correct input ZID-file", IDC_CORRECT_INPUT, 7, 7, 120, 10),
    r::LText("Check the box if the model compares with the input file. (Recommended). Else the model compares with "
             "corrected data from the last iteration.",
             kStatic, 7, 22, 180, 34),
    r::DefPushButton("OK", IDOK, 194, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 194, 24, 50, 14),
};

const r::DialogItemDef kTimesItems[] = {
    r::Control("", IDC_TIMES_TABLE, "STATIC", SS_LEFT, 7, 7, 240, 160),
    r::DefPushButton("OK", IDOK, 254, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 254, 24, 50, 14),
};

const r::DialogItemDef kTextItems[] = {
    r::EditText(IDC_TEXT, 7, 7, 330, 200, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER),
    r::DefPushButton("OK", IDOK, 287, 212, 50, 14),
};

constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

const r::DialogDef kDialogs[] = {
    {IDD_ITERIMAGE_DIALOG, "QelSelfCalibrate", 0, 0, 522, 316, kModal | DS_CENTER | WS_MINIMIZEBOX, kMainItems,
     "MS Sans Serif", 8, WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About QelSelfCalibration", 0, 0, 185, 62, kModal, kAboutItems},
    {IDD_UNDOC, "Undocumented", 0, 0, 251, 62, kModal, kUndocItems},
    {IDD_TIMES, "Times", 0, 0, 311, 174, kModal, kTimesItems},
    {IDD_TEXTVIEW, "", 0, 0, 344, 233, kModal | WS_THICKFRAME, kTextItems},
};

const r::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_NEW, "&New..."},
    {MF_STRING, ID_FILE_OPEN, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_EXIT, "E&xit"},
    {MF_POPUP, 0, "&Parameters"},
    {MF_STRING, ID_INVERT_PAR, "Invert parameters..."},
    {MF_STRING, ID_CLEAN_PAR, "CLEAN parameters..."},
    {MF_STRING, ID_INIT_MODEL_PAR, "Initial model parameters..."},
    {MF_STRING, ID_SELFCAL_PAR, "Self-calibration parameters..."},
    {MF_STRING, ID_TIME_TABLE, "Time table..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_GAIN_FILE, "Create GAIN file..."},
    {MF_POPUP, 0, "&Draw"},
    {MF_STRING, ID_CLOSURE_PHASES, "Closure phases..."},
    {MF_STRING | MF_GRAYED, ID_CLOSURE_AMPLITUDE, "Closure amplitude..."},
    {MF_STRING, ID_DRAW_COEFF, "Draw calibrate coeff. ..."},
    {MF_STRING | MF_END, ID_DRAW_VS_TIME, "Draw vs time..."},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_GRAYED, ID_HELP_HELP, "Help"},
    {MF_STRING, ID_HELP_WEB, "Qel on the Web"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_ABOUT, "&About QelSelfCalibration..."},
};

const r::MenuDef kMenus[] = {{IDR_MAINMENU, kMainMenu}};

// The run tree's tool bar: view a map, view a text file, save a map as.
const char* const kWorkBar[] = {
    "................................................",
    "..kkkkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkkk.",
    "..kbbbbbbbbbbk......kwwwwwwwwkk.....kbbkwwwkbbk.",
    "..kbbccbbbbbbk......kwkkkkkwwkwk....kbbkwwwkbbk.",
    "..kbcyycbbbbbk......kwwwwwwwwkkkk...kbbkwwwkbbk.",
    "..kbcyyycbbbbk......kwkkkkkkwwwwk...kbbkkkkkbbk.",
    "..kbbcyycbbbbk......kwwwwwwwwwwwk...kbbbbbbbbbk.",
    "..kbbbccbbccbk......kwkkkkkkkkwwk...kbbbbbbbbbk.",
    "..kbbbbbbcyybk......kwwwwwwwwwwwk...kbkkkkkkkbk.",
    "..kbbbbbbcyybk......kwkkkkkkkkwwk...kbkwwwwwkbk.",
    "..kbbbbbbbccbk......kwwwwwwwwwwwk...kbkwwwwwkbk.",
    "..kbbbbbbbbbbk......kwkkkkkkwwwwk...kbkwwwwwkbk.",
    "..kkkkkkkkkkkk......kwwwwwwwwwwwk...kkkkkkkkkkk.",
    "....................kkkkkkkkkkkkk...............",
    "................................................",
};
const r::PixelLegend kBarLegend[] = {{'.', RGB(255, 0, 255)}, {'k', RGB(0, 0, 0)},     {'w', RGB(255, 255, 255)},
                                     {'b', RGB(30, 50, 140)},  {'c', RGB(80, 160, 240)}, {'y', RGB(250, 230, 120)}};
const r::ImageDef kBitmaps[] = {{149, kWorkBar, kBarLegend, {}, {0, 0}, -1}};
const UINT kWorkBarItems[] = {32780, 32786, 32791};
const r::ToolBarDef kToolBars[] = {{149, 16, 15, kWorkBarItems}};

// No outside address is built in: the web link's address is an empty setting.
const r::StringDef kStrings[] = {
    {32787, ""},
    {32780, "View map\nView map"},
    {32786, "View text file\nView text file"},
    {32791, "Save map as...\nSave map as..."},
};

// A loop arrow around a star on a dark tile.
const char* const kIcon[] = {
    "................................",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbwwwwwwwwwwwwbbbbbbbbb.",
    ".bbbbbbbwwwbbbbbbbbbbwwwbbbbbbb.",
    ".bbbbbbwwbbbbbbbbbbbbbbwwbbbbbb.",
    ".bbbbbwwbbbbbbbbbbbbbbbbwwbbbbb.",
    ".bbbbwwbbbbbbbbbbbbbbbbbbwwbbbb.",
    ".bbbbwbbbbbbbbbbbbbbbbbbbbwbbbb.",
    ".bbbwwbbbbbbbbbybbbbbbbbbbwwbbb.",
    ".bbbwbbbbbbbbbbybbbbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbbyyybbbbbbbbbbwbbb.",
    ".bbbwbbbbbbyyyyyyyyybbbbbbbwbbb.",
    ".bbbwbbbbbbbbyyyyybbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbbyyybbbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbyybyybbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbybbbybbbbbbbbbwbbb.",
    ".bbbwwbbbbbbbbbbbbbbbbbbbbwwbbb.",
    ".bbbbwbbbbbbbbbbbbbbbbbbbbwbbbb.",
    ".bbbbwwbbbbbbbbbbbbbbbbbbwwbbbb.",
    ".bbbbbwwbbbbbbbbbbbbbbbbwwbbbbb.",
    ".bbbbbbwwbbbbbbbbbbbbbbwwbbbbbb.",
    ".bbbbbbbwwwbbbbbbbbbbwwwbbbbbbb.",
    ".bbbbbbbbbwwwwwwwwwwwwbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwwwwbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwwwbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwwbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "................................",
};
const r::PixelLegend kIconLegend[] = {{'b', RGB(24, 44, 110)}, {'w', RGB(245, 245, 245)}, {'y', RGB(250, 210, 40)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

PLAT_RESOURCES(iterimage, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .bitmaps = kBitmaps, .icons = kIcons, .dialogs = kDialogs,
                .toolbars = kToolBars})
