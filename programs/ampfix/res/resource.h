// Resource ids of ampfix.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_AMPFIX_DIALOG 102
#define IDR_MAINFRAME 128  // icon
#define IDM_ABOUTBOX 0x0010

// The task pages, in kind order, the empty page, the calibration text editor, the work dialogs of the
// amplitude calibrations and the time-interval dialog.
#define IDD_PAGE1 129
#define IDD_PAGE2 130
#define IDD_PAGE3 131
#define IDD_PAGE4 132
#define IDD_TXT_EDIT 133
#define IDD_NOPAGE 134
#define IDD_PAGE5 135
#define IDD_PROGRESS 137
#define IDD_TXT_RUN 138
#define IDD_TBL_RUN 139
#define IDD_SRC_RUN 140
#define IDD_TIME_INTERVAL 141
#define IDD_GAIN_PROGRESS 142  // "Progress" of the ionosphere and atmosphere tasks
#define IDD_PAGE6 143
#define IDD_PAGE7 144
#define IDD_EXTGAIN_RUN 145
#define IDD_PAGE8 146
#define IDD_PAGE9 147
#define IDD_PAGE10 148
#define IDD_PAGE11 149
#define IDD_PAGE12 150
#define IDD_PAGE13 151
#define IDD_BPASS_RUN 152
#define IDD_PAGE14 153

// Controls of the main dialog.
#define IDC_OUTPUT 1000
#define IDC_BROWSE 1001
#define IDC_KIND_TABLE 1002
#define IDC_UP 1003
#define IDC_DOWN 1004
#define IDC_DELETE 1005
#define IDC_PAGES 1007
#define IDC_RUN 1008
#define IDC_INFO 1009
#define IDC_INPUT 1010
#define IDC_TASK_TABLE 1015
#define IDC_ABOUT_ICON 1020

// Every page's "Add task" button.
#define IDC_ADD_TASK 1001

// The work dialogs' status text and progress bar; the second bar of "Progress".
#define IDC_RUN_STATUS 1002
#define IDC_RUN_PROGRESS 1010
#define IDC_RUN_PROGRESS2 1011

// Strings: the kind names are 1000 + kind - 1.
#define IDS_KIND_FIRST 1000
#define IDS_AUTO 1100
#define IDS_CALIBRATE_AND_WRITE 1200
