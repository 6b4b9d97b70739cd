// Resources of delayfit: the main dialog, the About box, the interval dialog, the string table and the icon
// (drawn by icons/make_icon.py).
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "interaction/dialogs/ATimeIntervalPresent.h"
#include "res/resource.h"

namespace {

namespace r = plat::res;
using TI = ATimeIntervalPresent;

// The 16-bit form of the Win32 IDC_STATIC, -1. Labels and group boxes share it and cannot be told
// apart by ID, so a control that code has to find needs an ID of its own, as IDC_CLOSINGS_LABEL
// has.
constexpr UINT kStatic = 0xFFFF;
// CBS_DROPDOWNLIST allows a choice from the list but no typed text. The height given to such a
// combo box includes the dropped list, which is why the items below use 60 to 120 units where the
// closed field is far lower.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// For labels that show a value, such as a path or an FFT size. SS_NOPREFIX matters for paths:
// without it a static control takes "&" as a mnemonic mark and does not show it.
constexpr DWORD kShown = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;

// Works on a copy of the definition and returns it. The control stays in the dialog's item list
// with its ID and is only marked as not visible.
r::DialogItemDef Hidden(r::DialogItemDef d) {
  d.noVisible = true;
  return d;
}

// Positions are in dialog units as x, y, width, height, and the order of the items is also the tab
// order. The file rows stand 15 units apart from y = 8 to 68; the group boxes then span 84 to 194,
// 197 to 259 and 262 to 286 within the dialog's height of 296, so a new row means moving
// everything below it. The three hidden check boxes lie on the places of "Initial phase", "Fr.
// rate" and "Fr. delay", so only one set can be shown at a time. Items with WS_DISABLED start
// greyed until code enables them.
const r::DialogItemDef kMainItems[] = {
    r::LText("Input ZID-File: ", kStatic, 7, 8, 84, 12, SS_CENTERIMAGE),
    r::LText("", IDC_INPUT, 92, 8, 226, 12, kShown),
    r::PushButton("Browse...", IDC_INPUT_BROWSE, 322, 7, 38, 14),
    r::PushButton("Info...", IDC_INFO, 362, 7, 38, 14),
    r::CheckBox("Output UVF-File: ", IDC_WRITE_OUTPUT, 7, 23, 84, 12),
    r::EditText(IDC_OUTPUT, 92, 23, 226, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", IDC_OUTPUT_BROWSE, 322, 22, 38, 14),
    r::CheckBox("Output gain ZID-file: ", IDC_WRITE_GAIN, 7, 38, 84, 12),
    r::EditText(IDC_GAIN, 92, 38, 226, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", IDC_GAIN_BROWSE, 322, 37, 38, 14),
    r::CheckBox("Model ZID-File: ", IDC_USE_MODEL, 7, 53, 84, 12),
    r::LText("", IDC_MODEL_PATH, 92, 53, 226, 12, kShown),
    r::PushButton("Browse...", IDC_MODEL_BROWSE, 322, 52, 38, 14),
    r::CheckBox("Save calculate model into ZID-File", IDC_SAVE_MODEL, 7, 68, 130, 12),
    r::EditText(IDC_SAVE_MODEL_PATH, 140, 68, 178, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", IDC_SAVE_MODEL_BROWSE, 322, 67, 38, 14),

    r::GroupBox("Sources", kStatic, 7, 84, 393, 110),
    r::Control("", IDC_SOURCE_TABLE, "STATIC", SS_LEFT, 12, 95, 140, 94),
    r::LText("Frequency setup: ", kStatic, 158, 97, 62, 10),
    r::ComboBox(IDC_SETUPS, 222, 95, 80, 80, kList),
    r::LText("Time interval: ", kStatic, 158, 113, 62, 10),
    r::LText("", IDC_INTERVAL, 222, 111, 174, 12, kShown),
    r::PushButton("Set...", IDC_SET_TIME, 222, 126, 50, 14),
    r::PushButton("Step to all", IDC_STEP_TO_ALL, 276, 126, 50, 14),
    r::LText("Model of: ", kStatic, 158, 146, 62, 10),
    r::ComboBox(IDC_MODEL_ITEMS, 222, 144, 90, 80, kList),
    r::LText("Model type: ", kStatic, 158, 162, 62, 10),
    r::ComboBox(IDC_MODEL_TYPE, 222, 160, 90, 60, kList),
    r::PushButton("View...", IDC_VIEW_MAP, 358, 159, 38, 14),
    r::LText("", IDC_MAP_PATH, 158, 177, 196, 12, kShown),
    r::PushButton("Browse...", IDC_MAP_BROWSE, 358, 176, 38, 14),

    r::GroupBox("Fringe search", kStatic, 7, 197, 393, 62),
    r::LText("Time size: ", kStatic, 12, 210, 48, 10),
    r::ComboBox(IDC_TIME_SIZE, 62, 208, 40, 120, kList),
    r::LText("x", kStatic, 106, 210, 8, 10),
    r::ComboBox(IDC_TIME_OVERSAMPLING, 114, 208, 30, 100, kList),
    r::LText("", IDC_TIME_FFT, 150, 208, 36, 12, kShown),
    r::LText("Freq. size: ", kStatic, 12, 226, 48, 10),
    r::LText("", IDC_FREQ_SIZE, 62, 224, 40, 12, kShown),
    r::LText("x", kStatic, 106, 226, 8, 10),
    r::ComboBox(IDC_FREQ_OVERSAMPLING, 114, 224, 30, 100, kList),
    r::LText("", IDC_FREQ_FFT, 150, 224, 36, 12, kShown),
    r::CheckBox("Global fringe-fitting", IDC_GLOBAL, 196, 208, 90, 10, WS_DISABLED),
    r::LText("Max closings: ", IDC_CLOSINGS_LABEL, 290, 210, 50, 10),
    r::ComboBox(IDC_MAX_CLOSINGS, 342, 208, 30, 120, kList),
    r::LText("Reference telescope: ", kStatic, 196, 226, 76, 10),
    r::ComboBox(IDC_REFERENCE, 274, 224, 98, 120, kList),
    r::CheckBox("Fringe search", IDC_STAGE_SEARCH, 12, 242, 64, 10, WS_DISABLED),
    r::CheckBox("Fringe fitting", IDC_STAGE_FITTING, 80, 242, 64, 10, WS_DISABLED),

    r::GroupBox("Apply parameters", kStatic, 7, 262, 230, 24),
    r::CheckBox("Initial phase", IDC_APPLY_PHASE, 12, 272, 60, 10, WS_DISABLED),
    r::CheckBox("Fr. rate", IDC_APPLY_RATE, 80, 272, 46, 10, WS_DISABLED),
    r::CheckBox("Fr. delay", IDC_APPLY_DELAY, 132, 272, 50, 10, WS_DISABLED),
    Hidden(r::CheckBox("Fringe Acc.", IDC_FRINGE_ACC, 12, 272, 50, 10)),
    Hidden(r::CheckBox("Mixed Drv.", IDC_MIXED_DRV, 80, 272, 50, 10)),
    Hidden(r::CheckBox("Delay Acc.", IDC_DELAY_ACC, 132, 272, 50, 10)),
    r::PushButton("Run...", IDC_RUN, 296, 270, 50, 14),
    r::PushButton("Close", IDCANCEL, 350, 270, 50, 14),
};

// The OK button ends at 163 of 170 units across and 55 of 62 down, which leaves a margin of 7 on
// both sides; a longer version text has room up to x = 159.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Delayfit Version 1.0", kStatic, 40, 20, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// The control IDs belong to ATimeIntervalPresent, so this layout has to offer the controls under
// the IDs of that class. WS_GROUP on "HH:MM:SS.S" opens the radio group and the next one, on
// IDC_TSI, closes it, so the two formats exclude each other. The read-only fields under
// "Information" and the editable ones under "Parameters" share the columns 12, 66 and 120, and a
// column moved in one box should move in the other.
const r::DialogItemDef kTimeItems[] = {
    r::GroupBox("Format", kStatic, 7, 2, 165, 26),
    r::RadioButton("HH:MM:SS.S", TI::IDC_HMS, 14, 13, 64, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("In second", TI::IDC_SECONDS, 90, 13, 64, 10),
    r::GroupBox("Information", kStatic, 7, 30, 165, 36),
    r::LText("Start time", kStatic, 12, 40, 52, 8),
    r::LText("Stop time", kStatic, 66, 40, 52, 8),
    r::LText("Time interval", kStatic, 120, 40, 48, 8),
    r::EditText(TI::IDC_TSI, 12, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY | WS_GROUP),
    r::EditText(TI::IDC_TEI, 66, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY),
    r::EditText(TI::IDC_TDI, 120, 49, 48, 12, ES_AUTOHSCROLL | ES_READONLY),
    r::GroupBox("Parameters", kStatic, 7, 68, 165, 36),
    r::LText("Start time", kStatic, 12, 78, 52, 8),
    r::LText("Stop time", kStatic, 66, 78, 52, 8),
    r::LText("Time interval", kStatic, 120, 78, 48, 8),
    r::EditText(TI::IDC_TS, 12, 87, 52, 12),
    r::EditText(TI::IDC_TE, 66, 87, 52, 12),
    r::EditText(TI::IDC_TD, 120, 87, 48, 12),
    r::DialogItemDef{"BUTTON", "Every point", TI::IDC_EVERY_POINT, 7, 108, 55, 10, 0x0003u | WS_TABSTOP, 0, true},
    r::PushButton("Set Intervals...", TI::IDC_SET_INTERVALS, 66, 106, 60, 14),
    r::PushButton("Default", TI::IDC_DEFAULT, 130, 106, 42, 14),
    r::DefPushButton("OK", IDOK, 179, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 179, 24, 50, 14),
};

// "Progress": the step, the reading bar, the stage, source and setup bars, the reference and the time read.
const r::DialogItemDef kWorkItems[] = {
    r::LText("", IDC_WORK_STATUS, 7, 6, 246, 10, SS_NOPREFIX),
    r::Control("", IDC_WORK_READ, "msctls_progress32", PBS_SMOOTH, 7, 18, 246, 12),
    r::Control("", IDC_WORK_STAGE, "msctls_progress32", PBS_SMOOTH, 7, 34, 72, 11),
    r::Control("", IDC_WORK_SOURCE, "msctls_progress32", PBS_SMOOTH, 83, 34, 100, 11),
    r::Control("", IDC_WORK_FREQ, "msctls_progress32", PBS_SMOOTH, 187, 34, 66, 11),
    r::LText("Ref. telescope: ", kStatic, 7, 51, 56, 10),
    r::LText("", IDC_WORK_REFERENCE, 63, 49, 30, 12, SS_CENTERIMAGE | SS_NOPREFIX),
    r::LText("", IDC_WORK_TIME, 99, 51, 154, 10, SS_NOPREFIX),
    r::PushButton("Cancel", IDCANCEL, 105, 66, 50, 14),
};

// Each entry joins an ID, a caption, a size and styles with one of the item tables above, and the
// size has to enclose the items: in "Progress" the Cancel button ends at 80 of 86 units. That
// dialog has no WS_SYSMENU and so no close box in its caption, which leaves its Cancel button as
// the visible way out. WS_EX_APPWINDOW gives the main dialog a taskbar button of its own.
const r::DialogDef kDialogs[] = {
    {IDD_WORK_DIALOG, "Progress", 0, 0, 260, 86, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kWorkItems},
    {IDD_DELAYFIT_DIALOG, "Delayfit_RL", 0, 0, 407, 296,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Sans Serif", 8,
     WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About Delayfit", 0, 0, 170, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kAboutItems},
    {IDD_TIME_DIALOG, "Set time parameters", 0, 0, 236, 122, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kTimeItems},
};

// In a menu the ampersand makes A the mnemonic key and is not drawn itself.
const r::StringDef kStrings[] = {{IDS_ABOUTBOX, "&About Delayfit..."}};

// A fringe: a bright peak on a dark delay-rate plane.
const char* const kIcon[] = {
    "...eeeeeeeeeeeeeeeeeeeeeeeeee...",
    "..eeeeeeeeeeeeeeeeeeeeeeeeeeee..",
    ".ebbbbbbbbbbbbbbbbbbbbbbbbbbbbe.",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbyybbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbyybbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbyyyybbbbbbbbbbbee",
    "eebbbbbbbbbbbbbyyyybbbbbbbbbbbee",
    "eebbbbbbbbbbbbbyyyybbbbbbbbbbbee",
    "eebbbbbbbbbbbbyyyyyybbbbbbbbbbee",
    "eebbbbbbbbbbbbyyyyyybbbbbbbbbbee",
    "eebbbbbbbbbbbyyyyyyyybbbbbbbbbee",
    "eebbbbbbbbbbbyyyyyyyybbbbbbbbbee",
    "eebbbbbbbbbbyyyyyyyyyybbbbbbbbee",
    "eebbbbbbbbbyyyyyyyyyyyybbbbbbbee",
    "eebbbbbbbbyyyyyyyyyyyyyybbbbbbee",
    "eebbbbbbryyyyyyyyyyyyyyyyrbbbbee",
    "eebbbbbrryyyyyyyyyyyyyyyyrrbbbee",
    "eebbbrrrrrryyyyyyyyyyyyrrrrrrbee",
    "eebrrrrrrrrrrrrrrrrrrrrrrrrrrbee",
    "eebwwwwwwwwwwwwwwwwwwwwwwwwwwbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbwbbbbbbbbbbbbbbbbwbbbbbee",
    "eebbbbbwbbbbbbbbbbbbbbbbwbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    ".ebbbbbbbbbbbbbbbbbbbbbbbbbbbbe.",
    "..eeeeeeeeeeeeeeeeeeeeeeeeeeee..",
    "...eeeeeeeeeeeeeeeeeeeeeeeeee...",
};
// One colour for each letter of the drawing: 'b' is the dark plane, 'y' the peak, 'r' its foot,
// 'w' the line and ticks below and 'e' the frame. The dot of the corners has no entry. A new
// letter in the drawing needs its own entry here.
const r::PixelLegend kIconLegend[] = {{'b', RGB(16, 24, 60)},
                                      {'e', RGB(60, 90, 170)},
                                      {'y', RGB(250, 210, 60)},
                                      {'r', RGB(220, 80, 30)},
                                      {'w', RGB(245, 245, 245)}};
// Ties the drawing to its legend under IDR_MAINFRAME; the two belong together, since the rows hold
// letters and no colours.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables above have internal linkage, so this line is what makes them available outside the
// file. A new dialog, string or icon needs only an entry in its table, while a new kind of table
// has to be named here as well. The designated members must stay in the order in which their
// struct declares them, as C++ requires.
PLAT_RESOURCES(delayfit, plat::res::ModuleKind::Program, {.strings = kStrings, .icons = kIcons, .dialogs = kDialogs})
