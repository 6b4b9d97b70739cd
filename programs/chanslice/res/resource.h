// Resource ids of chanslice.
#pragma once

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_CHANSLICE_DIALOG 102
#define IDR_MAINFRAME 128  // icon
#define IDM_ABOUTBOX 0x0010
#define IDC_ABOUT_ICON 1100

// Controls of IDD_CHANSLICE_DIALOG. The dialog test finds them by these numbers, so each must stay
// unique within the dialog.
#define IDC_OUTPUT 1000
#define IDC_INFO 1001
#define IDC_BROWSE 1002
#define IDC_BAND_SIZE 1003
#define IDC_INPUT 1004
#define IDC_MAX_CHANNELS 1005
#define IDC_IF_TABLE 1006
#define IDC_PROGRESS 1007
