// Resources of the drawing kit: the picture menus of the panes, the grid table's menus and indicator images,
// the cursors of the selection panes.
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "drawing/ABWindow.h"
#include "drawing/ATableWnd.h"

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
const plat::res::MenuItemDef kTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
    {MF_POPUP | MF_END, 0, "Copy to file"},
    {MF_STRING, ID_TABLE_COPY_FILE_ALL, "All cells..."},
    {MF_STRING | MF_END, ID_TABLE_COPY_FILE_SEL, "Selected cells..."},
};
const plat::res::MenuItemDef kTableClipboardMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cells"},
};
const plat::res::MenuDef kMenus[] = {{IDR_PANE_COPY_MENU, kCopyMenu},
                                     {IDR_PANE_COPY_BMP_MENU, kCopyBmpMenu},
                                     {IDR_TABLE_MENU, kTableMenu},
                                     {IDR_TABLE_CLBR_MENU, kTableClipboardMenu}};

// The table's cell indicators, 13 x 11 each on white: a black and a grey drop-down arrow, a black and a grey
// text cursor.
const char* const kIndicators[] = {
    ".............................XXX.XXX......ggg.ggg...",
    "................................X............g......",
    "................................X............g......",
    "................................X............g......",
    "...XXXXXXX......ggggggg.........X............g......",
    "....XXXXX........ggggg..........X............g......",
    ".....XXX..........ggg...........X............g......",
    "......X............g............X............g......",
    "................................X............g......",
    "................................X............g......",
    ".............................XXX.XXX......ggg.ggg...",
};
const plat::res::PixelLegend kIndicatorLegend[] = {
    {'.', RGB(255, 255, 255)}, {'X', RGB(0, 0, 0)}, {'g', RGB(128, 128, 128)}};
const plat::res::ImageDef kBitmaps[] = {{IDB_TABLE_INDICATORS, kIndicators, kIndicatorLegend, {}, {0, 0}, -1}};

// The selection panes' cursors, 15 x 15 with the hot spot in the middle: dragging, and waiting for a
// rubber band.
const char* const kDragCursor[] = {
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    "...............",
    "XXXXXX.X.XXXXXX",
    "...............",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
};
const char* const kIdleCursor[] = {
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    "...............",
    "XXXXXX.X.XXXXXX",
    "...............",
    ".......X.......",
    ".......X..XXXXX",
    ".......X..X...X",
    ".......X..X...X",
    ".......X..X...X",
    ".......X..XXXXX",
};
const plat::res::PixelLegend kCursorLegend[] = {{'X', RGB(0, 0, 0)}};
const plat::res::ImageDef kCursors[] = {{10000, kDragCursor, kCursorLegend, {}, {7, 7}, -1},
                                         {10001, kIdleCursor, kCursorLegend, {}, {7, 7}, -1}};

}  // namespace

PLAT_RESOURCES(plotkit, plat::res::ModuleKind::Library, {.menus = kMenus, .cursors = kCursors, .bitmaps = kBitmaps})
