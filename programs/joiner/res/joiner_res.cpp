// Resources of joiner: the main dialog, the About box, the string table and the program icon.
#include <platgui/commctrl.h>
#include <platcore/uihooks.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// Holds the joiner's resources as constant tables that the PLAT_RESOURCES line at the end
// registers for the module. Item lists feed the dialog definitions, while the string and the icon
// are registered beside them. Controls that the dialog code or the tests look up carry an id from
// res/resource.h; captions and group frames share kStatic, the 16-bit form of -1, and so cannot be
// told apart by id.
constexpr UINT kStatic = 0xFFFF;

// Positions are in dialog units, and in a Win32 template the item order is also the tab order, so
// a moved entry changes keyboard use. Run and Close have the ids IDOK and IDCANCEL, which is how
// Enter and Esc reach them. The combo box's height of 40 includes its dropped list.
const r::DialogItemDef kMainItems[] = {
    r::GroupBox("Input ZID-files", kStatic, 7, 4, 270, 112),
    r::ListBox(IDC_INPUTS, 14, 16, 200, 94, LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER),
    r::PushButton("Add...", IDC_ADD, 220, 16, 50, 14),
    r::PushButton("Delete", IDC_DELETE, 220, 34, 50, 14),
    r::GroupBox("Output ZID-file", kStatic, 7, 120, 270, 30),
    r::EditText(IDC_OUTPUT, 14, 132, 200, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", IDC_BROWSE, 220, 131, 50, 14),
    r::RText("Store visibility as: ", kStatic, 7, 158, 80, 10),
    r::ComboBox(IDC_STORE, 90, 156, 70, 40, CBS_DROPDOWNLIST | WS_VSCROLL),
    r::Control("", IDC_PROGRESS, "msctls_progress32", PBS_SMOOTH, 7, 174, 270, 10),
    r::DefPushButton("Run", IDOK, 172, 190, 50, 14),
    r::PushButton("Close", IDCANCEL, 227, 190, 50, 14),
};

const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Joiner, Version 1.0", kStatic, 40, 20, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// Sizes follow from the items plus a margin of 7: the main dialog is 7 + 270 + 7 = 284 wide and
// 190 + 14 + 7 = 211 high, the About box 113 + 50 + 7 = 170 by 41 + 14 + 7 = 62. Enlarge them
// together with their items, or controls get cut off.
const r::DialogDef kDialogs[] = {
    {IDD_JOINER_DIALOG, "Joiner", 0, 0, 284, 211,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Shell Dlg", 8,
     WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About Joiner", 0, 0, 170, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kAboutItems},
};

const r::StringDef kStrings[] = {
    {IDS_ABOUTBOX, "&About Joiner..."},
};

// Two striped files zipped into one.
const char* const kIcon[] = {
    "................................",
    "..bbbbbbbbbb..........gggggggggg",
    "..bwwwwwwwwb..........gwwwwwwwwg",
    "..bwbbbbbbwb..........gwggggggwg",
    "..bwwwwwwwwb..........gwwwwwwwwg",
    "..bwbbbbbbwb..........gwggggggwg",
    "..bwwwwwwwwb..........gwwwwwwwwg",
    "..bwbbbbbbwb..........gwggggggwg",
    "..bwwwwwwwwb..........gwwwwwwwwg",
    "..bbbbbbbbbb..........gggggggggg",
    "......bb..................gg....",
    ".......bb................gg.....",
    "........bb..............gg......",
    ".........bb............gg.......",
    "..........bb..........gg........",
    "...........bb........gg.........",
    "......eeeeeeeeeeeeeeeeeeee......",
    "......ewwwwwwwwwwwwwwwwwwe......",
    "......ewbbbbbbbbgggggggggwe.....",
    "......ewwwwwwwwwwwwwwwwwwe......",
    "......ewggggggggbbbbbbbbwe......",
    "......ewwwwwwwwwwwwwwwwwwe......",
    "......ewbbbbbbbbgggggggggwe.....",
    "......ewwwwwwwwwwwwwwwwwwe......",
    "......ewggggggggbbbbbbbbwe......",
    "......ewwwwwwwwwwwwwwwwwwe......",
    "......ewbbbbbbbbgggggggggwe.....",
    "......ewwwwwwwwwwwwwwwwwwe......",
    "......eeeeeeeeeeeeeeeeeeee......",
    "................................",
    "................................",
    "................................",
};
// Colours for the letters drawn in kIcon; the dot has no entry.
const r::PixelLegend kIconLegend[] = {
    {'b', RGB(40, 70, 170)}, {'g', RGB(40, 160, 70)}, {'e', RGB(60, 60, 60)}, {'w', RGB(245, 245, 245)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables above have internal linkage, so a new one takes effect only when it is named here.
// Designated initializers must keep the order of the members' declaration.
PLAT_RESOURCES(joiner, plat::res::ModuleKind::Program, {.strings = kStrings, .icons = kIcons, .dialogs = kDialogs})
