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
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
const r::DialogDef kDialogs[] = {
    {IDD_ABOUTBOX, "About Corrscope", 0, 0, 220, 78, kDialogStyle, kAboutItems, "MS Shell Dlg", 8},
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
