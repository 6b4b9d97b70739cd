// Numbers shared by the trackers, the tracker arrays and the tracker tool bar: style bits, tool modes and the
// tool bar's commands.
#pragma once

// Style bits of every tracker.
#define TRK_SOLID_LINE 0x01
#define TRK_DOTTED_LINE 0x02
#define TRK_LINES 0x03
#define TRK_HANDLES 0x04
#define TRK_BUFFERED 0x08
#define TRK_ACTIVE 0x20
#define TRK_READY 0x40
#define TRK_DEFAULT_STYLE 0x2D

// Tool modes of the tracker arrays (bits; 0 selects and edits).
#define TRK_MODE_EDIT 0
#define TRK_MODE_ZOOM 1
#define TRK_MODE_ZOOM_BACK 2
#define TRK_MODE_RECT 4
#define TRK_MODE_ROTATE_RECT 8
#define TRK_MODE_AREA 16
#define TRK_MODE_ELLIPSE 32

// Commands of the tracker tool bar.
#define ID_TRK_SELECT 32771
#define ID_TRK_RECT 32772
#define ID_TRK_AREA 32773
#define ID_TRK_ROTATE_RECT 32774
#define ID_TRK_ZOOM 32775
#define ID_TRK_ZOOM_BACK 32776
#define ID_TRK_ELLIPSE 32777
#define ID_TRK_COPY_AREA 32780
#define ID_TRK_AREA_LIST 32786
#define ID_TRK_DELETE_AREA 32788
// The zoom factor menu (x2, x3, x4, x6, x8).
#define ID_TRK_ZOOM_X2 134
#define ID_TRK_ZOOM_X8 138
#define IDR_TRK_TOOLBAR 10010
#define IDR_TRK_ZOOM_MENU 10010
#define IDB_TRK_TOOLBAR 10010

// Cursors and texts of the trackers.
#define IDC_TRK_CROSS 10000
#define IDC_TRK_ZOOM 10003
#define IDC_TRK_DRAW 10004
#define IDC_TRK_ROTATE 10005
#define IDS_TRK_MANY_FILL_POINTS 10000
