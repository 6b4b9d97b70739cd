// Resources of ratehunt: the main dialog, the graph dialog and the icon (drawn by icons/make_icon.py).
#include <platgui/commctrl.h>
#include <platcore/uihooks.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// Id of the labels that no code looks up, so several controls can share it.
constexpr UINT kStatic = 0xFFFF;
// A drop-down list has no edit field, so the user can pick only entries the code has added.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// SS_NOPREFIX shows an & in a path as it is instead of underlining the next letter.
constexpr DWORD kShown = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;

// The four numbers are left, top, width and height in dialog units. The right column ends at 291 +
// 40 = 331, which leaves 7 of the dialog's 338, the same margin as on the left. A combo's height
// of 120 includes its dropped list, so it may reach past the controls below. Run is the default
// button, so Return presses it. RunSearch changes the text of IDCANCEL to "Break" and puts "Close"
// back, so a new caption here must be changed there too.
const r::DialogItemDef kMainItems[] = {
    r::LText("Input file: ", IDC_INPUT, 7, 8, 236, 12, kShown),
    r::PushButton("Browse...", IDC_INPUT_BROWSE, 247, 7, 40, 14),
    r::PushButton("Info...", IDC_INFO, 291, 7, 40, 14),
    r::LText("Out path: ", IDC_OUTPUT, 7, 25, 280, 12, kShown),
    r::PushButton("Browse...", IDC_OUTPUT_BROWSE, 291, 24, 40, 14),
    r::LText("Select source: ", kStatic, 7, 46, 70, 10),
    r::ComboBox(IDC_SOURCE, 80, 44, 90, 120, kList),
    r::LText("Select baseline: ", kStatic, 7, 63, 70, 10),
    r::ComboBox(IDC_BASELINE, 80, 61, 90, 120, kList),
    r::LText("Select IF: ", kStatic, 7, 80, 70, 10),
    r::ComboBox(IDC_IF, 80, 78, 90, 120, kList),
    r::LText("Enter time step [s]: ", kStatic, 180, 46, 80, 10),
    r::EditText(IDC_STEP, 262, 44, 69, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::LText("Oversampling: ", kStatic, 180, 63, 80, 10),
    r::ComboBox(IDC_OVERSAMPLING, 262, 61, 69, 120, kList),
    r::LText("Enter start time [s]: ", kStatic, 180, 80, 80, 10),
    r::EditText(IDC_START, 262, 78, 69, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::LText("Enter stop time [s]: ", kStatic, 180, 97, 80, 10),
    r::EditText(IDC_STOP, 262, 95, 69, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::Control("", IDC_PROGRESS, "msctls_progress32", PBS_SMOOTH, 7, 117, 216, 12),
    r::DefPushButton("Run", IDC_RUN, 227, 116, 50, 14),
    r::PushButton("Close", IDCANCEL, 281, 116, 50, 14),
};

// The starting layout only: ReSizeChilds shifts and stretches these items by the change in window
// size. The frame marks the place that m_graph takes over in OnInitDialog. Its right edge, 7 + 426
// = 433, lines up with the button's, 383 + 50.
const r::DialogItemDef kGraphItems[] = {
    r::Control("", IDC_GRAPH, "STATIC", SS_BLACKFRAME, 7, 7, 426, 250),
    r::ComboBox(IDC_PRODUCT, 7, 262, 150, 120, kList),
    r::PushButton("Cancel", IDCANCEL, 383, 261, 50, 14),
};

// Only the graph dialog has WS_THICKFRAME and a maximize box, so the main dialog keeps its size
// and needs no resize code.
const r::DialogDef kDialogs[] = {
    {IDD_RATEHUNT_DIALOG, "Ratehunt", 0, 0, 338, 137,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Sans Serif", 8,
     WS_EX_APPWINDOW | WS_EX_ACCEPTFILES},
    {IDD_RATEHUNT_GRAPH, "Ratehunt results", 0, 0, 440, 282,
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX, kGraphItems, "MS Sans Serif",
     8},
};

// Filled squares of a result column against time.
const char* const kIcon[] = {
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwbbbwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwbbbwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwbbbwwee",
    "eewwwkwwwwwwwwwwwwwwwwbbbwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwbbbwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwbbbwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwbbbwwwwwwwwee",
    "eewwwkwwwwwwwwwwbbbbbbwwwwwwwwee",
    "eewwwkwwwwwwwwwwbbbbbbwwwwwwwwee",
    "eewwwkwwwwwwwwwwbbbwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwbbbwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwbbbbbbwwwwwwwwwwwwwwee",
    "eewwwkwbbbbbbbbbwwwwwwwwwwwwwwee",
    "eewwwkwbbbwwwbbbwwwwwwwwwwwwwwee",
    "eewwwkwbbbwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwkkkkkkkkkkkkkkkkkkkkkkkkwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eewwwwwwwwwwwwwwwwwwwwwwwwwwwwee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
    "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee",
};
// Each letter used in kIcon needs an entry here: e for the border, w for the ground, k for the
// axis lines, b for the squares.
const r::PixelLegend kIconLegend[] = {
    {'e', RGB(40, 60, 110)}, {'w', RGB(250, 250, 250)}, {'k', RGB(30, 30, 30)}, {'b', RGB(0, 0, 192)}};
// The id is the one the CRatehuntDlg constructor passes to LoadIcon.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// Registers the icon and both dialogs; a further dialog has to be added to kDialogs to be found by
// its id.
PLAT_RESOURCES(ratehunt, plat::res::ModuleKind::Program, {.icons = kIcons, .dialogs = kDialogs})
