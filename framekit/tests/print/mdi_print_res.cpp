// The test program's main frame: a menu with a Window popup for the MDI client.
#include <platgui/CMDIFrameWnd.h>
#include <platgui/resources.h>

#include "mdi_print_util.h"

namespace print_mdi_print_res {

namespace {
const plat::res::MenuItemDef kFrameMenu[] = {
    {MF_POPUP | MF_END, 0, "&Window"},
    {MF_END, ID_WINDOW_CASCADE, "&Cascade"},
};
const plat::res::MenuDef kMenus[] = {{mdiprint::kFrameRes, kFrameMenu}};
const plat::res::StringDef kStrings[] = {{mdiprint::kFrameRes, "Maps"}};
}  // namespace

PLAT_RESOURCES(framekit_print_test, plat::res::ModuleKind::Program, {.strings = kStrings, .menus = kMenus})

}  // namespace print_mdi_print_res
