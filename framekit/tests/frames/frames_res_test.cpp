// The test program's own resources: the main frame's title and menu with its Window menu.
#include <platgui/resources.h>

#include "frames/frames_test_util.h"

namespace {
const plat::res::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_END, ID_APP_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Window"},
    {0, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_END | MF_GRAYED, ID_WINDOW_CLOSE_ALL, "Close all window"},
};
const plat::res::MenuDef kMenus[] = {{framestest::kMainFrameRes, kMainMenu}};
const plat::res::StringDef kStrings[] = {{framestest::kMainFrameRes, "Maps"}};
}  // namespace

PLAT_RESOURCES(framekit_frames_tests, plat::res::ModuleKind::Program, {.strings = kStrings, .menus = kMenus})

BEGIN_MESSAGE_MAP(framestest::TestMainFrame, AMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()
