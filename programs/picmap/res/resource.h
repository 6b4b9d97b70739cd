// Resource ids of picmap.
#pragma once

#define IDR_MAINFRAME 128  // icon
#define IDD_PICMAP_DIALOG 102

// Control ids within the dialog; each number is used once, since code finds a control by it.
#define IDC_XMIN 1000
#define IDC_XMAX 1001
#define IDC_YMIN 1002
#define IDC_YMAX 1003
#define IDC_ZMIN 1004
#define IDC_ZMAX 1005
#define IDC_OUTPUT 1006
#define IDC_BROWSE 1007
#define IDC_XSIZE 1008
#define IDC_YSIZE 1009
#define IDC_UNIT 1010
#define IDC_PROGRESS 1011
