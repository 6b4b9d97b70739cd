// Resource and command numbers of the time-editing sheet, its dialogs, the time table and the telescope
// matrices.
#pragma once

// Dialogs.
#define IDD_TIME_PAGE1 107
#define IDD_TIME_PAGE2 108
#define IDD_TIME_PAGE3 109
#define IDD_TIME_APPROX 146
#define IDD_TIME_OFFSET 201

// Controls of the pages and dialogs.
#define IDC_TE_START 1003
#define IDC_TE_STOP 1005
#define IDC_TE_INTERVAL 1006
#define IDC_TE_PARAMETERS 1010
#define IDC_TE_TABLE 1010
#define IDC_TE_DATA_START 1012
#define IDC_TE_DATA_STOP 1013
#define IDC_TE_NATIVE 1014
#define IDC_TE_FORMAT_HMS 1015
#define IDC_TE_FORMAT_SEC 1016
#define IDC_TE_PART 1017
#define IDC_TE_APPROXIMATION 1018
#define IDC_TE_POLARISATION 1019
#define IDC_TE_LEVELING 1045
#define IDC_TE_VALUE 1003
#define IDC_TE_KIND 1015

// Menus.
#define IDR_TLSC_TLSC_MENU 143
#define IDR_BFLR_MENU 148

// Commands of the telescope-pair table.
#define ID_TT_MARK_SEL_BASE 32775
#define ID_TT_UNMARK_SEL_BASE 32776
#define ID_TT_MARK_ALL_BASE 32778
#define ID_TT_UNMARK_ALL_BASE 32779
#define ID_TT_MARK_TLSC 32790
#define ID_TT_UNMARK_TLSC 32791

// Commands of the telescope-by-telescope cell table.
#define ID_BFLR_SET_VALID 32775
#define ID_BFLR_SET_INVALID 32776

// The point table and the table editor.
#define IDD_POINT_TABLE 156
#define IDD_POINT_TABLE_APPROX 161
#define IDD_TABLE_EDIT 147
#define IDR_POINT_TABLE_MENU 156
#define IDB_POINT_FLAGS 196
#define IDC_TE_PRINT 1026
#define IDC_TE_TIMES 1021
#define ID_PT_FLAG_SEL 32796
#define ID_PT_FLAG_TOTAL_SEL 193
#define ID_PT_UNFLAG_SEL 32795
#define ID_PT_UNFLAG_TOTAL_SEL 195
#define ID_PT_FLAG_ALL 20000
#define ID_PT_FLAG_TOTAL_ALL 20001
#define ID_PT_UNFLAG_ALL 20002
#define ID_PT_UNFLAG_TOTAL_ALL 20003
#define ID_PT_APPROX_SEL 32800
#define ID_PT_APPROX_ALL 32801
