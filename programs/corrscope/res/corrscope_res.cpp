// Resources of corrscope: the frame's and the plain child's menus, the accelerators, the two tool bars with
// their pictures, the correlation results menu, the About box and the strings.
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

const r::MenuDef kMenus[] = {
    {IDR_MAINFRAME, kMainMenu}, {IDR_CHILDFRAME, kChildMenu}, {IDR_RESULTS_MENU, kResultsMenu}};

const r::AccelDef kMainAccel[] = {
    {FVIRTKEY | FCONTROL, 'R', ID_REREAD},     {FVIRTKEY | FCONTROL, 'N', 57600},
    {FVIRTKEY | FCONTROL, 'C', 57634},         {FVIRTKEY | FCONTROL, VK_INSERT, 57634},
    {FVIRTKEY | FCONTROL, 'X', 57635},         {FVIRTKEY | FSHIFT, VK_DELETE, 57635},
    {FVIRTKEY | FCONTROL, 'V', 57637},         {FVIRTKEY | FSHIFT, VK_INSERT, 57637},
    {FVIRTKEY | FCONTROL, 'Z', 57643},         {FVIRTKEY | FALT, VK_BACK, 57643},
    {FVIRTKEY, VK_F6, 57680},                  {FVIRTKEY | FSHIFT, VK_F6, 57681},
};
const r::AccelTableDef kAccels[] = {{IDR_MAINFRAME, kMainAccel}};

const UINT kMainBar[] = {IDC_FILE_COMBO, 57601, ID_EDIT_ZID_LIST, ID_ZID_INFO, 0, IDC_SOURCE_COMBO};
const UINT kWorkBar[] = {ID_WORK_FIRST, 0, IDC_VISKIND_COMBO, 0, ID_CROSS_SPECTRUM, ID_CORRELATION, 0,
                         ID_RESULTS_DROP, 0, ID_PRINT_WINDOWS, ID_INTERSECT, ID_WORK_224, ID_DELAY_RATE,
                         ID_SHOW_BAND, ID_RRLL};
const r::ToolBarDef kToolBars[] = {{IDR_MAIN_BAR, 19, 18, kMainBar}, {IDR_WORK_BAR, 19, 18, kWorkBar}};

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
const r::PixelLegend kIconLegend[] = {{'b', RGB(16, 24, 72)},   {'w', RGB(255, 255, 255)}, {'c', RGB(60, 120, 220)},
                                      {'y', RGB(250, 210, 60)}, {'r', RGB(230, 60, 30)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};
const r::ImageDef kBitmaps[] = {
    {IDR_MAIN_BAR, kMainBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_WORK_BAR, kWorkBarPicture, kBarLegend, {}, {0, 0}, -1},
    {IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1},
};

const r::DialogItemDef kAboutItems[] = {
    r::LText("Corrscope v 1.0", 0xFFFF, 40, 10, 150, 8, SS_NOPREFIX),
    r::LText("Views of correlator output in ZID files: spectra, correlations, delay and fringe-rate maps.", 0xFFFF,
             40, 24, 170, 24),
    r::DefPushButton("OK", IDOK, 160, 56, 50, 14, WS_GROUP),
};

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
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
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
const r::DialogDef kDialogs[] = {
    {IDD_ABOUTBOX, "About Corrscope", 0, 0, 220, 78, kDialogStyle, kAboutItems, "MS Shell Dlg", 8},
    {IDD_DELAY_FR, "Delay and fringe rate", 0, 0, 310, 241, kDialogStyle, kDelayFRItems, "MS Shell Dlg", 8},
};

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

PLAT_RESOURCES(corrscope, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .bitmaps = kBitmaps, .icons = kIcons, .dialogs = kDialogs,
                .toolbars = kToolBars, .accelerators = kAccels})
