// Resource and command numbers of the ZID viewer.
#pragma once

// Dialog templates.
#define IDD_UV_PAGE1 11010
#define IDD_UV_PAGE2 11011
#define IDD_UV_PAGE3 11012
#define IDD_UV_BASELINES 11013
#define IDD_UV_CALC_UVW 11081

// Menus of the grids: the import's table menu (with "All cells" added when shown) and the values' menu.
#define IDR_UV_EXT_MENU 11002
#define IDR_UV_VIS_MENU 11004
