// Resources of the drawing kit: the picture menus of the panes, the axis window's menu, the texts of the axes,
// the grid table's menus and indicator images, the cursors of the selection panes, the colour play dialog.
#include <platgui/CMenu.h>
#include <platgui/resources.h>

#include "axes/A2DAxis.h"
#include "axes/A2_3DAxis.h"
#include "tables/ATableWnd.h"
#include "windows/AAxisWnd.h"
#include "windows/ABWindow.h"
#include "windows/APlayColorWnd.h"

namespace {

const plat::res::MenuItemDef kCopyMenu[] = {
    {MF_POPUP | MF_END, 0, "Copy to"},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "into Clipboard"},
    {MF_STRING | MF_END, ID_COPY_TO_BMP, "into PNG..."},
};
// The axis window's menu; panes use its two picture commands.
const plat::res::MenuItemDef kAxisMenu[] = {
    {MF_POPUP | MF_END, 0, "Axis"},
    {MF_POPUP, 0, "&Cut region"},
    {MF_STRING, ID_AXIS_SEL_RECT, "Precision"},
    {MF_STRING | MF_END, ID_AXIS_SEL_RECT_ALT, "Fast"},
    {MF_STRING, ID_AXIS_PLAY_COLORS, "Play colors..."},
    {MF_STRING, ID_AXIS_INVERT_COLORS, "Invert colors"},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "Copy to Clipboard"},
    {MF_STRING, ID_COPY_TO_BMP, "Copy to BMP..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AXIS_EXECUTE, "Execute"},
    {MF_STRING | MF_END, ID_AXIS_CANCEL, "Cancel"},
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
const plat::res::MenuDef kMenus[] = {{IDR_PANE_COPY_MENU, kCopyMenu},
                                     {IDR_AXIS_MENU, kAxisMenu},
                                     {IDR_TABLE_MENU, kTableMenu}};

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
// The link pane's cursor, 15 x 16 with the hot spot at the tip of the finger: a hand pointing up.
const char* const kLinkCursor[] = {
    ".....XX........",
    "....XWWX.......",
    "....XWWX.......",
    "....XWWX.......",
    "....XWWXXX.....",
    "....XWWXWWXXX..",
    "....XWWXWWXWWX.",
    ".XXXXWWWWWWWWXX",
    "XWWXXWWWWWWWWWX",
    "XWWWXWWWWWWWWWX",
    ".XWWWWWWWWWWWWX",
    "..XWWWWWWWWWWWX",
    "...XWWWWWWWWWX.",
    "....XWWWWWWWWX.",
    ".....XWWWWWWX..",
    ".....XXXXXXXX..",
};
const plat::res::PixelLegend kCursorLegend[] = {{'X', RGB(0, 0, 0)}, {'W', RGB(255, 255, 255)}};
const plat::res::ImageDef kCursors[] = {{10000, kDragCursor, kCursorLegend, {}, {7, 7}, -1},
                                         {10001, kIdleCursor, kCursorLegend, {}, {7, 7}, -1},
                                         {10002, kLinkCursor, kCursorLegend, {}, {5, 0}, -1}};

// The colour play dialog: the line function in place of the placeholder, OK and Cancel as icons.
const plat::res::DialogItemDef kPlayItems[] = {
    plat::res::LText("", APlayColorDlg::IDC_PLAY_LINE, 4, 4, 164, 112),
    plat::res::DefPushButton("", IDOK, 172, 4, 24, 20, BS_ICON),
    plat::res::PushButton("", IDCANCEL, 172, 28, 24, 20, BS_ICON),
};
const plat::res::DialogDef kDialogs[] = {
    {APlayColorDlg::IDD, "Play palette", 0, 0, 200, 120, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
     kPlayItems},
};

// The play dialog's button icons, 15 x 15: a tick and a cross.
const char* const kTickIcon[] = {
    "...............", "...............", "............XX.", "...........XX..", "..........XX...",
    ".........XX....", "XX......XX.....", ".XX....XX......", "..XX..XX.......", "...XXXX........",
    "....XX.........", "...............", "...............", "...............", "...............",
};
const char* const kCrossIcon[] = {
    "...............", ".XX.........XX.", "..XX.......XX..", "...XX.....XX...", "....XX...XX....",
    ".....XX.XX.....", "......XXX......", ".....XX.XX.....", "....XX...XX....", "...XX.....XX...",
    "..XX.......XX..", ".XX.........XX.", "...............", "...............", "...............",
};
const plat::res::PixelLegend kTickLegend[] = {{'X', RGB(0, 128, 0)}};
const plat::res::PixelLegend kCrossLegend[] = {{'X', RGB(192, 0, 0)}};
const plat::res::ImageDef kIcons[] = {{IDI_PLAY_OK, kTickIcon, kTickLegend, {}, {0, 0}, -1},
                                      {IDI_PLAY_CANCEL, kCrossIcon, kCrossLegend, {}, {0, 0}, -1}};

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

PLAT_RESOURCES(plotkit, plat::res::ModuleKind::Library,
               {.strings = kStrings,
                .menus = kMenus,
                .cursors = kCursors,
                .bitmaps = kBitmaps,
                .icons = kIcons,
                .dialogs = kDialogs})
