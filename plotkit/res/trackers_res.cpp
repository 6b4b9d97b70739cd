// Resources of the trackers: the cursors of the tools and of turning, the tool bar's images, tips and zoom
// menu, the area selection dialog, the message of an overfull fill.
#include <platgui/CMenu.h>
#include <platcore/uihooks.h>
#include <platgui/resources.h>

#include "interaction/trackers/TrackerIds.h"

namespace {

// Cursors: zooming (a magnifying glass with a cross), drawing (a thin cross-hair), turning (a circular arrow).
const char* const kZoomCursor[] = {
    "........ooooo...........",
    "......ooXXXXXoo.........",
    "....ooXXoooooXXoo.......",
    "....oXoo.....ooXo.......",
    "...oXoo.......ooXo......",
    "..ooXo....X....oXoo.....",
    "..oXoo....X....ooXo.....",
    "..oXo.....X.....oXo.....",
    "..oXo..XXXXXXX..oXo.....",
    "..oXo.....X.....oXo.....",
    "..oXoo....X....ooXo.....",
    "..ooXo....X....oXoo.....",
    "...oXoo.......ooXo......",
    "....oXoo.....oXXXo......",
    "....ooXXoooooXoXXXo.....",
    "......ooXXXXXoooXXXo....",
    "........ooooo...oXXXo...",
    ".................oXXXo..",
    "..................oXXXo.",
    "...................oXXXo",
    "....................oXXX",
    "........................",
    "........................",
    "........................",
};
// 31 x 25 pixels. The arms stop short of the centre: in row 12 the columns 14 to 16 are left
// unpainted, and so are rows 11 and 13 of column 15. The pixel being pointed at therefore stays
// visible under the hot spot at 15, 12.
const char* const kDrawCursor[] = {
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............................",
    "XXXXXXXXXXXXXX...XXXXXXXXXXXXXX",
    "...............................",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
    "...............X...............",
};
// 31 wide and 32 high. The small dot inside the arc, at columns 14 to 16 of row 16, has its middle
// at 15, 16, which is the hot spot given below. If the drawing is moved, the hot spot has to move
// with it.
const char* const kRotateCursor[] = {
    "...............................",
    "...............................",
    "...............................",
    "...............................",
    "...............................",
    "...............................",
    "...........oooooo..............",
    ".........oooXXXXo..............",
    "........ooXXXXXXo..............",
    ".......ooXXXXoooo..............",
    "......ooXXXooo.........ooo.....",
    "......oXXXoo..........ooXoo....",
    ".....ooXXoo..........ooXXXoo...",
    ".....oXXXo..........ooXXXXXoo..",
    ".....oXXoo....ooo..ooXXXXXXXoo.",
    ".....oXXo....ooXooooXXXXXXXXXoo",
    ".....oXXo....oXXXooXXXXXXXXXXXo",
    ".....oXXo....ooXoooooooXXoooooo",
    ".....oXXoo....ooo....ooXXo.....",
    ".....oXXXo...........oXXXo.....",
    ".....ooXXoo.........ooXXoo.....",
    "......oXXXoo.......ooXXXo......",
    "......ooXXXooo...oooXXXoo......",
    ".......ooXXXXoooooXXXXoo.......",
    "........ooXXXXXXXXXXXoo........",
    ".........oooXXXXXXXooo.........",
    "...........ooooooooo...........",
    "...............................",
    "...............................",
    "...............................",
    "...............................",
    "...............................",
};

// One legend serves all three cursors. The white 'o' forms a rim around the black strokes of the
// zoom and rotate cursors, so they stand out on dark pictures as well. The cross-hair uses no 'o'
// and is plain black.
const plat::res::PixelLegend kCursorLegend[] = {{'X', RGB(0, 0, 0)}, {'o', RGB(255, 255, 255)}};
// The pair in braces is the hot spot, column first and row second, counted from 0 at the top left.
// For the zoom cursor it is the middle of the cross in the lens, not of the 24 x 24 image: row 8
// has the horizontal bar in columns 7 to 13, whose middle is 10. A redrawn cursor needs its pair
// worked out again, or clicks land beside the point the user sees.
const plat::res::ImageDef kCursors[] = {
    {IDC_TRK_ZOOM, kZoomCursor, kCursorLegend, {}, {10, 8}, -1},
    {IDC_TRK_DRAW, kDrawCursor, kCursorLegend, {}, {15, 12}, -1},
    {IDC_TRK_ROTATE, kRotateCursor, kCursorLegend, {}, {15, 16}, -1},
};

// The tool bar's ten 20 x 20 images: select, rectangle, polygon area, rotated rectangle, ellipse, zoom in,
// zoom out, the area list, delete, duplicate.
const char* const kToolBarImages[] = {
    "........................................................................................................................................................................................................",
    "........................................................................................................................................................................................................",
    "....X...........................................rrr.....................................................................................................................................................",
    "....XX..........................................rrr...............X.......................................XXXXX...............XXXXX...................................................XXXXXXXXXXX.......",
    "....XwX........................................brrrXX............XbXX...................................XXwwwwXXX...........XXwwwwXXX..........XXX..................rr........rr......X.........X.......",
    "....XwwX...............XXXXXXXXXXXXXX.........bXbbbbbXXrrr.......XbbbXX................bXXXXX...........Xwwwwww.X...........Xwwwwww.X..........X.X.XXXXXXXXXX........rr......rr.......X.........X.......",
    "....XwwwX..............XbbbbbbbbbbbbX........XXbbbbbbbbrrr......XbbbbbbXX...........bXXXbbbbbXXX.......XwwwwXwwwXX.........XwwwwwwwwXX.........XXX....................rr....rr........X.........X.......",
    "....XwwwwX.............XbbbbbbbbbbbbX.....rrrbbbbbbbbbbrrr.....bXbbbbbbbbX.........bXbbbbbbbbbbbX......XwwwwXwww.X.........Xwwwwwwww.X.................................rr..rr.........X....XXXXXXXXXXX..",
    "....XwwwwwX............XbbbbbbbbbbbbX.....rrrbbbbbbbbbb.X......XbbbbbbbbbbXX.......XbbbbbbbbbbbbbX.....XwwXXXXXw.X.........XwwXXXXXw.X..................................rrrr..........X....XbbbbXbbbbX..",
    "....XwwwwwwX...........XbbbbbbbbbbbbX.....rrrbbbbbbbbbbX......bXbbbbbbbbbbbbXX....bXbbbbbbbbbbbbbX.....XwwwwXwww.X.........Xwwwwwwww.X.........XXX.......................rr...........X....XbbbbXbbbbX..",
    "....XwwwwwwwX..........XbbbbbbbbbbbbX.......XbbbbbbbbbbX......XbbbbbbbbbbbbbbbX...Xbbbbbbbbbbbbbb.X....XXwwwXww.XX.........XXwwwwww.XX.........X.X.XXXXXXXXXX...........rrrr..........X....XbbbbXbbbbX..",
    "....XwwwwwwwwX.........XbbbbbbbbbbbbX.......XbbbbbbbbbbX.......XXbbbbbbbbbbbbX.....XbbbbbbbbbbbbbX......X.wwww..X...........X.wwww..X..........XXX.....................rr..rr.........X....XbbbbXbbbbX..",
    "....XwwwwXXXXXX........XbbbbbbbbbbbbX........XbbbbbbbbbX.........XXbbbbbbbbbbX.....Xbbbbbbbbbbbb.X......XXX...XXXX..........XXX...XXXX................................rr....rr........XXXXXXXXXXXbbbbX..",
    "....Xw.XwwX............XbbbbbbbbbbbbX........Xbbbbbbbb.X...........XbbbbbbbbX.......Xbbbbbbbbbb.X.........XXXXX.XXX...........XXXXX.XXX..............................rr......rr............XbbbbbbbbbX..",
    "....X.X.XwX............XXXXXXXXXXXXXX........rrrbbbbbbX.............XXbbbbb.X........XXXbbbb.XXX.................XXX.................XXX.......XXX..................rr........rr...........XbbbbbbbbbX..",
    "....XX..XwwX.................................rrrXXbbbrrr..............XXbbbX............XXXXX.....................XXX.................XXX......X.X.XXXXXXXXXX......rr..........rr..........XbbbbbbbbbX..",
    "....X....XwX.................................rrr..XXXrrr................XX.X.......................................XXX.................XXX.....XXX.........................................XXXXXXXXXXX..",
    ".........Xw.X........................................rrr..................X.........................................XXX.................XXX.............................................................",
    "..........XX.........................................................................................................X...................X..............................................................",
    "........................................................................................................................................................................................................"
};
// 'b' fills the shapes of the area tools, and 'r' draws the handles of the polygon image and the
// cross of the delete image. The black and white of the arrow and the magnifying glasses match the
// cursors, though white is 'w' here and 'o' there.
const plat::res::PixelLegend kToolBarLegend[] = {
    {'X', RGB(0, 0, 0)}, {'w', RGB(255, 255, 255)}, {'b', RGB(128, 160, 224)}, {'r', RGB(200, 0, 0)}};
// A single bitmap of 200 x 20 pixels holds all the images side by side, so an image is found by
// its position: image n, counted from 0, starts at column 20 * n. Delete is image 8 and takes the
// columns 160 to 179. An image inserted in the middle shifts the ones after it, so the button
// order has to be changed along with it.
const plat::res::ImageDef kBitmaps[] = {{IDB_TRK_TOOLBAR, kToolBarImages, kToolBarLegend, {}, {0, 0}, -1}};

// The zoom factors of the zoom button's drop-down.
const plat::res::MenuItemDef kZoomMenu[] = {
    {MF_POPUP | MF_END, 0, "Zoom"},
    {MF_STRING, ID_TRK_ZOOM_X2, "x2"},
    {MF_STRING, ID_TRK_ZOOM_X2 + 1, "x3"},
    {MF_STRING, ID_TRK_ZOOM_X2 + 2, "x4"},
    {MF_STRING, ID_TRK_ZOOM_X2 + 3, "x6"},
    {MF_STRING | MF_END, ID_TRK_ZOOM_X8, "x8"},
};
// The command ids count up by one from ID_TRK_ZOOM_X2, but the factors do not: offsets 0, 1 and 2
// are x2, x3 and x4, while offset 3 is x6. A factor therefore can't be computed as offset + 2,
// which would give 5 for the x6 entry. It has to be looked up for each command.
const plat::res::MenuDef kMenus[] = {{IDR_TRK_ZOOM_MENU, kZoomMenu}};

// The area selection dialog: the axis window takes the place of the placeholder.
const plat::res::DialogItemDef kAreaSelectItems[] = {
    plat::res::LText("", 1003, 7, 1, 345, 243),
    plat::res::DefPushButton("OK", IDOK, 249, 250, 50, 14),
    plat::res::PushButton("Cancel", IDCANCEL, 302, 250, 50, 14),
};
// The dialog and its placeholder have literal ids, 10017 and 1003, so the code that opens the
// dialog must use the same numbers. The font is named because dialog units are measured in it:
// another font or size would rescale the whole layout. The placeholder ends at 7 + 345 = 352, as
// does Cancel at 302 + 50, which leaves a margin of 7. There is a maximise box but no thick frame,
// so the border itself can't be dragged.
const plat::res::DialogDef kDialogs[] = {
    {10017, "Select area(s)", 0, 0, 359, 267, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, kAreaSelectItems,
     "MS Shell Dlg", 8},
};

// The texts of the tools are stored under the command ids themselves, so a button's id also finds
// its text. Each of them has two parts split by a line break, the MFC form for command strings:
// the longer prompt first, then the tool tip. ID_TRK_SELECT, for example, gives "Select and edit
// areas" and the tip "Select". The fill message is a plain text without a second part.
const plat::res::StringDef kStrings[] = {
    {IDS_TRK_MANY_FILL_POINTS, "Many Area fill point"},
    {ID_TRK_SELECT, "Select and edit areas\nSelect"},
    {ID_TRK_RECT, "Rectangle\nRectangle"},
    {ID_TRK_AREA, "Polygon area\nPolygon area"},
    {ID_TRK_ROTATE_RECT, "Rotated rectangle\nRotated rectangle"},
    {ID_TRK_ZOOM, "Zoom in\nZoom in"},
    {ID_TRK_ZOOM_BACK, "Zoom out\nZoom out"},
    {ID_TRK_ELLIPSE, "Ellipse\nEllipse"},
    {ID_TRK_COPY_AREA, "Dublicate area\nDublicate area"},
    {ID_TRK_AREA_LIST, "Areas\nAreas"},
    {ID_TRK_DELETE_AREA, "Delete area\nDelete area"},
};

}  // namespace

// C++ wants designated members in the order of their declaration, so a new table must be put at
// its proper place and not simply at the end. Members that aren't named, such as the icons, keep
// their defaults.
PLAT_RESOURCES(plotkit_trackers, plat::res::ModuleKind::Library,
               {.strings = kStrings, .menus = kMenus, .cursors = kCursors, .bitmaps = kBitmaps, .dialogs = kDialogs})
