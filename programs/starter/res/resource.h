// Resource ids of starter.
#pragma once

#define IDR_MAINFRAME 128  // icon
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_STARTER_DIALOG 102
#define IDM_ABOUTBOX 0x0010  // system menu command

// The buttons' icons are resources 1 to 8, in the order of the members.
#define IDC_IMAGER 1011
#define IDC_EDITOR 1012
#define IDC_SELFCAL 1013
#define IDC_MODEL 1014
#define IDC_CORRSCOPE 1015
#define IDC_TABLEPEEK 1016
#define IDC_IMPORTER 1017
#define IDC_EXPORTER 1018
#define IDC_ABOUT_ICON 1019
