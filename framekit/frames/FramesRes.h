// Resource and message numbers of the frames, bars and the intersect dialog.
#pragma once

// Messages between the child frames, the main frame and the hosted windows.
#define WM_AM_ADD_MDICHILD (0x0400 + 201)     // 1225: a child frame was created; lParam the frame
#define WM_AM_DELETE_MDICHILD (0x0400 + 202)  // 1226: a child frame goes; lParam the frame
#define WM_AM_MINIMIZE_RESTORE (0x0400 + 203) // 1227: wParam 1 restored, 0 minimized
#define WM_AM_REDRAW_CHILDS (0x0400 + 210)    // 1234: wParam the erase flag

// The Window menu's "Close all window".
#define ID_WINDOW_CLOSE_ALL 57654

// The region bar.
#define IDD_SELRECT_BAR 12000
#define ID_SELRECT_BAR 32850
#define IDC_SELRECT_X1 1026
#define IDC_SELRECT_X2 1027
#define IDC_SELRECT_Y1 1028
#define IDC_SELRECT_Y2 1029
#define IDC_SELRECT_Z1 1030
#define IDC_SELRECT_Z2 1031
#define IDC_SELRECT_X1_INFO 1032
#define IDC_SELRECT_Y1_INFO 1033
#define IDC_SELRECT_X2_INFO 1034
#define IDC_SELRECT_Y2_INFO 1035
#define IDC_SELRECT_Z1_INFO 1036
#define IDC_SELRECT_Z2_INFO 1037

// The tool bar's background pictures.
#define IDB_TOOLBAR_BK_HORZ 12102
#define IDB_TOOLBAR_BK_VERT 12103

// The intersect dialog and the context menu of its list.
#define IDD_INTERSECT 12013
#define IDR_INTERSECT_MENU 12002
#define IDC_INTERSECT_LIST 1063
#define IDC_INTERSECT_QUANT 1064
#define IDC_INTERSECT_XMIN 1067
#define IDC_INTERSECT_XMAX 1068
#define IDC_INTERSECT_YMIN 1069
#define IDC_INTERSECT_YMAX 1070
#define IDC_INTERSECT_ZMIN 1071
#define IDC_INTERSECT_ZMAX 1072
#define IDC_INTERSECT_USEX 1073
#define IDC_INTERSECT_USEY 1074
#define IDC_INTERSECT_USEZ 1075
#define IDC_INTERSECT_UNITEDZ 1076
#define IDC_INTERSECT_UNITEDY 1077
#define IDC_INTERSECT_UNITEDX 1078
#define ID_INTERSECT_MARK_ALL 117
#define ID_INTERSECT_UNMARK_ALL 118
