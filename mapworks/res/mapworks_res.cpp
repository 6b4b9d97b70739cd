// Resources of mapworks: the import sheet's pages, tables' menus and dialogs, the frequency averaging dialogs,
// the import's strings and the icons of the registered file types. Loading the library registers them and
// sets up the signal kit's dispatch.
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>
#include <platsig/dft.h>

#include "import/AChAvrgDlg.h"
#include "import/AFITSsheet.h"
#include "import/AFTimeDialogs.h"
#include "import/ImportIds.h"
#include "import/ImportTexts.h"
#include "interaction/tables/AMarkTable.h"
#include "res/DialogStyles.h"

namespace {

namespace res = plat::res;
using res::CheckBox;
using res::ComboBox;
using res::DefPushButton;
using res::EditText;
using res::GroupBox;
using res::LText;
using res::PushButton;

using namespace mapworks_res;

// ---------------------------------------------------------------- the import sheet
using P1 = AFITSPage1;
// Positions and sizes are dialog units, and Tab follows the order of the items, so a moved line
// changes keyboard order too. Labels share kStatic because no code needs to tell them apart; a
// field that is filled later has its own id. The Weights label and combo box are written out in
// full with width 0, so the template gives them no room: the (u, v, w) box ends at 172 + 100 =
// 272, just before their x of 276. A drop-down's height of 60 includes its opened list, not just
// the closed box.
const res::DialogItemDef kPage1[] = {
    LText("", P1::IDC_SOURCES, 7, 7, 110, 190),
    GroupBox("Source", kStatic, 124, 3, 200, 64),
    LText("Right ascension: ", kStatic, 130, 16, 60, 8),
    LText("", P1::IDC_RA, 190, 14, 60, 11, kValue),
    LText("Declination: ", kStatic, 130, 29, 60, 8),
    LText("", P1::IDC_DEC, 190, 27, 60, 11, kValue),
    LText("Records: ", kStatic, 130, 42, 60, 8),
    LText("", P1::IDC_RECORDS, 190, 40, 60, 11, kValue),
    LText("Time table: ", kStatic, 130, 55, 60, 8),
    LText("", P1::IDC_ENTRIES, 190, 53, 60, 11, kValue),
    PushButton("Sample...", P1::IDC_SAMPLE, 256, 12, 64, 13),
    PushButton("Frequencies...", P1::IDC_FREQUENCIES, 256, 27, 64, 13),
    CheckBox("Time sampling", P1::IDC_TIME_SAMPLING, 256, 42, 67, 10),
    PushButton("Set...", P1::IDC_SET, 256, 53, 64, 13),
    GroupBox("File", kStatic, 124, 69, 200, 50),
    LText("Data type: ", kStatic, 130, 81, 38, 8),
    LText("", P1::IDC_DATA_TYPE, 170, 79, 60, 11, kValue),
    LText("Date: ", kStatic, 130, 94, 38, 8),
    LText("", P1::IDC_DATE, 170, 92, 60, 11, kValue),
    LText("Instrument: ", kStatic, 236, 81, 40, 8),
    LText("", P1::IDC_INSTRUMENT, 276, 79, 44, 11, kValue),
    LText("Observer: ", kStatic, 236, 94, 40, 8),
    LText("", P1::IDC_OBSERVER, 276, 92, 44, 11, kValue),
    LText("IFs: ", kStatic, 130, 107, 38, 8),
    LText("", P1::IDC_IFS, 170, 105, 20, 11, kValue),
    LText("Channels: ", kStatic, 194, 107, 36, 8),
    LText("", P1::IDC_CHANNELS, 230, 105, 24, 11, kValue),
    LText("Epoch: ", kStatic, 258, 107, 26, 8),
    LText("", P1::IDC_EPOCH, 286, 105, 34, 11, kValue),
    GroupBox("Conversion", kStatic, 124, 121, 200, 76),
    LText("(u, v, w): ", kStatic, 130, 134, 40, 8),
    ComboBox(P1::IDC_UVW, 172, 132, 100, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    res::DialogItemDef{"STATIC", "Weights: ", P1::IDC_WEIGHTS_LABEL, 276, 134, 0, 8, SS_LEFT, 0, true},
    res::DialogItemDef{"COMBOBOX", "", P1::IDC_WEIGHTS, 276, 132, 0, 60, CBS_DROPDOWNLIST | WS_VSCROLL, 0, true},
    CheckBox("Don't convert flagged records", P1::IDC_SKIP_FLAGGED, 130, 148, 150, 10),
    CheckBox("Averaging", P1::IDC_AVERAGING, 130, 162, 50, 10),
    LText("Number of channels", kStatic, 184, 163, 70, 8),
    EditText(P1::IDC_GROUP, 256, 160, 34, 12, ES_AUTOHSCROLL | ES_NUMBER),
    CheckBox("Time leveling", P1::IDC_LEVELING, 130, 177, 60, 10),
    CheckBox("Split sources", P1::IDC_SPLIT, 200, 177, 60, 10),
    LText("ZID file: ", kStatic, 7, 207, 32, 8),
    EditText(P1::IDC_OUTPUT, 40, 205, 180, 13),
    PushButton("Browse...", P1::IDC_BROWSE, 224, 205, 48, 13),
    PushButton("As source", P1::IDC_AS_SOURCE, 276, 205, 48, 13),
};
// Two equal columns, 7 to 162 and 169 to 324, with a gap of 7 units between them; widening one
// list means moving or narrowing the other.
const res::DialogItemDef kPage2[] = {
    LText("Telescopes", kStatic, 7, 5, 100, 8),
    res::ListBox(AFITSPage2::IDC_TELESCOPES, 7, 15, 155, 200, WS_VSCROLL | WS_TABSTOP),
    LText("Stokes", kStatic, 169, 5, 100, 8),
    res::ListBox(AFITSPage2::IDC_STOKES, 169, 15, 155, 200, WS_VSCROLL | WS_TABSTOP),
};
// IDC_TEXT and IDC_ROWS have the same rectangle on purpose of layout: they are two views for one
// place, so they cover each other if both are visible. Change the two rectangles together.
const res::DialogItemDef kPage3[] = {
    LText("", AFITSPage3::IDC_HDUS, 7, 7, 80, 195),
    CheckBox("As data", AFITSPage3::IDC_AS_DATA, 7, 207, 60, 10),
    LText("", AFITSPage3::IDC_TEXT, 94, 7, 230, 210),
    LText("", AFITSPage3::IDC_ROWS, 94, 7, 230, 210),
};
// The parameters (y 7 to 41) sit above the values (y 46 to 217), and both end at x 324, level with
// the right edge of the other pages' contents.
const res::DialogItemDef kPage4[] = {
    LText("", AFITSPage4::IDC_GROUPS, 7, 7, 62, 210),
    LText("", AFITSPage4::IDC_PARAMS, 76, 7, 248, 34),
    LText("", AFITSPage4::IDC_VALUES, 76, 46, 248, 171),
};

// ---------------------------------------------------------------- the import's small dialogs
const res::DialogItemDef kFreqItems[] = {
    LText("", AFFreqDlg::IDC_TABLE, 7, 7, 220, 150),
    DefPushButton("Close", IDCANCEL, 177, 162, 50, 14),
};
// Expands to eight items separated by commas, with none at the end, so it can fill a braced array
// by itself. The captions come first, then the edit ids in the same order; swapping two ids would
// put a number under the wrong label. Rows are 16 units apart (y 7, 23, 39), with each label 2
// units lower to line up with the text in its box. ES_NUMBER lets only digits be typed, so neither
// a sign nor a decimal point can be keyed in.
#define THREE_NUMBERS(first, second, third, a, b, c)                                \
  LText(first, kStatic, 7, 9, 62, 8), EditText(a, 72, 7, 60, 12, ES_AUTOHSCROLL | ES_NUMBER), \
      LText(second, kStatic, 7, 25, 62, 8), EditText(b, 72, 23, 60, 12, ES_AUTOHSCROLL | ES_NUMBER), \
      LText(third, kStatic, 7, 41, 62, 8), EditText(c, 72, 39, 60, 12, ES_AUTOHSCROLL | ES_NUMBER), \
      DefPushButton("OK", IDOK, 140, 7, 50, 14), PushButton("Cancel", IDCANCEL, 140, 24, 50, 14)
// The last box ends at y 39 + 12 = 51 and the buttons at x 140 + 50 = 190; a margin of 7 gives the
// 197 x 58 entered for this dialog in kDialogs.
const res::DialogItemDef kSampleItems[] = {
    THREE_NUMBERS("First sample: ", "Last sample:", "Step: ", AFSample::IDC_FIRST, AFSample::IDC_LAST,
                  AFSample::IDC_STEP)};
// Same layout as the sample dialog but with the ids of AFTimeStepDlg, so a change to the macro's
// geometry needs the sizes of both dialogs adjusted in kDialogs.
const res::DialogItemDef kStepItems[] = {
    THREE_NUMBERS("Start number: ", "End number: ", "Step: ", AFTimeStepDlg::IDC_START, AFTimeStepDlg::IDC_END,
                  AFTimeStepDlg::IDC_STEP)};
#undef THREE_NUMBERS
// The template offers OK but no Cancel button. The button's right edge, 257 + 50 = 307, matches
// that of the table area.
const res::DialogItemDef kTimeSelItems[] = {
    LText("", AFTimeSelDlg::IDC_TABLE, 7, 7, 300, 170),
    DefPushButton("OK", IDOK, 257, 182, 50, 14),
};

// ---------------------------------------------------------------- frequency averaging
using A = AChAvrgDlg;
// The channel row and the IF row use the same columns, 18 units apart, so each total, group size
// and check box lines up with its counterpart. Their labels have ids of their own, unlike plain
// kStatic captions, which lets code address them. The two combo boxes carry no entries here; those
// have to be added once the dialog exists.
const res::DialogItemDef kAverageItems[] = {
    LText(" Channels ", A::IDC_CH_LABEL, 7, 9, 40, 8),
    LText("", A::IDC_CHANNELS, 48, 7, 30, 11, kValue),
    LText(" Channels in group ", A::IDC_CH_GROUP_LABEL, 84, 9, 70, 8),
    EditText(A::IDC_CH_GROUP, 156, 7, 40, 12, ES_AUTOHSCROLL | ES_NUMBER),
    CheckBox("Channel average", A::IDC_CH_AVERAGE, 206, 8, 74, 10),
    LText("IFs ", A::IDC_IFS_LABEL, 7, 27, 40, 8),
    LText("", A::IDC_IFS, 48, 25, 30, 11, kValue),
    LText("IFs in group ", A::IDC_IF_GROUP_LABEL, 84, 27, 70, 8),
    EditText(A::IDC_IF_GROUP, 156, 25, 40, 12, ES_AUTOHSCROLL | ES_NUMBER),
    CheckBox("IF average", A::IDC_IF_AVERAGE, 206, 26, 74, 10),
    LText("Justify frequency to: ", A::IDC_JUSTIFY_LABEL, 7, 47, 76, 8),
    ComboBox(A::IDC_JUSTIFY, 84, 45, 60, 40, CBS_DROPDOWNLIST | WS_TABSTOP),
    LText("Averaging", kStatic, 154, 47, 40, 8),
    ComboBox(A::IDC_MODE, 196, 45, 84, 40, CBS_DROPDOWNLIST | WS_TABSTOP),
    LText("Output ZID file", kStatic, 7, 65, 80, 8),
    EditText(A::IDC_OUTPUT, 7, 75, 250, 13),
    PushButton("...", A::IDC_BROWSE, 260, 75, 20, 13),
    DefPushButton("OK", IDOK, 176, 97, 50, 14),
    PushButton("Cancel", IDCANCEL, 230, 97, 50, 14),
};
// The text's box ends at y 5 + 12 = 17, exactly where the bar starts, and SS_CENTERIMAGE centres
// the line vertically within it. Cancel is the single button, so the template has no OK command.
const res::DialogItemDef kAverageProgressItems[] = {
    LText("", AAverageProgressDlg::IDC_TEXT, 7, 5, 238, 12, SS_CENTERIMAGE),
    res::Control("", AAverageProgressDlg::IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH, 7, 17, 238, 12),
    PushButton("Cancel", IDCANCEL, 195, 31, 50, 14),
};

// Each row joins an id and caption to a size, a style and an item array. Sizes are not derived
// from the items: they are the outermost edges plus a margin, so they must follow any layout
// change. For the averaging dialog, Cancel ends at 230 + 50 = 280 and 97 + 14 = 111, giving 287 x
// 118. The four sheet pages keep one common size, 330 x 225.
const res::DialogDef kDialogs[] = {
    {IDD_AF_PAGE1, "Source(s)", 0, 0, 330, 225, kPageStyle, kPage1},
    {IDD_AF_PAGE2, "Telescopes/Stokes", 0, 0, 330, 225, kPageStyle, kPage2},
    {IDD_AF_PAGE3, "Extended tables", 0, 0, 330, 225, kPageStyle, kPage3},
    {IDD_AF_PAGE4, "Data", 0, 0, 330, 225, kPageStyle, kPage4},
    {IDD_AF_FREQS, "Frequencys", 0, 0, 234, 183, kDialogStyle, kFreqItems},
    {IDD_AF_SAMPLE, "SAMPLE", 0, 0, 197, 58, kDialogStyle, kSampleItems},
    {IDD_AF_TIMESEL, "Select times", 0, 0, 314, 203, kDialogStyle, kTimeSelItems},
    {IDD_AF_TIMESTEP, "Set stepping", 0, 0, 197, 58, kDialogStyle, kStepItems},
    {IDD_CH_AVERAGE, "Frequency averaging", 0, 0, 287, 118, kDialogStyle, kAverageItems},
    {IDD_AVERAGE_PROGRESS, "Progress", 0, 0, 252, 52, kDialogStyle, kAverageProgressItems},
};

// ---------------------------------------------------------------- menus of the tables
using res::MenuItemDef;
// Menus are flat lists: the items after an MF_POPUP entry belong to it until one carries MF_END,
// which closes that level. The outer entry has MF_END as well, being the sole item of the top
// level.
const MenuItemDef kHeaderMenu[] = {
    {MF_POPUP | MF_END, 0, "Headers"},
    {MF_STRING, ID_MARK_ALL, "Mark all  headers"},
    {MF_STRING | MF_END, ID_UNMARK_ALL, "Unmark all headers"},
};
// Uses the same command ids as the header menu, so only the window receiving the command tells
// whether headers or sources are meant.
const MenuItemDef kSourceMenu[] = {
    {MF_POPUP | MF_END, 0, "Sources"},
    {MF_STRING, ID_MARK_ALL, "Mark all  sources"},
    {MF_STRING | MF_END, ID_UNMARK_ALL, "Unmark all sources"},
};
// The nested popup has no MF_END because "Print..." still follows on its level. "Current cell"
// ends the nested level, then "Print..." ends the outer one. Dropping the flag from "Current cell"
// would pull "Print..." into the submenu.
const MenuItemDef kExtMenu[] = {
    {MF_POPUP | MF_END, 0, "Table"},
    {MF_POPUP, 0, "Copy to clipboard as text"},
    {MF_STRING | MF_END, ID_AF_COPY_CELL, "Current cell"},
    {MF_STRING | MF_END, ID_AF_PRINT, "Print..."},
};
// Separators have id 0 and no text. An item appended at the end must take over MF_END from the
// last line, or it falls outside the popup.
const MenuItemDef kTimeMenu[] = {
    {MF_POPUP | MF_END, 0, "Times"},
    {MF_STRING, ID_MARK_SELECTED, "Mark selected item"},
    {MF_STRING, ID_UNMARK_SELECTED, "Unmark selected item"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_MARK_ALL, "Mark all items"},
    {MF_STRING, ID_UNMARK_ALL, "Unmark all items"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AF_MARK_STEP, "Mark with fixed step..."},
    {MF_STRING | MF_END, ID_AF_UNMARK_STEP, "Unmark with fixed step..."},
};
// Ties each menu id to its item list; a new menu array has no effect until it gets a row here.
const res::MenuDef kMenus[] = {{IDR_AF_HEADER_MENU, kHeaderMenu},
                               {IDR_AF_SRC_MENU, kSourceMenu},
                               {IDR_AF_EXT_MENU, kExtMenu},
                               {IDR_AF_TIME_MENU, kTimeMenu}};

// The texts are constants from ImportTexts.h, so wording is changed there and this table only
// assigns the ids.
const res::StringDef kStrings[] = {
    {IDS_AF_NO_SOURCE, importtext::kNoSource},   {IDS_AF_RESORT, importtext::kResort},
    {IDS_AF_INVALID, importtext::kInvalid},      {IDS_AF_SAVE_EMPTY, importtext::kSaveEmpty},
    {IDS_AF_SMALL_UV, importtext::kSmallUV},     {IDS_AF_START_END, importtext::kStartEnd},
    {IDS_AF_STEP_RANGE, importtext::kStepRange},
};

// ---------------------------------------------------------------- icons of the file types, 16 x 16
#define FILE_ICON(m1, m2, m3)                                                                              \
  "..XXXXXXXXX.....", "..X.......XX....", "..X.......X.X...", "..X.......XXXX..", "..X..........X..",       \
      "..X" m1 "X..", "..X" m2 "X..", "..X" m3 "X..", "..X..........X..", "..X..........X..", "..X..........X..", \
      "..X..........X..", "..X..........X..", "..X..........X..", "..XXXXXXXXXXXX..", "................"
// Each mark must be exactly 10 characters: with "..X" before and "X.." after, a row comes to 3 +
// 10 + 3 = 16 pixels. The marks fill rows 6 to 8 of the 16.
const char* const kIconFits[] = {FILE_ICON(".bbb..bbb.", ".b.....b..", ".bb....b..")};
const char* const kIconUvf[] = {FILE_ICON(".b.b.b.b..", ".b.b.b.b..", "..b...b...")};
const char* const kIconZid[] = {FILE_ICON(".rrr.r.rr.", "..r..r.r.r", ".rrr.r.rr.")};
#undef FILE_ICON
// One legend serves the three icons. A new letter in a drawing needs an entry here; '.' has none,
// so no colour is assigned to it.
const res::PixelLegend kIconLegend[] = {{'X', RGB(0, 0, 0)}, {'b', RGB(0, 0, 160)}, {'r', RGB(160, 0, 0)}};
const res::ImageDef kIcons[] = {{IDI_AF_FILE1, kIconFits, kIconLegend, {}, {0, 0}, -1},
                                {IDI_AF_FILE2, kIconUvf, kIconLegend, {}, {0, 0}, -1},
                                {IDI_AF_FILE3, kIconZid, kIconLegend, {}, {0, 0}, -1}};

// The variable exists so that the call runs during static initialization. Within this source file
// it comes before later dynamic initializers, but the order relative to other source files is not
// fixed, so their static initializers must not rely on it.
const int kDispatch = plat::sig::initDispatch();

}  // namespace

// Designated initializers have to keep the order in which the members are declared, so a new kind
// of table cannot be inserted at just any place.
PLAT_RESOURCES(mapworks, plat::res::ModuleKind::Library,
               {.strings = kStrings, .menus = kMenus, .icons = kIcons, .dialogs = kDialogs})
