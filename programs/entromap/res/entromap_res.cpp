// Resources of entromap: the main dialog and the program icon.
#include <platgui/commctrl.h>
#include <platcore/uihooks.h>
#include <platgui/resources.h>

#include "res/resource.h"

namespace {

namespace r = plat::res;

// The id of controls that are not addressed one by one, IDC_STATIC (-1) in 16 bits. A label whose
// state or text is to change needs an id of its own, as IDC_CONST_LABEL has.
constexpr UINT kStatic = 0xFFFF;

// Positions and sizes are in dialog units, and the order of the entries is the tab order. The
// right-hand controls end at 315 (265 + 50, 255 + 60, 7 + 308), which leaves a margin of 7 in the
// width of 322; the bottom row ends at 192 + 14 = 206, 7 short of the height of 213. Edit rows are
// 16 apart with their labels 2 lower. The path fields and the status line carry SS_NOPREFIX so
// that an ampersand in a file name is shown and not taken as a shortcut mark.
const r::DialogItemDef kMainItems[] = {
    r::LText("ZID-file: ", kStatic, 7, 9, 42, 8),
    r::LText("", IDC_ZID_PATH, 50, 9, 210, 8, SS_LEFTNOWORDWRAP | SS_NOPREFIX),
    r::PushButton("Browse...", IDC_BROWSE_ZID, 265, 6, 50, 14),
    r::LText("Map folder: ", kStatic, 7, 27, 42, 8),
    r::LText("", IDC_MAP_FOLDER, 50, 27, 210, 8, SS_LEFTNOWORDWRAP | SS_NOPREFIX),
    r::PushButton("Browse...", IDC_BROWSE_FOLDER, 265, 24, 50, 14),
    r::LText("Log file: ", kStatic, 7, 45, 42, 8),
    r::LText("", IDC_LOG_PATH, 50, 45, 210, 8, SS_LEFTNOWORDWRAP | SS_NOPREFIX),
    r::PushButton("Browse...", IDC_BROWSE_LOG, 265, 42, 50, 14),
    r::GroupBox("Maximum entropy", kStatic, 7, 62, 150, 90),
    r::RText("SigmaE: ", kStatic, 12, 76, 50, 8),
    r::EditText(IDC_SIGMA_E, 64, 74, 86, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::RText("MME Iter: ", kStatic, 12, 92, 50, 8),
    r::EditText(IDC_ME_ITER, 64, 90, 86, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::RText("Tau: ", kStatic, 12, 108, 50, 8),
    r::EditText(IDC_TAU, 64, 106, 86, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::RText("Const: ", IDC_CONST_LABEL, 12, 124, 50, 8, WS_DISABLED),
    r::EditText(IDC_CONST, 64, 122, 86, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER),
    r::RText("Flux: ", kStatic, 12, 140, 50, 8),
    r::EditText(IDC_FLUX, 64, 138, 40, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::LText("Jy, 0: CLEAN", kStatic, 107, 140, 46, 8),
    r::GroupBox("CLEAN", kStatic, 165, 62, 150, 90),
    r::RText("CLN iter: ", kStatic, 170, 76, 50, 8),
    r::EditText(IDC_CLEAN_ITER, 222, 74, 86, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::RText("Gain: ", kStatic, 170, 92, 50, 8),
    r::EditText(IDC_GAIN, 222, 90, 86, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Make par...", IDC_MAKE_PAR, 222, 112, 86, 14),
    r::LText("", IDC_STATUS, 7, 160, 308, 8, SS_NOPREFIX),
    r::Control("", IDC_PROGRESS, "msctls_progress32", PBS_SMOOTH, 7, 172, 308, 12),
    r::DefPushButton("Run", IDC_RUN, 7, 192, 60, 14),
    r::PushButton("Show map...", IDC_SHOW_MAP, 72, 192, 60, 14, WS_DISABLED),
    r::PushButton("Cancel", IDCANCEL, 255, 192, 60, 14),
};

// The size must grow with kMainItems, since controls beyond 322 x 213 would be cut off. DS_CENTER
// places the window, so the position 0, 0 has no effect, and WS_EX_APPWINDOW gives the dialog a
// taskbar button of its own.
const r::DialogDef kDialogs[] = {
    {IDD_ENTROMAP_DIALOG, "ENTROMAP", 0, 0, 322, 213,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Shell Dlg", 8,
     WS_EX_APPWINDOW},
};

// A bright source spreading into a smooth disk.
const char* const kIcon[] = {
    "................................",
    "................................",
    "...........bbbbbbbbbb...........",
    "........bbbbccccccccbbbb........",
    "......bbbccccccccccccccbbb......",
    ".....bbccccccddddddcccccbb......",
    "....bbcccccddddddddddcccccbb....",
    "...bbccccdddddddddddddcccccbb...",
    "...bcccdddddeeeeeeddddddcccb....",
    "..bbcccdddeeeeeeeeeeddddcccbb...",
    "..bccccddeeeeeyyyyeeeedddcccb...",
    "..bcccdddeeeyyyyyyyyeeedddccb...",
    ".bbcccddeeeyyyywwyyyyeeddcccbb..",
    ".bcccdddeeyyyywwwwyyyeedddcccb..",
    ".bcccddeeeyyywwwwwwyyyeeddcccb..",
    ".bcccddeeeyyywwwwwwyyyeeddcccb..",
    ".bcccdddeeyyyywwwwyyyeedddcccb..",
    ".bbcccddeeeyyyywwyyyyeeddcccbb..",
    "..bcccdddeeeyyyyyyyyeeedddccb...",
    "..bccccddeeeeeyyyyeeeedddcccb...",
    "..bbcccdddeeeeeeeeeeddddcccbb...",
    "...bcccdddddeeeeeeddddddcccb....",
    "...bbccccdddddddddddddcccccbb...",
    "....bbcccccddddddddddcccccbb....",
    ".....bbccccccddddddcccccbb......",
    "......bbbccccccccccccccbbb......",
    "........bbbbccccccccbbbb........",
    "...........bbbbbbbbbb...........",
    "................................",
    "................................",
    "................................",
    "................................",
};
// Gives a colour to each letter drawn in kIcon, from the dark rim 'b' to the near-white centre
// 'w'. The '.' of the surround has no entry. A new letter in the picture needs its pair here.
const r::PixelLegend kIconLegend[] = {{'b', RGB(20, 20, 90)},    {'c', RGB(40, 60, 170)}, {'d', RGB(60, 150, 200)},
                                      {'e', RGB(120, 210, 120)}, {'y', RGB(250, 220, 60)}, {'w', RGB(255, 255, 240)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables above have internal linkage, so this line is what makes them known outside. A further
// dialog or icon only needs an entry in kDialogs or kIcons.
PLAT_RESOURCES(entromap, plat::res::ModuleKind::Program, {.icons = kIcons, .dialogs = kDialogs})
