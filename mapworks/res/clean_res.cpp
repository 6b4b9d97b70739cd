// Resources of the CLEAN dialogs of the imaging engine: the run dialog and its icon, "CLEAN show", the
// multi-scale parameters and the two-term multi-frequency CLEAN.
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "clean/ACleanChildDlg.h"
#include "clean/ACleanDlg.h"
#include "clean/ANewCleanDlg.h"
#include "clean/MCLNParamDlg.h"
#include <res/CleanParamItems.h>

namespace {

using namespace plat::res;

// In the classic dialog template an item id is 16 bits wide, so -1 is stored as 0xFFFF. Labels and
// frames share this value and cannot be told apart by id; a text that code has to change needs an
// id of its own.
constexpr UINT kStatic = 0xFFFF;
// The same flags as kDialogStyle in res/DialogStyles.h, which is not included directly here; a
// change of style there does not reach this constant.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// A small CLEAN beam: a red peak with its sidelobe rings on white.
const char* const kCleanIcon[] = {
    "WWWWWWWWWWWWWWWW",
    "WWWWWbbbbbbWWWWW",
    "WWWbbWWWWWWbbWWW",
    "WWbWWWWWWWWWWbWW",
    "WWbWWWWooWWWWbWW",
    "WbWWWooooooWWWbW",
    "WbWWooRRRRooWWbW",
    "WbWWoRRRRRRoWWbW",
    "WbWWoRRRRRRoWWbW",
    "WbWWooRRRRooWWbW",
    "WbWWWooooooWWWbW",
    "WWbWWWWooWWWWbWW",
    "WWbWWWWWWWWWWbWW",
    "WWWbbWWWWWWbbWWW",
    "WWWWWbbbbbbWWWWW",
    "WWWWWWWWWWWWWWWW",
};
// W, b, o and R are the letters that occur in kCleanIcon, so a new letter in the picture needs its
// colour added here.
const PixelLegend kIconLegend[] = {
    {'W', RGB(255, 255, 255)}, {'b', RGB(0, 0, 160)}, {'o', RGB(255, 160, 0)}, {'R', RGB(200, 0, 0)}};
const ImageDef kIcons[] = {{ACleanDlg::IDI_CLEAN, kCleanIcon, kIconLegend, {}, {0, 0}, -1}};

// Labels are 8 units high and start 2 below their 12 unit value panes, which puts both on one
// centre line: 23 + 4 = 21 + 6 = 27. The panes have their own ids because their text is filled in
// at run time.
const DialogItemDef kCleanItems[] = {
    CheckBox("Show", ACleanDlg::IDC_SHOW, 7, 7, 50, 10),
    LText("Iterations: ", kStatic, 7, 23, 38, 8),
    Control("", ACleanDlg::IDC_ITERATIONS, "STATIC", SS_CENTERIMAGE, 46, 21, 96, 12, WS_EX_STATICEDGE),
    LText("Flux: ", kStatic, 7, 39, 38, 8),
    Control("", ACleanDlg::IDC_FLUX, "STATIC", SS_CENTERIMAGE, 46, 37, 96, 12, WS_EX_STATICEDGE),
};

using C = ACleanChildDlg;
// The two panes fill the width of 460: 7 to 229 and 231 to 453, leaving a margin of 7. The
// trackbar is made by the general Control, so WS_TABSTOP is spelled out for it. Help starts
// disabled and stays grey until code enables it.
const DialogItemDef kShowItems[] = {
    LText("", C::IDC_COMPONENT_PANE, 7, 7, 222, 225),
    LText("", C::IDC_RESIDUAL_PANE, 231, 7, 222, 225),
    RText("CLEAN map: ", kStatic, 7, 240, 42, 8),
    ComboBox(C::IDC_COMPONENT_MODE, 50, 238, 60, 50, CBS_DROPDOWNLIST | WS_VSCROLL),
    RText("Dirty map: ", kStatic, 7, 256, 42, 8),
    ComboBox(C::IDC_RESIDUAL_MODE, 50, 254, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
    CheckBox("Show as components", C::IDC_AS_COMPONENTS, 7, 270, 103, 10),
    GroupBox("Window status", kStatic, 115, 231, 150, 50),
    RText("Substr. comp.: ", kStatic, 119, 243, 62, 8),
    Control("", C::IDC_SUBTRACTED, "STATIC", SS_CENTERIMAGE, 183, 241, 77, 11, WS_EX_STATICEDGE),
    RText("Crit. of converg: ", kStatic, 119, 256, 62, 8),
    Control("", C::IDC_CONVERGENCE, "STATIC", SS_CENTERIMAGE, 183, 254, 77, 11, WS_EX_STATICEDGE),
    RText("Integration flux: ", kStatic, 119, 269, 62, 8),
    Control("", C::IDC_FLUX, "STATIC", SS_CENTERIMAGE, 183, 267, 77, 11, WS_EX_STATICEDGE),
    GroupBox("Quantize below", kStatic, 270, 231, 81, 50),
    Control("", C::IDC_SLIDER, TRACKBAR_CLASS, TBS_AUTOTICKS | WS_TABSTOP, 274, 242, 73, 16),
    CText("", C::IDC_SLIDER_TEXT, 274, 264, 73, 8),
    PushButton("Pause", C::IDC_PAUSE, 356, 233, 48, 14),
    PushButton("Stop", C::IDC_STOP, 406, 233, 48, 14),
    PushButton("Change parameters...", C::IDC_CHANGE, 356, 250, 98, 14),
    PushButton("Help", C::IDC_HELP_BUTTON, 356, 267, 98, 14, WS_DISABLED),
};

using M = MCLNParamDlg;
// The shared items come first and these two rows continue below them. The comma after the macro is
// written here, so its expansion must not end in one. The scales box is CBS_DROPDOWN and accepts
// typed text, while the other lists allow a choice from their entries only.
const DialogItemDef kMultiItems[] = {
    CLEAN_PARAM_ITEMS,
    RText("Beta:", 12340, 7, 283, 38, 8),
    EditText(M::IDC_BETA, 47, 281, 40, 12),
    RText("Mode:", 12342, 90, 283, 48, 8),
    ComboBox(M::IDC_MODE, 140, 281, 56, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
    RText("Adaptive gain mode:", 12343, 200, 283, 90, 8),
    ComboBox(M::IDC_ADAPTIVE_GAIN, 292, 281, 56, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
    RText("Scales:", 12341, 7, 299, 38, 8),
    ComboBox(M::IDC_SCALES, 47, 297, 110, 80, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL),
    ComboBox(M::IDC_UNIT, 160, 297, 36, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
    RText("Scales truncation mode:", 12344, 200, 299, 90, 8),
    ComboBox(M::IDC_TRUNCATION, 292, 297, 56, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
};

// Cancel is the sole button. The Esc key also sends IDCANCEL, so both reach the same handler.
const DialogItemDef kNewCleanItems[] = {
    LText("Iteration: ", kStatic, 7, 9, 34, 8),
    Control("", ANewCleanDlg::IDC_ITERATION, "STATIC", SS_CENTERIMAGE, 42, 7, 50, 12, WS_EX_STATICEDGE),
    LText("Epsilon: ", kStatic, 7, 27, 34, 8),
    Control("", ANewCleanDlg::IDC_EPSILON, "STATIC", SS_CENTERIMAGE, 42, 25, 50, 12, WS_EX_STATICEDGE),
    Control("", ANewCleanDlg::IDC_SMALL, "STATIC", SS_CENTERIMAGE, 96, 7, 24, 12, WS_EX_STATICEDGE),
    PushButton("Cancel", IDCANCEL, 126, 16, 50, 14),
};

// The fields go by position: id, caption, x, y, width, height, style, items. Dialog units scale
// with the font, so changing the font named for M::IDD resizes that whole dialog.
const DialogDef kDialogs[] = {
    {ANewCleanDlg::IDD, "Clean new", 0, 0, 183, 46, kDialogStyle, kNewCleanItems},
    {M::IDD, "", 0, 0, 379, 323, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, kMultiItems, "MS Shell Dlg", 8},
    {ACleanDlg::IDD, "clean", 0, 0, 150, 56, kDialogStyle | WS_MINIMIZEBOX, kCleanItems},
    {ACleanChildDlg::IDD, "CLEAN show", 0, 0, 460, 284, kDialogStyle, kShowItems},
};

}  // namespace

// Designated initialisers must keep the order in which the members are declared, so icons stays
// before dialogs.
PLAT_RESOURCES(mapworks_clean, ModuleKind::Library, {.icons = kIcons, .dialogs = kDialogs})
