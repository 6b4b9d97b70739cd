// Resource ids of skyimport.
#pragma once

#define IDR_MAINFRAME 128  // icon
#define IDD_SKYIMPORT_DIALOG 102

#define IDC_INPUT_FILE 1002
#define IDC_OUTPUT_FILE 1003
#define IDC_MESSAGES 1006
#define IDC_PROGRESS 1007
#define IDC_CONVERT 3
#define IDC_BROWSE_BUTTON 10001
