// Resource ids of tablepeek.
#pragma once

#define IDR_MAINFRAME 128  // icon
#define IDD_TABLEPEEK_DIALOG 102
#define IDR_GRID_MENU 129

#define IDC_VIEW_PLACE 1001
#define IDC_HDU_LIST 1003
#define IDC_SHOW_DATA 1004
#define IDC_GRID 1100  // every grid; the header views are 1000 x (unit + 1)
