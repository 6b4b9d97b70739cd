// Styles shared by the dialog templates of mapworks' resource modules.
#pragma once
#include <platgui/resources.h>

namespace mapworks_res {

constexpr UINT kStatic = (UINT)-1;  // the id of labels and frames
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | WS_DISABLED;
constexpr DWORD kValue = SS_SUNKEN | SS_CENTERIMAGE;

}  // namespace mapworks_res
