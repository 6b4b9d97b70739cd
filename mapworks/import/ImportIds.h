// Resource and command numbers of the UV-FITS import and the frequency averaging.
#pragma once

// Dialog templates.
#define IDD_AF_PAGE1 11000
#define IDD_AF_PAGE2 11001
#define IDD_AF_PAGE3 11002
#define IDD_AF_PAGE4 11003
#define IDD_AF_FREQS 11004
#define IDD_AF_SAMPLE 11005
#define IDD_AF_TIMESEL 11006
#define IDD_AF_TIMESTEP 11007
#define IDD_CH_AVERAGE 11040
#define IDD_AVERAGE_PROGRESS 11041

// Menus of the tables.
#define IDR_AF_HEADER_MENU 11000
#define IDR_AF_SRC_MENU 11001
#define IDR_AF_EXT_MENU 11002
#define IDR_AF_TIME_MENU 11003

// Strings.
#define IDS_AF_NO_SOURCE 11000
#define IDS_AF_RESORT 11001
#define IDS_AF_INVALID 11002
#define IDS_AF_SAVE_EMPTY 11003
#define IDS_AF_SMALL_UV 11004
#define IDS_AF_START_END 11010
#define IDS_AF_STEP_RANGE 11011

// Icons of the registered file types (groups 2, 3 and 4 of the library).
#define IDI_AF_FILE1 11022
#define IDI_AF_FILE2 11023
#define IDI_AF_FILE3 11024

// Commands of the table menus.
#define ID_AF_COPY_CELL 11060
#define ID_AF_PRINT 11061
#define ID_AF_MARK_STEP 11062
#define ID_AF_UNMARK_STEP 11063
