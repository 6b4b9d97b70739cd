// The test program's own resources: the main frame's title and menu with its Window menu.
#include <platgui/resources.h>

#include "frames/frames_test_util.h"

namespace {
// The list is flat: the items after a MF_POPUP entry are its submenu, up to and including the one
// with MF_END. "E&xit" thus closes File, and MF_END on "&Window" marks it as the last entry of the
// bar itself. An item added at the end of a menu has to take over the flag.
const plat::res::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_END, ID_APP_EXIT, "E&xit"},
    {MF_POPUP | MF_END, 0, "&Window"},
    {0, ID_WINDOW_CASCADE, "&Cascade"},
    {MF_END | MF_GRAYED, ID_WINDOW_CLOSE_ALL, "Close all window"},
};
// LoadFrame takes a single id, so the menu and the title string "Maps" share kMainFrameRes.
const plat::res::MenuDef kMenus[] = {{framestest::kMainFrameRes, kMainMenu}};
// Three pictures on the tool bars' transparent grey: a red square, a blue diamond, a green bar between black posts.
const char* const kToolStrip[] = {
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMBMMMMMMMMMMMMMMMMMMMMMMM",
    "MMRRRRRRRRRRRMMMMMMMMMMBBBMMMMMMMMMMMMMMMMMMMMMM",
    "MMRRRRRRRRRRRMMMMMMMMMBBBBBMMMMMMMMKMMMMMMMMKMMM",
    "MMRRRRRRRRRRRMMMMMMMMBBBBBBBMMMMMMMKMMMMMMMMKMMM",
    "MMRRRRRRRRRRRMMMMMMMBBBBBBBBBMMMMMMKGGGGGGGGKMMM",
    "MMRRRRRRRRRRRMMMMMMBBBBBBBBBBBMMMMMKGGGGGGGGKMMM",
    "MMRRRRRRRRRRRMMMMMBBBBBBBBBBBBBMMMMKGGGGGGGGKMMM",
    "MMRRRRRRRRRRRMMMMMMBBBBBBBBBBBMMMMMKGGGGGGGGKMMM",
    "MMRRRRRRRRRRRMMMMMMMBBBBBBBBBMMMMMMKGGGGGGGGKMMM",
    "MMRRRRRRRRRRRMMMMMMMMBBBBBBBMMMMMMMKMMMMMMMMKMMM",
    "MMRRRRRRRRRRRMMMMMMMMMBBBBBMMMMMMMMKMMMMMMMMKMMM",
    "MMRRRRRRRRRRRMMMMMMMMMMBBBMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMBMMMMMMMMMMMMMMMMMMMMMMM",
    "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM",
};
// 'M' has to equal the mask colour the bar tests pass when they load this strip, or their pixels
// no longer count as transparent.
const plat::res::PixelLegend kToolLegend[] = {
    {'M', RGB(192, 192, 192)}, {'R', RGB(220, 0, 0)}, {'B', RGB(0, 0, 200)}, {'G', RGB(0, 160, 0)}, {'K', RGB(0, 0, 0)}};
const plat::res::ImageDef kBitmaps[] = {{framestest::kToolBarRes, kToolStrip, kToolLegend, {}, {0, 0}, -1}};
// A 0 is a separator, which takes a button index but no image: indices 1 and 3 are separators,
// while 101, 102 and 103 use images 0, 1 and 2. The tool bar test addresses both separators by
// index.
const UINT kToolItems[] = {101, 0, 102, 0, 103};
// Three cells of 16 pixels fill the strip's 48 columns, and 15 is its number of rows.
const plat::res::ToolBarDef kToolBars[] = {{framestest::kToolBarRes, 16, 15, kToolItems}};
const plat::res::StringDef kStrings[] = {{framestest::kMainFrameRes, "Maps"},
                                         {101, "Open a map\nOpen"},
                                         {102, "Region\nRegion"},
                                         {103, "Levels\nLevels"}};
}  // namespace

PLAT_RESOURCES(framekit_frames_tests, plat::res::ModuleKind::Program, {.strings = kStrings, .menus = kMenus, .bitmaps = kBitmaps, .toolbars = kToolBars})

BEGIN_MESSAGE_MAP(framestest::TestMainFrame, AMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()
