// Resource ids of joiner.
#pragma once

// Numbers the dialogs, controls, icon and menu command for the resource tables, dialog code and
// tests alike.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_JOINER_DIALOG 102
#define IDR_MAINFRAME 128  // icon
// The low four bits stay zero because Windows uses them itself in WM_SYSCOMMAND.
#define IDM_ABOUTBOX 0x0010

#define IDC_INPUTS 1000
#define IDC_ADD 1001
#define IDC_DELETE 1002
#define IDC_OUTPUT 1003
#define IDC_BROWSE 1004
#define IDC_PROGRESS 1005
#define IDC_STORE 1007
#define IDC_ABOUT_ICON 1010
