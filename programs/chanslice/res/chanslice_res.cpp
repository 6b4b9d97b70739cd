// Resources of chanslice: the main dialog, the About box, the string of its menu item and the icon.
#include <platgui/commctrl.h>
#include <platgui/resources.h>
#include <platcore/uihooks.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// The id shared by the labels, which the dialog code does not address one by one.
constexpr UINT kStatic = 0xFFFF;
// SS_NOPREFIX matters for the input path: without it an "&" in a file name would be taken as a
// shortcut mark and not shown.
constexpr DWORD kShown = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;

// The IF table's entry is a plain static that holds the place and size for ChansliceTbl, put there
// by OnInitDialog. IDCANCEL also serves as "Break" during a run. ES_NUMBER keeps anything but
// digits from being typed as the band size. The bar and the Cancel button both end at 332, 7 units
// short of the dialog's width of 339.
const r::DialogItemDef kMainItems[] = {
    r::LText("Input file: ", kStatic, 7, 9, 56, 8),
    r::LText("", IDC_INPUT, 64, 7, 220, 12, kShown),
    r::PushButton("Info...", IDC_INFO, 288, 6, 44, 14),
    r::LText("Output file: ", kStatic, 7, 26, 56, 8),
    r::EditText(IDC_OUTPUT, 64, 24, 220, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", IDC_BROWSE, 288, 23, 44, 14),
    r::LText("New band size [in chs]: ", kStatic, 7, 43, 84, 8),
    r::EditText(IDC_BAND_SIZE, 92, 41, 40, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER),
    r::LText("max.: ", kStatic, 140, 43, 22, 8),
    r::LText("", IDC_MAX_CHANNELS, 162, 41, 40, 12, kShown),
    r::Control("", IDC_IF_TABLE, "STATIC", SS_LEFT | WS_BORDER, 7, 58, 170, 110),
    r::DialogItemDef{"msctls_progress32", "", IDC_PROGRESS, 7, 174, 325, 12, PBS_SMOOTH, 0, true},
    r::DefPushButton("Execute", IDOK, 228, 192, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 282, 192, 50, 14),
};

// The SS_ICON control starts empty; CAboutDlg::OnInitDialog sends it the icon.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Chanslice Version 1.0", kStatic, 40, 20, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// WS_SYSMENU gives the main dialog the system menu to which OnInitDialog adds the About item, and
// WS_EX_APPWINDOW gives it a taskbar button.
const r::DialogDef kDialogs[] = {
    {IDD_CHANSLICE_DIALOG, "Chanslice", 0, 0, 339, 213,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Sans Serif", 8,
     WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About Chanslice", 0, 0, 170, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kAboutItems},
};

// Read when the main dialog opens; if it were empty, no About item would be added. The "&" makes A
// its shortcut key.
const r::StringDef kStrings[] = {{IDS_ABOUTBOX, "&About Chanslice..."}};

// A band with a window of channels cut out.
const char* const kIcon[] = {
    "................................", "................................", "................................",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..", "..b..........................b..", "..b.y.y.y.y.y.y.y.y.y.y.y.y..b..",
    "..b.y.y.y.y.y.y.y.y.y.y.y.y..b..", "..b.y.y.y.y.y.y.y.y.y.y.y.y..b..", "..b.y.y.y.y.y.y.y.y.y.y.y.y..b..",
    "..b..........................b..", "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..", "................................",
    "..........rrrrrrrrrrrr..........", "..........r..........r..........", "..........r..........r..........",
    "..........rrrrrrrrrrrr..........", "................................", "................................",
    "..........bbbbbbbbbbbb..........", "..........b..........b..........", "..........b.y.y.y.y..b..........",
    "..........b.y.y.y.y..b..........", "..........b.y.y.y.y..b..........", "..........b.y.y.y.y..b..........",
    "..........b..........b..........", "..........bbbbbbbbbbbb..........", "................................",
    "................................", "................................", "................................",
    "................................", "................................",
};
// Each letter drawn in the icon needs a colour here; the dot has no entry.
const r::PixelLegend kIconLegend[] = {{'b', RGB(30, 60, 140)}, {'y', RGB(250, 200, 40)}, {'r', RGB(210, 60, 40)}};
// Both dialogs load the icon by this id, the main one for its title bar and the About box for its
// picture.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

PLAT_RESOURCES(chanslice, plat::res::ModuleKind::Program, {.strings = kStrings, .icons = kIcons, .dialogs = kDialogs})
