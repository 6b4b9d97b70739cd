// Resources of the ZID viewer: the sheet's three pages, the baseline list, the (u, v, w) recomputation and the
// values' menu. The import's table menu (11002) serves the viewer's other grids.
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "tables/ATableWnd.h"
#include "viewer/AUBLDlg.h"
#include "viewer/AUVXCalcUVWDlg.h"
#include "viewer/AUVXPage1.h"
#include "viewer/AUVXPage2.h"
#include "viewer/AUVXPage3.h"
#include "viewer/ViewerIds.h"
#include "res/DialogStyles.h"

namespace {

using namespace plat::res;

using namespace mapworks_res;
constexpr DWORD kList = WS_VSCROLL | WS_TABSTOP;

using P1 = AUVXPage1;
// Right ascension and declination are read-only edits rather than statics, so their text can be
// selected and copied. Data unit, instrument and observer lack ES_READONLY and accept typing. The
// lists and the last button all end at y 218, for example 146 + 72, leaving 7 units of the page's
// 225.
const DialogItemDef kPage1[] = {
    LText("", P1::IDC_SOURCES, 7, 7, 110, 124),
    LText("Telescopes", kStatic, 7, 136, 100, 8),
    ListBox(P1::IDC_TELESCOPES, 7, 146, 110, 72, kList),
    GroupBox("Source", kStatic, 124, 3, 259, 57),
    LText("Right ascension: ", kStatic, 130, 16, 62, 8),
    EditText(P1::IDC_RA, 194, 14, 90, 12, ES_AUTOHSCROLL | ES_READONLY),
    LText("Declination: ", kStatic, 130, 30, 62, 8),
    EditText(P1::IDC_DEC, 194, 28, 90, 12, ES_AUTOHSCROLL | ES_READONLY),
    LText("Number records: ", kStatic, 130, 44, 62, 8),
    LText("", P1::IDC_RECORDS, 194, 42, 90, 11, kValue),
    PushButton("Baselines...", P1::IDC_BASELINES, 319, 13, 58, 14),
    PushButton("Frequencies...", P1::IDC_FREQUENCIES, 319, 29, 58, 14),
    GroupBox("File", kStatic, 124, 62, 259, 110),
    LText("Observation date: ", kStatic, 130, 76, 62, 8),
    LText("", P1::IDC_DATE, 194, 74, 183, 11, kValue),
    LText("EPOCH: ", kStatic, 130, 90, 62, 8),
    LText("", P1::IDC_EPOCH, 194, 88, 60, 11, kValue),
    LText("Channels: ", kStatic, 270, 90, 40, 8),
    LText("", P1::IDC_CHANNELS, 317, 88, 60, 11, kValue),
    LText("Solution interval: ", kStatic, 130, 104, 62, 8),
    LText("", P1::IDC_INTERVAL, 194, 102, 60, 11, kValue),
    LText("Data unit: ", kStatic, 130, 120, 62, 8),
    EditText(P1::IDC_UNIT, 194, 118, 60, 12),
    LText("Instrument: ", kStatic, 130, 136, 62, 8),
    EditText(P1::IDC_INSTRUMENT, 194, 134, 90, 12),
    LText("Observer: ", kStatic, 130, 152, 62, 8),
    EditText(P1::IDC_OBSERVER, 194, 150, 90, 12),
    LText("Stokes", kStatic, 124, 176, 60, 8),
    ListBox(P1::IDC_STOKES, 124, 186, 110, 32, kList),
    PushButton("Calculate U, V, W", P1::IDC_CALC_UVW, 283, 204, 100, 14),
};

using P2 = AUVXPage2;
// The cells end at y 141 and the keywords start at 146; both areas end at x 383, the page's 390
// less a margin of 7.
const DialogItemDef kPage2[] = {
    LText("Tables", kStatic, 7, 5, 60, 8),
    ListBox(P2::IDC_TABLES, 7, 15, 60, 203, kList),
    LText("", P2::IDC_CELLS, 72, 7, 311, 134),
    LText("", P2::IDC_KEYWORDS, 72, 146, 311, 72),
};

using P3 = AUVXPage3;
// WS_GROUP on the first radio button opens the group and WS_GROUP on the source combo box closes
// it, so the two buttons exclude each other and nothing further joins them. An item put between
// them and the combo box would become part of that group.
const DialogItemDef kPage3[] = {
    RadioButton("All records", P3::IDC_ALL, 7, 5, 80, 10, WS_GROUP | WS_TABSTOP),
    RadioButton("Only for one source", P3::IDC_ONE_SOURCE, 7, 17, 80, 10),
    ComboBox(P3::IDC_SOURCE, 90, 15, 100, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP),
    LText("Data as: ", kStatic, 259, 17, 30, 8),
    ComboBox(P3::IDC_DATA_AS, 291, 15, 92, 40, CBS_DROPDOWNLIST | WS_VSCROLL),
    LText("", P3::IDC_HEADER, 7, 32, 376, 24),
    LText("", P3::IDC_RECORDS, 7, 60, 50, 158),
    LText("", P3::IDC_VALUES, 62, 60, 321, 158),
};

// Close sends IDCANCEL, so it takes the dialog's cancel path. It is centred: 27 + 50 / 2 = 52,
// half the width of 104.
const DialogItemDef kBaselineItems[] = {
    LText("", AUBLDlg::IDC_TABLE, 7, 7, 90, 150),
    DefPushButton("Close", IDCANCEL, 27, 162, 50, 14),
};

// "Break" is IDCANCEL under another caption, so interrupting the calculation arrives as the
// dialog's ordinary cancel command.
const DialogItemDef kCalcItems[] = {
    LText("", AUVXCalcUVWDlg::IDC_TEXT, 7, 5, 200, 10, SS_CENTERIMAGE),
    Control("", AUVXCalcUVWDlg::IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 17, 200, 12),
    PushButton("Break", IDCANCEL, 157, 33, 50, 14),
};

// The three pages share one size, 390 x 225; the import sheet's pages are equally high but 60
// units narrower.
const DialogDef kDialogs[] = {
    {IDD_UV_PAGE1, "Source(s)", 0, 0, 390, 225, kPageStyle, kPage1},
    {IDD_UV_PAGE2, "Extended tables", 0, 0, 390, 225, kPageStyle, kPage2},
    {IDD_UV_PAGE3, "Data", 0, 0, 390, 225, kPageStyle, kPage3},
    {IDD_UV_BASELINES, "Baselines", 0, 0, 104, 183, kDialogStyle, kBaselineItems},
    {IDD_UV_CALC_UVW, "Calculate... ", 0, 0, 214, 52, kDialogStyle, kCalcItems},
};

// Both popups carry MF_END, since each is the last item of its own level. The two commands then
// form the innermost level, closed by "Selected cell". An item added beside the copy submenu would
// have to follow "Selected cell" and take MF_END over from the submenu's line.
const MenuItemDef kValuesMenu[] = {
    {MF_POPUP | MF_END, 0, "Values"},
    {MF_POPUP | MF_END, 0, "Copy to clipboard as text"},
    {MF_STRING, ID_TABLE_COPY_CLBR_ALL, "All cells"},
    {MF_STRING | MF_END, ID_TABLE_COPY_CLBR_SEL, "Selected cell"},
};
const MenuDef kMenus[] = {{IDR_UV_VIS_MENU, kValuesMenu}};

}  // namespace

// Strings and icons are left out and so keep their defaults. The module name differs from the
// import's, which keeps the two registrations apart.
PLAT_RESOURCES(mapworks_viewer, ModuleKind::Library, {.menus = kMenus, .dialogs = kDialogs})
