// Resource ids of phasebin.
#pragma once

#define IDD_PHASEBIN_DIALOG 101
#define IDR_MAINFRAME 128  // icon

// Controls of the main dialog.
#define IDC_EXECUTE 1000
#define IDC_INPUT_FILE 1001
#define IDC_CAL_TYPE 1002
#define IDC_CALC_PROGRESS 1007
#define IDC_APPLY_PROGRESS 1008
#define IDC_INPUT_PATH 1013
#define IDC_PATTERN_FILE 1015
#define IDC_PATTERN_PATH 1016
#define IDC_TIME_TABLE 1023
