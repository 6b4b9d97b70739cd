// Resources of starter: the launcher dialog, its About box and system-menu text, the button icons and the program
// icon.
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// BS_OWNERDRAW makes Windows ask the button to paint itself, which leads to AMyBtn::DrawItem;
// without it the gradient face would not be drawn. The captions below remain ordinary window text,
// which AMyBtn::OnDraw reads back.
constexpr DWORD kButton = BS_OWNERDRAW | WS_TABSTOP;

// The order of the entries is also the tab order. Positions and sizes are in dialog units, and the
// width of 94 is that of the dialog, so the column fills it from side to side. Each y is written
// out: inserting or moving a button means adjusting those after it and the height of the dialog.
const r::DialogItemDef kItems[] = {
    r::Control("Qel Imager", IDC_IMAGER, "BUTTON", kButton, 0, 0, 94, 32),
    r::Control("Qel Editor", IDC_EDITOR, "BUTTON", kButton, 0, 32, 94, 32),
    r::Control("Qel Model", IDC_MODEL, "BUTTON", kButton, 0, 64, 94, 32),
    r::Control("Qel SelfCalibration", IDC_SELFCAL, "BUTTON", kButton, 0, 96, 94, 32),
    r::Control("Qel Corrscope", IDC_CORRSCOPE, "BUTTON", kButton, 0, 128, 94, 32),
    r::Control("Tablepeek", IDC_TABLEPEEK, "BUTTON", kButton, 0, 158, 94, 32),
    r::Control("FITS to ZID", IDC_IMPORTER, "BUTTON", kButton, 0, 190, 94, 32),
    r::Control("ZID to FITS", IDC_EXPORTER, "BUTTON", kButton, 0, 222, 94, 32),
};

