// Resources of the exports: "Enter history" with its icon and "Convert to IDI-File".
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "export/AUVXtoIDIDlg.h"
#include "export/CExporterDlg.h"

namespace {

using namespace plat::res;

// The 16 bit form of -1, shared by the labels here; they cannot be looked up individually.
constexpr UINT kStatic = 0xFFFF;
// A local constant, so a different style set here affects the two export dialogs alone.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

using E = CExporterDlg;
// ES_WANTRETURN lets Enter start a new line in the history; without it Enter would press the
// default button, Convert.
const DialogItemDef kExporterItems[] = {
    LText("History", kStatic, 7, 6, 60, 8),
    EditText(E::IDC_HISTORY, 7, 16, 290, 84, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL),
    CheckBox("Save SU and NX tables in FITS file", E::IDC_SAVE_SUNX, 7, 106, 160, 10),
    LText("Output FITS file: ", kStatic, 7, 125, 62, 8),
    EditText(E::IDC_OUTPUT, 70, 123, 173, 13),
    PushButton("Browse...", E::IDC_BROWSE, 247, 123, 50, 13),
    DefPushButton("Convert", IDOK, 193, 145, 50, 14),
    PushButton("Cancel", IDCANCEL, 247, 145, 50, 14),
};

using I = AUVXtoIDIDlg;
// The progress bar is a bare DialogItemDef, so its members go by position, with the window class
// before the text, unlike in Control. The button reads Close but sends IDCANCEL, as Esc does.
const DialogItemDef kToIdiItems[] = {
    LText("Output IDI-FITS file: ", kStatic, 7, 9, 72, 8),
    EditText(I::IDC_OUTPUT, 80, 7, 163, 13),
    PushButton("Browse...", I::IDC_BROWSE, 247, 7, 50, 13),
    DialogItemDef{PROGRESS_CLASS, "", I::IDC_PROGRESS, 7, 27, 290, 12, PBS_SMOOTH, 0, true},
    DefPushButton("Convert", IDOK, 193, 45, 50, 14),
    PushButton("Close", IDCANCEL, 247, 45, 50, 14),
};

// Each height is the bottom of the button row plus a margin of 7: 145 + 14 + 7 = 166 and 45 + 14 +
// 7 = 66.
const DialogDef kDialogs[] = {
    {E::IDD, "Enter history", 0, 0, 304, 166, kDialogStyle | WS_MINIMIZEBOX, kExporterItems},
    {I::IDD, "Convert to IDI-File", 0, 0, 304, 66, kDialogStyle, kToIdiItems},
};

// A page of visibilities going out through an arrow.
const char* const kExporterIcon[] = {
    "XXXXXXXXX.......",
    "XWWWWWWWXX......",
    "XWbWbWbWXWX.....",
    "XWWWWWWWXXXX....",
    "XWbWbWbWWWWX....",
    "XWWWWWWWWWWX....",
    "XWbWbWbWWWWX.r..",
    "XWWWWWWWWWWX.rr.",
    "XWbWbWrrrrrrrrrr",
    "XWWWWWrrrrrrrrrr",
    "XWbWbWbWWWWX.rr.",
    "XWWWWWWWWWWX.r..",
    "XWbWbWbWWWWX....",
    "XWWWWWWWWWWX....",
    "XXXXXXXXXXXX....",
    "................",
};
// The picture also uses '.', which has no entry and so gets no colour from this table.
const PixelLegend kIconLegend[] = {
    {'X', RGB(0, 0, 0)}, {'W', RGB(255, 255, 255)}, {'b', RGB(0, 0, 160)}, {'r', RGB(176, 0, 0)}};
const ImageDef kIcons[] = {{IDI_EXPORTER, kExporterIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables sit in an unnamed namespace, so their names may repeat in other resource sources.
PLAT_RESOURCES(mapworks_export, ModuleKind::Library, {.icons = kIcons, .dialogs = kDialogs})
