// Resource numbers of skymap's visibility views.
#pragma once

// Dialogs and their controls.
#define IDD_AI_BLFQ 142
#define IDD_AI_UVPLANE_TABLE 143
#define IDD_AI_UVPLANE_TABLE_NOVALUE 144
#define IDD_AI_UVWT_TABLE 175
// Control numbers need to differ only within one dialog: 1011 is also the large text field of the
// table dialogs.
#define IDC_AI_BLFQ_FREQS 1009
#define IDC_AI_BLFQ_BASELINES 1011
#define IDC_AI_BLFQ_DEFAULT 1012
#define IDC_AI_BLFQ_STOKES 1015
#define IDC_AI_BLFQ_SNR 1016
#define IDC_AI_BLFQ_START 1042
#define IDC_AI_BLFQ_STOP 1043
#define IDC_AI_BLFQ_SHOW 1065
#define IDC_AI_BLFQ_UNIT 1066

// Strings.
#define IDS_AI_NO_MARK_FREQUENCIES 109
// The texts of this and the following numbers stand in the string table of uv_res.cpp.
#define IDS_AI_VIS_HEADER 15005
#define IDS_AI_RADIUS 15007
#define IDS_AI_TIME_LABEL 15008
#define IDS_AI_TIME 15009