// The label has the id 0xFFFF and cannot be looked up by a useful id; the test finds it as the
// window right after the icon, so the two entries must stay neighbours.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 14, 14, 21, 20),
    r::LText("starter, version 1.0", 0xFFFF, 42, 14, 114, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// WS_SYSMENU is needed on the launcher because its About item is appended to the system menu.
// WS_EX_TOOLWINDOW gives the narrow caption but would keep the window off the taskbar;
// WS_EX_APPWINDOW puts it back there.
const r::DialogDef kDialogs[] = {
    {IDD_STARTER_DIALOG, "Qel launcher", 0, 0, 94, 253, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kItems,
     "MS Shell Dlg", 8, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About starter", 0, 0, 170, 62,
     DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kAboutItems, "MS Shell Dlg", 8},
};

// CStarterDlg::OnInitDialog loads this text for the system menu. The & marks the letter A as the
// keyboard shortcut.
const r::StringDef kStrings[] = {
    {IDS_ABOUTBOX, "&About starter..."},
};

// 16 x 16 pictures, one per program.
const char* const kImager[] = {  // a source on the sky
    "bbbbbbbbbbbbbbbb", "bbbbbbbbbbbbbwbb", "bbwbbbbbbbbbbbbb", "bbbbbbcccccbbbbb", "bbbbbcccccccbbbb",
    "bbbbccyyyyyccbbb", "bbbbcyyrrryycbbb", "bbbbcyrrwrrycbbb", "bbbbcyyrrryycbbb", "bbbbccyyyyyccbbb",
    "bbbbbcccccccbbbb", "bbbbbbcccccbbbbb", "bwbbbbbbbbbbbbbb", "bbbbbbbbbbbbwbbb", "bbbbbbbbbbbbbbbb",
    "bbbbbbbbbbbbbbbb",
};
// As in the other pictures, each string is one row from the top and each character one pixel,
// coloured through kLegend.
const char* const kEditor[] = {  // rows of data with a pencil
    "kkkkkkkkkkkkk...", "kwwwwwwwwwwwk...", "kwkkkwkkkkkwk...", "kwwwwwwwwwwwk...", "kwkkwkkkkwwwk.yy",
    "kwwwwwwwwwwwkyyo", "kwkkkwkkkwwwyyok", "kwwwwwwwwwwyyok.", "kwkkwkkkkwyyokk.", "kwwwwwwwwyyokwk.",
    "kwkkkwkkkrrokwk.", "kwwwwwwwwrrwwwk.", "kwkkwkkkkwwwwwk.", "kwwwwwwwwwwwwwk.", "kkkkkkkkkkkkkkk.",
    "................",
};
// Case matters in the rows: G and R are lighter shades than g and r, and are looked up as letters
// of their own.
const char* const kModel[] = {  // model components: two ellipses and a point
    "................", "................", "....gggg........", "..gggggggg......", ".gggggggggg.....",
    ".ggggGGgggg.....", ".gggggggggg.....", "..gggggggg......", "....gggg....rr..", "...........rRRr.",
    ".........rrRRRRr", "..........rRRRr.", "...........rrr..", "....y...........", "...yyy..........",
    "....y...........",
};
const char* const kSelfcal[] = {  // a loop of arrows around a source
    "................", ".....oooooo.....", "...oo......oo...", "..o..........o..", ".o............o.",
    ".o.....rr.....o.", "oo....rRRr....oo", "o.....rRRr.....o", "o......rr......o", "ooo..........ooo",
    ".o............o.", "..o..........o..", "...oo......oo...", ".....oooooo.....", "................",
    "................",
};
// The only picture that uses n.
const char* const kCorrscope[] = {  // a spectrum on a screen
    "kkkkkkkkkkkkkkkk", "knnnnnnnnnnnnnnk", "knnnnnnngnnnnnnk", "knnnnnnngnnnnnnk", "knnnnnnggnnnnnnk",
    "knnnnnngnggnnnnk", "knnnnnggnnggnnnk", "knnnnngnnnnngnnk", "kngggggnnnnnngnk", "kgnnnnnnnnnnnngk",
    "knnnnnnnnnnnnnnk", "kkkkkkkkkkkkkkkk", "......kkkk......", "....kkkkkkkk....", "................",
    "................",
};
// The only picture that uses a.
const char* const kTablepeek[] = {  // a table under a magnifier
    "kkkkkkkkkkkkk...", "khhhhhhhhhhhk...", "khhhhhhhhhhhk...", "kkkkkkkkkkkkk...", "kwwkwwwkwwwwk...",
    "kkkkkkkkkkkkk...", "kwwkwwwkwwwwk...", "kkkkkkkkkkkkk...", "kwwkwwwkkkkkk...", "kkkkkkkkaaaak...",
    "kwwkwwwkawwwa...", "kkkkkkkkawwwa...", ".......kawwwa...", "........aaaaoo..", "............ooo.",
    ".............oo.",
};
const char* const kImporter[] = {  // into the data file
    "......rr........", "......rr........", "......rr........", "......rr........", "...rrrrrrrr.....",
    "....rrrrrr......", ".....rrrr.......", "......rr........", "kkkkkkkkkkkkkkk.", "kbbbbbbbbbbbbbk.",
    "kbwwwbwwwbwwwbk.", "kbbbbbbbbbbbbbk.", "kbwwwbwwwbwwwbk.", "kbbbbbbbbbbbbbk.", "kkkkkkkkkkkkkkk.",
    "................",
};
// Rows 8 to 14 repeat the file of kImporter, counting from 0; the arrow above is turned upside
// down and uses g instead of r. A change to the file belongs in both.
const char* const kExporter[] = {  // out of the data file
    "......gg........", ".....gggg.......", "....gggggg......", "...gggggggg.....", "......gg........",
    "......gg........", "......gg........", "......gg........", "kkkkkkkkkkkkkkk.", "kbbbbbbbbbbbbbk.",
    "kbwwwbwwwbwwwbk.", "kbbbbbbbbbbbbbk.", "kbwwwbwwwbwwwbk.", "kbbbbbbbbbbbbbk.", "kkkkkkkkkkkkkkk.",
    "................",
};
// Rows of one colour alternate with rows of k, down to row 14.
const char* const kLauncher[] = {  // eight programs in a column
    "..kkkkkkkkkkkk..", "..kbbbbbbbbbbk..", "..kkkkkkkkkkkk..", "..kggggggggggk..", "..kkkkkkkkkkkk..",
    "..krrrrrrrrrrk..", "..kkkkkkkkkkkk..", "..kyyyyyyyyyyk..", "..kkkkkkkkkkkk..", "..kcccccccccck..",
    "..kkkkkkkkkkkk..", "..kooooooooook..", "..kkkkkkkkkkkk..", "..khhhhhhhhhhk..", "..kkkkkkkkkkkk..",
    "................",
};
// One legend serves all the pictures, so changing a colour here changes it in each icon that uses
// the letter. The dot, which fills the area around most shapes, has no entry.
const r::PixelLegend kLegend[] = {
    {'k', RGB(0, 0, 0)},       {'w', RGB(255, 255, 255)}, {'b', RGB(20, 30, 110)},   {'c', RGB(40, 90, 200)},
    {'y', RGB(240, 220, 40)},  {'r', RGB(220, 40, 30)},   {'R', RGB(255, 150, 120)}, {'g', RGB(40, 160, 60)},
    {'G', RGB(150, 230, 150)}, {'o', RGB(230, 120, 20)},  {'n', RGB(10, 40, 20)},    {'h', RGB(150, 170, 210)},
    {'a', RGB(90, 90, 90)},
};
// The numbers 1 to 8 must follow the order of kButtonIds, since button k loads icon k + 1:
// m_buttons[2] is the Model button and gets icon 3, kModel. IDR_MAINFRAME is the icon of the
// launcher window itself. The buttons draw their pictures at 32 x 32, twice the size given here.
const r::ImageDef kIcons[] = {
    {1, kImager, kLegend, {}, {0, 0}, -1},        {2, kEditor, kLegend, {}, {0, 0}, -1},
    {3, kModel, kLegend, {}, {0, 0}, -1},         {4, kSelfcal, kLegend, {}, {0, 0}, -1},
    {5, kCorrscope, kLegend, {}, {0, 0}, -1},     {6, kTablepeek, kLegend, {}, {0, 0}, -1},
    {7, kImporter, kLegend, {}, {0, 0}, -1},      {8, kExporter, kLegend, {}, {0, 0}, -1},
    {IDR_MAINFRAME, kLauncher, kLegend, {}, {0, 0}, -1},
};

}  // namespace

// The tables above are local to this source, so they reach the program only through this line; a
// new table has no effect until it is named here.
PLAT_RESOURCES(starter, plat::res::ModuleKind::Program, {.strings = kStrings, .icons = kIcons, .dialogs = kDialogs})
