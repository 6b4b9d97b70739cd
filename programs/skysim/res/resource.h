// Resource numbers of skysim: frame, pages, dialogs, menus, tool bars, pictures and strings.
#pragma once

// Frame, tool bars, icon.
#define IDR_MAINFRAME 128
// Resources are found by type and number together, so 128 can be the frame's icon, menu and title
// string and also this tool bar. A number must be unique only within its type.
#define IDR_TOOLBAR_OBS 128
#define IDR_TOOLBAR_MODEL 129
#define IDR_TOOLBAR_OTHER 153
#define IDB_TASK_IMAGES 130
#define IDB_TLSC_IMAGES 131

// Menus of the tasks and the context menus of the tables.
#define IDR_MENU_OBS 132
#define IDR_MENU_MODEL 133
#define IDR_MENU_OTHER 139
#define IDR_MENU_FREQ_ID 134
#define IDR_MENU_FREQ 135
#define IDR_MENU_TIME 136
#define IDR_MENU_TLSC 138
#define IDR_MENU_ERRORS 141
#define IDR_MENU_SIMAP 137
#define IDR_MENU_COMPS 140

// Dialog templates.
#define IDD_FREQ 129
#define IDD_PAGE1 130
// 131 is also IDB_TLSC_IMAGES, a picture, which does not clash with a dialog.
#define IDD_PAGE2 131
#define IDD_NUM_IFS 132
#define IDD_NUM_CHANNELS 133
#define IDD_OFS_IF 134
#define IDD_CH_WIDTH 135
#define IDD_REF_FREQ 136
#define IDD_TIME_STEP 137
#define IDD_OBS_DATE 139
#define IDD_UV_PLANE 140
#define IDD_SELECT_SOURCE 141
#define IDD_MODEL_VIEW 142
#define IDD_FOV 143
#define IDD_ORBITAL_PAR 144
#define IDD_SIMAP 145
#define IDD_SPECTRAL_INDEX 146
#define IDD_SELECT_TLSC 147
#define IDD_EDIT_TLSC 148
#define IDD_PAGE3 149
#define IDD_SET_VALUE 150
#define IDD_UVW_TABLE 157
// AMPage4::IDD repeats this number; change both together.
#define IDD_PAGE4 158

// Strings.
#define IDS_TASK_FIRST 199  // row r shows string 199 + r
// Row 1 gives 199 + 1 = 200 and row 4 gives 203, so the four task strings must stay consecutive.
#define IDS_TASK1 200
#define IDS_TASK2 201
#define IDS_TASK3 202
#define IDS_TASK4 203
#define IDS_FEW_TLSC 300
#define IDS_NO_INTERVALS 301
#define IDS_BAD_FREQ_ID 302
#define IDS_START_AFTER_STOP 303
#define IDS_FEW_UV_POINTS 304
#define IDS_NO_PRODUCTS 306
// Parameter k, counted from 0, has string 500 + k; for example 503 is the diameter label "D [m]:
// ".
#define IDS_GROUND_PAR1 500  // 500 to 507
// The same scheme with base 510: 511 is the eccentricity.
#define IDS_ORBIT_PAR1 510   // 510 to 517
#define IDS_TLSC_EXISTS 520
#define IDS_NO_TLSC_MARKED 521
#define IDS_NO_COMPONENTS 250
#define IDS_BAD_LARGE_AXIS 252
#define IDS_BAD_AXIS_RATIO 253
#define IDS_BAD_DISTANCE 254
#define IDS_MANY_SOURCES 305
#define IDS_CANT_OPEN_INPUT 600
#define IDS_NO_ERROR_KIND 601

