// Resources of skymap's visibility views: the parameters dialog, the table dialogs and the axis and header texts.
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "uv/UVWndIds.h"

namespace {

namespace r = plat::res;
// Shared by labels and the group box, which therefore cannot be told apart by number.
constexpr UINT kStatic = (UINT)-1;
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The order of the entries is also the tab order. The two tall empty fields carry numbers of their
// own, unlike the labels, so code can address them. The right-hand column ends at 342 + 54 = 396
// of the 404 units of width.
const r::DialogItemDef kBLFQItems[] = {
    r::LText("Baselines", kStatic, 7, 3, 120, 8),
    r::LText("", IDC_AI_BLFQ_BASELINES, 7, 13, 128, 190),
    r::LText("Frequencies", kStatic, 143, 3, 120, 8),
    r::LText("", IDC_AI_BLFQ_FREQS, 143, 13, 130, 190),
    r::LText("Stokes: ", kStatic, 282, 15, 34, 8),
    r::ComboBox(IDC_AI_BLFQ_STOKES, 318, 13, 78, 80, kList),
    r::CheckBox("SNR weight", IDC_AI_BLFQ_SNR, 282, 32, 100, 10, WS_TABSTOP),
    r::LText("Show: ", kStatic, 282, 50, 34, 8),
    r::ComboBox(IDC_AI_BLFQ_SHOW, 318, 48, 78, 120, kList),
    r::GroupBox("Time interval", kStatic, 280, 68, 118, 66),
    r::LText("Strart: ", kStatic, 286, 82, 28, 8),
    r::EditText(IDC_AI_BLFQ_START, 316, 80, 76, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::LText("Stop ", kStatic, 286, 98, 28, 8),
    r::EditText(IDC_AI_BLFQ_STOP, 316, 96, 76, 12, ES_AUTOHSCROLL | WS_TABSTOP),
    r::PushButton("Default", IDC_AI_BLFQ_DEFAULT, 316, 114, 50, 14, WS_TABSTOP),
    r::LText("UV unit: ", kStatic, 282, 144, 34, 8),
    r::ComboBox(IDC_AI_BLFQ_UNIT, 318, 142, 78, 60, kList),
    r::DefPushButton("OK", IDOK, 282, 189, 54, 14, WS_TABSTOP),
    r::PushButton("Cancel", IDCANCEL, 342, 189, 54, 14, WS_TABSTOP),
};

// The field ends at 287, the buttons run from 294 to 344, and the dialog width of 351 leaves a
// margin of 7. Widening the field means moving both buttons and the width in kDialogs by the same
// amount.
const r::DialogItemDef kUVPlaneTableItems[] = {
    r::LText("Static", 1011, 7, 7, 280, 170, WS_BORDER),
    r::DefPushButton("Close", IDOK, 294, 7, 50, 14, WS_TABSTOP),
    r::PushButton("Print...", 1014, 294, 25, 50, 14, WS_TABSTOP),
};

// The same layout with a field 60 units narrower, hence a dialog width of 291 instead of 351.
const r::DialogItemDef kUVPlaneTableNoValueItems[] = {
    r::LText("Static", 1011, 7, 7, 220, 170, WS_BORDER),
    r::DefPushButton("Close", IDOK, 234, 7, 50, 14, WS_TABSTOP),
    r::PushButton("Print...", 1014, 234, 25, 50, 14, WS_TABSTOP),
};

// Ten units wider than the plane table, which gives the width of 361.
const r::DialogItemDef kUVWTTableItems[] = {
    r::LText("Static", 1011, 7, 7, 290, 170, WS_BORDER),
    r::DefPushButton("Close", IDOK, 304, 7, 50, 14, WS_TABSTOP),
    r::PushButton("Print...", 1014, 304, 25, 50, 14, WS_TABSTOP),
};

const r::DialogDef kDialogs[] = {
    {IDD_AI_BLFQ, "Select parameters", 0, 0, 404, 210, kModal, kBLFQItems, "MS Shell Dlg"},
    {IDD_AI_UVPLANE_TABLE, "UV-Plane table", 0, 0, 351, 184, kModal, kUVPlaneTableItems, "MS Shell Dlg"},
    {IDD_AI_UVPLANE_TABLE_NOVALUE, "UV-Plane table", 0, 0, 291, 184, kModal, kUVPlaneTableNoValueItems,
     "MS Shell Dlg"},
    {IDD_AI_UVWT_TABLE, "Table", 0, 0, 361, 184, kModal, kUVWTTableItems, "MS Shell Dlg"},
};

// The header takes four string arguments in the order of its placeholders, so the frequency must
// be formatted as text before it is passed.
const r::StringDef kStrings[] = {
    {IDS_AI_VIS_HEADER, "Source: %s at %sMHz, %s\nBaselines: %s"},
    {IDS_AI_RADIUS, "Radius"},
    {IDS_AI_TIME_LABEL, "Time"},
    {IDS_AI_TIME, "Time"},
};

}  // namespace

// Dialogs and strings are found by number through this registration, so a new table must be named
// here as well.
PLAT_RESOURCES(skymap_uv, plat::res::ModuleKind::Library, {.strings = kStrings, .dialogs = kDialogs})
