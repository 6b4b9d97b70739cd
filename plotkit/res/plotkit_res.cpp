// Resources of the drawing kit: the picture menus of the panes.
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "drawing/ABWindow.h"

namespace {

const plat::res::MenuItemDef kCopyMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy to"},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "into Clipboard"},
    {MF_STRING | MF_END, ID_COPY_TO_BMP, "into PNG..."},
};
const plat::res::MenuItemDef kCopyBmpMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy"},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "Copy to Clipboard"},
    {MF_STRING | MF_END, ID_COPY_TO_BMP, "Copy to BMP..."},
};
const plat::res::MenuDef kMenus[] = {{IDR_PANE_COPY_MENU, kCopyMenu}, {IDR_PANE_COPY_BMP_MENU, kCopyBmpMenu}};

}  // namespace

PLAT_RESOURCES(plotkit, plat::res::ModuleKind::Library, {.menus = kMenus})
