// Resource and command numbers of skymap's map windows.
#pragma once

// Context menus: every picture window, the map windows, the frequency-time windows.
#define IDR_AI_WND_MENU 198
#define IDR_AI_MAPWND_MENU 199
#define IDR_AI_FQTIME_MENU 200

// Commands of the context menus.
#define ID_AI_RECTANGLE 199
#define ID_AI_ZOOM 201
#define ID_AI_UNZOOM 202
#define ID_AI_CUT 203
#define ID_AI_STATISTICS 211
#define ID_AI_FIDELITY 214
#define ID_AI_TABLE 32500
#define ID_AI_CANCEL 32501
#define ID_AI_PROJECTIVE 32648
#define ID_AI_INTO_FITS 32833
#define ID_AI_PARAMETERS 32850
#define ID_AI_SCALE_TO_REGION 32853
#define ID_AI_CROSS_SECTIONS 32879
#define ID_AI_ALL_WINDOW_SIZE 192
#define ID_AI_COPY_CLIPBOARD 10104
#define ID_AI_COPY_BMP 10105
#define ID_AI_INVERT_COLOR 10106
#define ID_AI_PLAY_COLORS 10107

// The menus of the colour-with-contour selection table and their commands.
#define IDR_AI_GRAPH_TYPE_MENU 179
#define IDR_AI_COLOR_KIND_MENU 180
#define ID_AI_ITEM_COLOR 32858
#define ID_AI_ITEM_CONTOUR 32859
#define ID_AI_ITEM_COLOR_MAP 32860
#define ID_AI_ITEM_GREY_MAP 32861
#define ID_AI_WORK_COLOR_FIRST 2001  // .. 2010

// Dialogs and their controls.
#define IDD_AI_MAP_TABLE 171
#define IDD_AI_PROJECTION 193
#define IDD_AI_CROSS_SECTION 195
#define IDD_AI_GRAPH_VIEW 210
#define IDD_AI_FIDELITY 215
#define IDC_AI_TABLE_PLACE 1011
#define IDC_AI_TABLE_PRINT 1014
#define IDC_AI_GRAPH_PLACE 1049
#define IDC_AI_FIDELITY_TEXT 1042

// Strings of the map windows.
#define IDS_AI_RA 10004
#define IDS_AI_DEC 10003
#define IDS_AI_PHASE_UNIT 15006