// Commands.
#define ID_OBS_NEW 32771
// Several command numbers are also string numbers, under which skysim_res.cpp keeps the command's
// prompt and tip.
#define ID_OBS_OPEN 32772
#define ID_OBS_SAVE_AS 32775
#define ID_OBS_SAVE 32776
// The menus of the time table and of the telescope table share this command and the next.
#define ID_ROW_INSERT 32777
#define ID_ROW_DELETE 32778
#define ID_APP_QUIT 32779
#define ID_MODEL_NEW 32780
#define ID_MODEL_OPEN 32781
#define ID_MODEL_SAVE 32782
#define ID_MODEL_SAVE_AS 32783
#define ID_SI_LOAD 32784
#define ID_SI_SAVE 32785
#define ID_SI_SET 32786
#define ID_SI_INIT 32787
#define ID_CREATE_EMPTY 32788
#define ID_SET_SELECTED_VALUE 32789
#define ID_FQID_INSERT 32790
#define ID_FQID_ADD 32791
#define ID_FQID_DELETE 32792
#define ID_IF_ADD 32793
#define ID_IF_DELETE 32794
#define ID_IF_OFFSET 32795
#define ID_IF_STEP 32796
#define ID_CH_ADD 32797
#define ID_CH_DELETE 32798
#define ID_CH_WIDTH 32799
#define ID_AUTO_ARRANGE 32800

// Controls shared by several templates.
#define IDC_EDIT1000 1000
// Control numbers are unique only within one template: 1000 is this edit field, but also
// IDC_UV_TABLE, IDC_SRC_NAME and IDC_TE_NAME elsewhere.
#define IDC_PLACE1021 1021
#define IDC_UV_POINTS 1022
#define IDC_UV_TABLE 1000
#define IDC_UV_PRINT 1001

// The page of the VLBI configuration.
#define IDC_SRC_NAME 1000
#define IDC_STOKES 1001
#define IDC_TIMES 1004
#define IDC_RA 1005
#define IDC_SRC_LIST 1007
#define IDC_DEC 1008
#define IDC_USE_ORBFILE 1011
#define IDC_ORBFILE_BROWSE 1012
#define IDC_TLSC_ADD 1013
#define IDC_TLSC_DELETE 1014
#define IDC_FREQ_SET 1015
#define IDC_ZID_BROWSE 1016
#define IDC_STEP_SET 1017
#define IDC_PRODUCT_KIND 1018
#define IDC_CREATE 1019
#define IDC_DATE_SET 1020
#define IDC_EPOCH 1021
#define IDC_REF_FREQ 1022
#define IDC_IFS 1023
#define IDC_CHANNELS 1024
#define IDC_FREQ_IDS 1025
#define IDC_STEP 1026
#define IDC_ORB_PAR 1027
#define IDC_ORBFILE 1030
#define IDC_ZID_PATH 1031
#define IDC_DATE 1032
#define IDC_TLSCS 1033

// The frequency dialog.
#define IDC_FQ_IFS_SET 1000
#define IDC_FQ_CH_SET 1007
#define IDC_FQ_OFS_SET 1010
#define IDC_FQ_WIDTH_SET 1012
#define IDC_FQ_REF_SET 1013
#define IDC_FQ_LOAD 1014
#define IDC_FQ_REF 1021
#define IDC_FQ_IFS 1022
#define IDC_FQ_CHANNELS 1023
#define IDC_FQ_CUR_IF 1024
#define IDC_FQ_OFFSET 1025
#define IDC_FQ_WIDTH 1026
#define IDC_FQ_IDTABLE 1030
#define IDC_FQ_TABLE 1031
// Belongs to the template IDD_REF_FREQ, not to IDD_FREQ.
#define IDC_REF_COMBO 1005

// The catalogue dialogs.
#define IDC_SEL_ADD 1000
#define IDC_SEL_EDIT 1007
#define IDC_SEL_DELETE 1010
#define IDC_SEL_SEARCH 1034
#define IDC_TE_NAME 1000
#define IDC_TE_ID 1001
#define IDC_TE_KIND 1005
// The first of eight parameter fields, which run 1002 to 1004 and then 1006 to 1010, because 1005
// is IDC_TE_KIND.
#define IDC_TE_PAR1 1002
// The eight parameter labels have no gap: 1023 to 1030.
#define IDC_TE_LABEL1 1023
// Used in IDD_OBS_DATE; in the telescope dialog 1006 is the fourth parameter field.
#define IDC_DATE_EDIT 1006
