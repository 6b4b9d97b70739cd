// Resources of the drawing kit: the picture menus of the panes, the texts of the axes.
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "drawing/A2DAxis.h"
#include "drawing/A2_3DAxis.h"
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

// Scale names with an engineering prefix, the prefixes of the powers -30 to 30 in steps of 3 (10020, power 0,
// is a blank that the axes show as nothing), and the units of time scales by level.
const plat::res::StringDef kStrings[] = {
    {IDS_AXIS_LEVELS, "Levels"},
    {IDS_AXIS_DECLINATION, "Declination [%sas]"},
    {IDS_AXIS_RIGHT_ASCENSION, "Right ascension [%sas]"},
    {IDS_AXIS_PREFIX_FIRST + 0, "1e-30"},
    {IDS_AXIS_PREFIX_FIRST + 1, "1e-27"},
    {IDS_AXIS_PREFIX_FIRST + 2, "1e-24"},
    {IDS_AXIS_PREFIX_FIRST + 3, "1e-21"},
    {IDS_AXIS_PREFIX_FIRST + 4, "1e-18"},
    {IDS_AXIS_PREFIX_FIRST + 5, "1e-15"},
    {IDS_AXIS_PREFIX_FIRST + 6, "p"},
    {IDS_AXIS_PREFIX_FIRST + 7, "n"},
    {IDS_AXIS_PREFIX_FIRST + 8, "\xC2\xB5"},
    {IDS_AXIS_PREFIX_FIRST + 9, "m"},
    {IDS_AXIS_PREFIX_FIRST + 10, " "},
    {IDS_AXIS_PREFIX_FIRST + 11, "K"},
    {IDS_AXIS_PREFIX_FIRST + 12, "M"},
    {IDS_AXIS_PREFIX_FIRST + 13, "G"},
    {IDS_AXIS_PREFIX_FIRST + 14, "T"},
    {IDS_AXIS_PREFIX_FIRST + 15, "1e15"},
    {IDS_AXIS_PREFIX_FIRST + 16, "1e18"},
    {IDS_AXIS_PREFIX_FIRST + 17, "1e21"},
    {IDS_AXIS_PREFIX_FIRST + 18, "1e24"},
    {IDS_AXIS_PREFIX_FIRST + 19, "1e27"},
    {IDS_AXIS_PREFIX_FIRST + 20, "1e30"},
    {IDS_AXIS_TIME_UNIT_FIRST + 0, "[hours]"},
    {IDS_AXIS_TIME_UNIT_FIRST + 1, " "},
    {IDS_AXIS_TIME_UNIT_FIRST + 2, " "},
    {IDS_AXIS_TIME_UNIT_FIRST + 3, " "},
    {IDS_AXIS_TIME_UNIT_FIRST + 4, " "},
};

}  // namespace

PLAT_RESOURCES(plotkit, plat::res::ModuleKind::Library, {.strings = kStrings, .menus = kMenus})
