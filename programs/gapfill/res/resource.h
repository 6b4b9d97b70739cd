// Resource ids of gapfill.
#pragma once

#define IDD_GAPFILL_DIALOG 102
#define IDR_MAINFRAME 128  // icon
#define IDD_INGRAPH 129

// Controls of the main dialog.
#define IDC_RUN 1001
#define IDC_STATUS 1002
#define IDC_BAR_BASELINES 1004
#define IDC_BAR_RESORT 1005
#define IDC_INPUT 1006
#define IDC_INPUT_BROWSE 1007
#define IDC_Q 1008
#define IDC_OUTPUT 1009
#define IDC_OUTPUT_BROWSE 1010
#define IDC_AMIN 1011
#define IDC_ITERS 1012
#define IDC_EXTRA 1013
#define IDC_GRAPH 1014
#define IDC_L0 1015
#define IDC_AMPPHASE 1016
#define IDC_DT 1017

// Controls of the graph dialog.
#define IDC_GRAPH_RE 1002
#define IDC_GRAPH_PRINT 1003
#define IDC_GRAPH_IM 1004
