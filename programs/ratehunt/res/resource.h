// Resource ids of ratehunt.
#pragma once

#define IDD_RATEHUNT_DIALOG 102
#define IDR_MAINFRAME 128  // icon
#define IDD_RATEHUNT_GRAPH 129

// Controls of the main dialog.
#define IDC_INPUT 1000
#define IDC_BASELINE 1001
#define IDC_STEP 1002
#define IDC_SOURCE 1003
#define IDC_IF 1004
#define IDC_INFO 1005
#define IDC_RUN 1006
#define IDC_PROGRESS 1007
#define IDC_OUTPUT 1008
#define IDC_OUTPUT_BROWSE 1009
#define IDC_INPUT_BROWSE 1010
#define IDC_OVERSAMPLING 1011
#define IDC_START 1012
#define IDC_STOP 1013

// Controls of the graph dialog.
#define IDC_GRAPH 1000
#define IDC_PRODUCT 1001
