// Resources of the imager's analysis maps: the maximum-entropy dialog, the frequency-time map's header line and
// axis names.
#include <platcore/CProgressCtrl.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "analysis/AIFqTimeDlg.h"
#include "analysis/AIMMEDlg.h"
#include "analysis/AIPolMapDlg.h"

namespace {

namespace res = plat::res;
using D = AIMMEDlg;

// Shared id of the labels and group boxes. Since many items carry it, it cannot be used to find
// one of them.
constexpr UINT kStatic = 0xFFFF;
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The four numbers of an item are x, y, width and height in dialog units. The labels with empty
// text have ids of their own so that code can reach them, unlike the fixed captions. The order of
// the items is the tab order, as in a Windows dialog template, so a new field belongs between its
// neighbours and not at the end.
const res::DialogItemDef kMMEItems[] = {
    res::LText("Flux: ", kStatic, 7, 9, 40, 8),
    res::EditText(D::IDC_FLUX, 50, 7, 70, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::LText("Alpha1: ", kStatic, 7, 25, 40, 8),
    res::EditText(D::IDC_ALPHA1, 50, 23, 70, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::LText("Alpha2: ", kStatic, 7, 41, 40, 8),
    res::EditText(D::IDC_ALPHA2, 50, 39, 70, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::CheckBox("SEFD file: ", D::IDC_USE_SEFD, 7, 59, 56, 10, WS_TABSTOP),
    res::LText("", D::IDC_SEFD_PATH, 66, 58, 150, 12, WS_BORDER | SS_CENTERIMAGE),
    res::PushButton("Browse...", D::IDC_BROWSE, 220, 57, 50, 14, WS_TABSTOP),
    res::LText("Iteration: ", kStatic, 7, 79, 40, 8),
    res::LText("", D::IDC_ITERATION, 50, 79, 70, 8),
    res::LText("Points: ", kStatic, 130, 79, 30, 8),
    res::LText("", D::IDC_POINTS, 162, 79, 60, 8),
    res::Control("", D::IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 92, 263, 12),
    res::DefPushButton("Execute", D::IDC_EXECUTE, 164, 112, 50, 14, WS_TABSTOP),
    res::PushButton("Cancel", IDCANCEL, 220, 112, 50, 14, WS_TABSTOP),
};

using F = AIFqTimeDlg;
// The user can pick from the list but not type. The height given to such a box includes the opened
// list, which is why the Stokes box at y = 19 with height 80 does not collide with the box at y =
// 47: closed, it takes one line.
constexpr DWORD kDrop = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The group box spans y = 65 to 113 and has to enclose the two size fields, the lower of which
// ends at 93 + 12 = 105. Moving the fields means moving the box as well.
const res::DialogItemDef kFqTimeItems[] = {
    res::LText("", F::IDC_BASELINES, 7, 7, 70, 150, WS_BORDER),
    res::LText("", F::IDC_CHANNELS, 84, 7, 150, 150, WS_BORDER),
    res::LText("Stokes: ", kStatic, 242, 9, 80, 8),
    res::ComboBox(F::IDC_STOKES, 242, 19, 80, 80, kDrop),
    res::LText("Freq. ID: ", kStatic, 242, 37, 80, 8),
    res::ComboBox(F::IDC_FREQ_ID, 242, 47, 80, 80, kDrop),
    res::GroupBox("Map size", kStatic, 242, 65, 80, 48),
    res::LText("X: ", kStatic, 248, 79, 12, 8),
    res::EditText(F::IDC_SIZE_X, 262, 77, 54, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::LText("Y: ", kStatic, 248, 95, 12, 8),
    res::EditText(F::IDC_SIZE_Y, 262, 93, 54, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::PushButton("Correct", F::IDC_CORRECT, 242, 118, 80, 14, WS_TABSTOP),
    res::LText("X: ", kStatic, 7, 166, 12, 8),
    res::ComboBox(F::IDC_AXIS_X, 20, 164, 70, 60, kDrop),
    res::LText("Y: ", kStatic, 96, 166, 12, 8),
    res::ComboBox(F::IDC_AXIS_Y, 109, 164, 70, 60, kDrop),
    res::LText("Map type: ", kStatic, 186, 166, 38, 8),
    res::ComboBox(F::IDC_MAP_TYPE, 226, 164, 96, 60, kDrop),
    res::LText("Visibility as: ", kStatic, 7, 184, 48, 8),
    res::ComboBox(F::IDC_VIS_AS, 57, 182, 80, 60, kDrop),
    res::CheckBox("Use weight", F::IDC_USE_WEIGHT, 146, 183, 70, 10, WS_TABSTOP),
    res::DefPushButton("OK", IDOK, 216, 200, 50, 14, WS_TABSTOP),
    res::PushButton("Cancel", IDCANCEL, 272, 200, 50, 14, WS_TABSTOP),
};

using P = AIPolMapDlg;

// The colour box is owner-drawn but keeps its strings, so the dialog has to paint each entry
// itself while the texts can still be read from the box.
const res::DialogItemDef kPolMapItems[] = {
    res::LText("", P::IDC_TABLE, 7, 7, 330, 64, WS_BORDER),
    res::LText("Polarization vector color: ", kStatic, 7, 79, 92, 8),
    res::ComboBox(P::IDC_VECTOR_COLOR, 100, 77, 60, 100,
                  CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP),
    res::LText("Map size X: ", kStatic, 170, 79, 42, 8),
    res::EditText(P::IDC_SIZE_X, 213, 77, 36, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::LText("Map size Y: ", kStatic, 256, 79, 42, 8),
    res::EditText(P::IDC_SIZE_Y, 299, 77, 36, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    res::DefPushButton("OK", IDOK, 231, 98, 50, 14, WS_TABSTOP),
    res::PushButton("Cancel", IDCANCEL, 287, 98, 50, 14, WS_TABSTOP),
};

// The width and height must follow the item tables. In the first dialog the Cancel button ends at
// 287 + 50 = 337 and 98 + 14 = 112, and a margin of 7 gives 344 by 119.
const res::DialogDef kDialogs[] = {
    {P::IDD, "Select maps", 0, 0, 344, 119, kModal, kPolMapItems, "MS Shell Dlg"},
    {F::IDD, "Set parameters", 0, 0, 330, 221, kModal, kFqTimeItems, "MS Shell Dlg"},
    {D::IDD, "MME", 0, 0, 277, 133, kModal, kMMEItems, "MS Shell Dlg"},
};

// In the axis names %s stands directly before the unit, so a prefix "m" turns 15011 into "Delay
// [ms]". Text 15010 needs three strings and then two integers, in that order.
const res::StringDef kStrings[] = {
    {15009, "Time"},
    {15010, "%s, %s, Start frequency %sMHz, Baseline %d-%d, Max. val.: "},
    {15011, "Delay [%ss]"},
    {15012, "Fringe Rate [%sHz]"},
    {15013, "Frequency [%sHz]"},
};

}  // namespace

// The designators must stay in the order in which the structure declares its fields, strings
// before dialogs.
PLAT_RESOURCES(skymap_analysis, plat::res::ModuleKind::Library, {.strings = kStrings, .dialogs = kDialogs})
