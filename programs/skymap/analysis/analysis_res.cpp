// Resources of the imager's analysis maps: the maximum-entropy dialog, the frequency-time map's header line and
// axis names.
#include <platcore/CProgressCtrl.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "analysis/AIMMEDlg.h"

namespace {

namespace res = plat::res;
using D = AIMMEDlg;

constexpr UINT kStatic = 0xFFFF;
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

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
    res::PushButton("\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0", IDCANCEL, 220, 112, 50, 14, WS_TABSTOP),
};

const res::DialogDef kDialogs[] = {
    {D::IDD, "MME", 0, 0, 277, 133, kModal, kMMEItems, "MS Shell Dlg"},
};

const res::StringDef kStrings[] = {
    {15009, "Time"},
    {15010, "%s, %s, Start frequency %sMHz, Baseline %d-%d, Max. val.: "},
    {15011, "Delay [%ss]"},
    {15012, "Fringe Rate [%sHz]"},
    {15013, "Frequency [%sHz]"},
};

}  // namespace

PLAT_RESOURCES(skymap_analysis, plat::res::ModuleKind::Library, {.strings = kStrings, .dialogs = kDialogs})
