// Resources of the map view dialogs: one map, two maps side by side, and the map's context menu.
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "interaction/dialogs/AMapViewDlg.h"
#include "windows/AAxisWnd.h"

namespace {

namespace res = plat::res;

// The thick frame lets the user drag the border and the maximise box fills the screen, so the
// sizes in the templates below are just opening sizes.
constexpr DWORD kResizable = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;

// The map placeholder covers the whole 240 x 220 client area. Cancel lies inside it, ending at
// 233, 217, and its last member is true, which creates it hidden.
const res::DialogItemDef kOneMap[] = {
    res::LText("", AMapViewDlg::IDC_MAP, 0, 0, 240, 220),
    res::DialogItemDef{"BUTTON", "Cancel", IDCANCEL, 183, 203, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, 0, true},
};
// Two maps of equal width with a gap of 2: 4 + 200 = 204, then 206 + 200 = 406, which leaves the
// same margin of 4 at the right of the 410 wide dialog.
const res::DialogItemDef kTwoMaps[] = {
    res::LText("", AShow2MapDlg::IDC_MAP1, 4, 4, 200, 190),
    res::LText("", AShow2MapDlg::IDC_MAP2, 206, 4, 200, 190),
    res::PushButton("Cancel", IDCANCEL, 356, 198, 50, 14),
};

const res::DialogDef kDialogs[] = {
    {AMapViewDlg::IDD, "", 0, 0, 240, 220, kResizable, kOneMap},
    {AShow2MapDlg::IDD, "", 0, 0, 410, 216, kResizable, kTwoMaps},
};

const res::MenuItemDef kMapMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_STRING, ID_AXIS_PLAY_COLORS, "Play colors..."},
    {MF_STRING | MF_END, ID_AXIS_INVERT_COLORS, "Invert colors"},
};
const res::MenuDef kMenus[] = {{IDR_MAP_VIEW_MENU, kMapMenu}};

}  // namespace

PLAT_RESOURCES(plotkit_mapview, plat::res::ModuleKind::Library, {.menus = kMenus, .dialogs = kDialogs})
