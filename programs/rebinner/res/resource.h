// Resource ids of rebinner.
#pragma once

#define IDS_INVALID_TIME 1
#define IDS_NO_SOURCES 2
#define IDD_REBINNER_DIALOG 102
#define IDR_MAINFRAME 128  // icon
#define IDD_PROGRESS 129

// The main dialog.
#define IDC_SOURCE_TABLE 1000
#define IDC_OUTPUT_BROWSE 1002
#define IDC_OUTPUT 1003
#define IDC_FREQ_IDS 1004
#define IDC_SCALAR 1011
#define IDC_VECTOR 1012
#define IDC_FOR_ALL 1013

// The progress dialog: bars and their texts, top to bottom.
#define IDC_BAR_FILES 1005
#define IDC_BAR_SETUPS 1006
#define IDC_BAR_TIME 1007
#define IDC_TEXT_TIME 1008
#define IDC_TEXT_SETUPS 1009
#define IDC_TEXT_FILES 1010
