// Resource and command numbers of the map windows.
#pragma once

// Context menus of the axis windows and of the colour-map windows.
#define IDR_FK_WND_MENU 12000
#define IDR_FK_MAPWND_MENU 12001

// Commands.
#define ID_FK_RECTANGLE 12000
#define ID_FK_CUT 12001
#define ID_FK_TABLE 12003
#define ID_FK_STATISTICS 12004
#define ID_FK_ZOOM 12005
#define ID_FK_UNZOOM 12006
#define ID_FK_CANCEL 12007
#define ID_FK_CROSS_SECTIONS 12008
#define ID_FK_PROJECTIVE 12009
// The drawing kit's axis-window commands, and those the programs handle.
#define ID_FK_COPY_CLIPBOARD 10104
#define ID_FK_COPY_BMP 10105
#define ID_FK_INVERT_COLOR 10106
#define ID_FK_PLAY_COLORS 10107
#define ID_FK_INTO_FITS 32833
#define ID_FK_PARAMETERS 32850
#define ID_FK_SCALE_TO_REGION 32853
#define ID_FK_ALL_WINDOW_SIZE 192

// Dialogs and their controls.
#define IDD_FK_CROSS_SECTION 12010
#define IDD_FK_PROJECTION 12011
#define IDD_FK_STATISTICS 12012
#define IDD_FK_TABLE 12014
#define IDC_FK_EDIT 1000
#define IDC_FK_PLACE 1004
#define IDC_FK_CHECK 1005
#define IDC_FK_PRINT 1011
#define IDC_FK_PRJ_ANGLE 1043
#define IDC_FK_PRJ_KIND 1065

// The drawing kit's cursors of zooming and of drawing a rectangle.
#define IDC_FK_ZOOM_CURSOR 10003
#define IDC_FK_RECT_CURSOR 10004
