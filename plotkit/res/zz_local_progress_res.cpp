// LOCAL STAND-IN, not committed: the progress template until the worker dialogs land.
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "interaction/dialogs/AThreadPrcDlg.h"

namespace {
namespace res = plat::res;
const res::DialogItemDef kProgressItems[] = {
    res::LText("", AThreadPrcDlg::IDC_TEXT, 7, 5, 238, 12, SS_CENTERIMAGE),
    res::Control("", AThreadPrcDlg::IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 17, 238, 12),
    res::PushButton("Cancel", IDCANCEL, 195, 31, 50, 14),
};
// Matches the progress dialog of workdialogs_res.cpp in id, size, style and controls, so a lookup
// by this id gives the same dialog from either module. A change to one has to be repeated in the
// other.
const res::DialogDef kDialogs[] = {
    {AThreadPrcDlg::IDD, "Progress", 0, 0, 252, 52, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kProgressItems},
};
}  // namespace
PLAT_RESOURCES(plotkit_localprogress, plat::res::ModuleKind::Library, {.dialogs = kDialogs})
