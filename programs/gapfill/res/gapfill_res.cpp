// Resources of gapfill: the main dialog, the graph dialog and the icon (drawn by icons/make_icon.py).
#include <platgui/commctrl.h>
#include <platcore/uihooks.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// One id shared by the fixed captions, which need no id of their own as their text does not
// change.
constexpr UINT kStatic = 0xFFFF;
// SS_NOPREFIX keeps an ampersand in a path visible; without it the control would take it as the
// mark of an underlined letter.
constexpr DWORD kShown = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;
// ES_AUTOHSCROLL lets a number be typed that is longer than the narrow box shows.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The order of the entries is also the tab order, so moving a line changes how the keyboard walks
// the dialog. Run is the default button and answers Enter, while Done carries IDCANCEL and so also
// answers Escape.
const r::DialogItemDef kMainItems[] = {
    r::LText("Input: ", kStatic, 7, 9, 30, 10),
    r::LText("", IDC_INPUT, 40, 7, 250, 12, kShown),
    r::PushButton("Browse...", IDC_INPUT_BROWSE, 294, 6, 44, 14),
    r::LText("Output: ", kStatic, 7, 26, 30, 10),
    r::LText("", IDC_OUTPUT, 40, 24, 250, 12, kShown),
    r::PushButton("Browse...", IDC_OUTPUT_BROWSE, 294, 23, 44, 14),
    r::RText("Q: ", kStatic, 7, 47, 30, 10),
    r::EditText(IDC_Q, 40, 45, 50, 12, kEdit),
    r::RText("Amin: ", kStatic, 96, 47, 30, 10),
    r::EditText(IDC_AMIN, 129, 45, 50, 12, kEdit),
    r::RText("Iters: ", kStatic, 185, 47, 30, 10),
    r::EditText(IDC_ITERS, 218, 45, 50, 12, kEdit),
    r::RText("L0: ", kStatic, 7, 65, 30, 10),
    r::EditText(IDC_L0, 40, 63, 50, 12, kEdit),
    r::RText("dt: ", kStatic, 96, 65, 30, 10),
    r::EditText(IDC_DT, 129, 63, 50, 12, kEdit),
    r::CheckBox("Extra", IDC_EXTRA, 280, 45, 58, 10, WS_TABSTOP),
    r::CheckBox("Graph", IDC_GRAPH, 280, 58, 58, 10, WS_TABSTOP),
    r::CheckBox("As ampl and phase", IDC_AMPPHASE, 185, 65, 90, 10, WS_TABSTOP),
    r::Control("", IDC_BAR_BASELINES, "msctls_progress32", PBS_SMOOTH, 7, 84, 331, 10),
    r::Control("", IDC_BAR_RESORT, "msctls_progress32", PBS_SMOOTH, 7, 97, 331, 10),
    r::LText("", IDC_STATUS, 7, 111, 331, 12, kShown),
    r::DefPushButton("Run", IDC_RUN, 234, 128, 50, 14),
    r::PushButton("Done", IDCANCEL, 288, 128, 50, 14),
};

// Ids need to be unique only within one dialog: IDC_GRAPH_RE shares 1002 with the status line of
// the main dialog, and IDC_GRAPH_IM shares 1004 with its first bar. Break carries IDOK although
// Done is the default button, so Enter and Escape both mean Done, and a caller must not read IDOK
// as plain consent.
const r::DialogItemDef kGraphItems[] = {
    r::Control("", IDC_GRAPH_RE, "STATIC", SS_BLACKFRAME, 7, 7, 426, 120),
    r::Control("", IDC_GRAPH_IM, "STATIC", SS_BLACKFRAME, 7, 131, 426, 120),
    r::PushButton("Print", IDC_GRAPH_PRINT, 7, 257, 50, 14),
    r::DefPushButton("Done", IDCANCEL, 329, 257, 50, 14),
    r::PushButton("Break", IDOK, 383, 257, 50, 14),
};

// Sizes are in dialog units and leave a margin of 7 around the items: the main dialog's 149 is the
// button row at 128, its height of 14 and 7 more. Only the graph dialog has a sizing frame and a
// maximize box. WS_EX_APPWINDOW gives the main dialog its own taskbar button.
const r::DialogDef kDialogs[] = {
    {IDD_GAPFILL_DIALOG, "gapfill", 0, 0, 345, 149,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Sans Serif", 8,
     WS_EX_APPWINDOW},
    {IDD_INGRAPH, "Interpolation", 0, 0, 440, 278,
     DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, kGraphItems, "MS Sans Serif", 8},
};

// Samples of a wave, the gap bridged by the estimate.
const char* const kIcon[] = {
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwkkwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwkkkkrwwwwwwwwwwwwwwwwwee",
    "eewwwwwwkkwwrwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwrwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwrwwwwwwwwwwwwwwwwee",
    "eewwwwkkwwwwwwrwwwwwwwwwwwwwwwee",
    "eewwwwkkwwwwwwrwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwrwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwrwwwwwwwwwwwwwwee",
    "eewwkkwwwwwwwwwwrwwwwwwwwwwwwwee",
    "eewwkkwwwwwwwwwwrwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwrwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwrwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwrwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwrwwwwwwwkkwwee",
    "eewwwwwwwwwwwwwwwwwrwwwwwwkkwwee",
    "eewwwwwwwwwwwwwwwwwrwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwkkwwkkwwwwee",
    "eewwwwwwwwwwwwwwwwwwkkkkkkwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwkkwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
};
// Each letter used in the 32 by 32 picture above has its colour here; a new letter there needs an
// entry too.
const r::PixelLegend kIconLegend[] = {
    {'e', RGB(40, 60, 110)}, {'w', RGB(250, 250, 250)}, {'k', RGB(30, 30, 30)}, {'r', RGB(192, 0, 0)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables have internal linkage, so this registration is what makes them reachable from the
// rest of the program.
PLAT_RESOURCES(gapfill, plat::res::ModuleKind::Program, {.icons = kIcons, .dialogs = kDialogs})
