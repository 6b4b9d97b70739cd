// Resources of rebinner: the main dialog with the interval editor, the progress dialog, the strings and the
// icon.
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "interaction/dialogs/ATimeIntervalPresent.h"
#include "res/resource.h"

namespace {

namespace r = plat::res;
using TI = ATimeIntervalPresent;

// Id shared by the captions and group boxes, which no code looks up. As many items carry it,
// GetDlgItem cannot single one out, so an item that code must reach needs its own id.
constexpr UINT kStatic = 0xFFFF;

// Takes the item by value and returns the changed copy, so it can wrap a builder call inside a
// constant table. The control is still created with its id; it just starts invisible.
r::DialogItemDef Hidden(r::DialogItemDef d) {
  d.noVisible = true;
  return d;
}

// The order of the items is also the tab order and sets the radio groups. WS_GROUP on the first
// button of a pair opens a group that the second joins, and WS_GROUP on the first read-only field
// closes the format pair. The TI ids belong to the interval editor, so they must not collide with
// those of resource.h.
const r::DialogItemDef kMainItems[] = {
    r::GroupBox("Sources", kStatic, 7, 4, 150, 150),
    r::Control("", IDC_SOURCE_TABLE, "STATIC", SS_LEFT, 12, 15, 140, 134),
    r::LText("Freq ID", kStatic, 164, 8, 40, 8),
    r::ListBox(IDC_FREQ_IDS, 164, 18, 40, 62, WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP),
    r::GroupBox("Averaging", kStatic, 164, 84, 84, 38),
    r::RadioButton("Scalar averaging", IDC_SCALAR, 170, 95, 74, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("Vector averaging", IDC_VECTOR, 170, 108, 74, 10),

    r::GroupBox("Format", kStatic, 254, 4, 165, 26),
    r::RadioButton("HH:MM:SS.S", TI::IDC_HMS, 261, 15, 64, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("In second", TI::IDC_SECONDS, 337, 15, 64, 10),
    r::GroupBox("Information", kStatic, 254, 32, 165, 36),
    r::LText("Start time", kStatic, 259, 42, 52, 8),
    r::LText("Stop time", kStatic, 313, 42, 52, 8),
    r::LText("Time interval", kStatic, 367, 42, 48, 8),
    r::EditText(TI::IDC_TSI, 259, 51, 52, 12, ES_AUTOHSCROLL | ES_READONLY | WS_GROUP),
    r::EditText(TI::IDC_TEI, 313, 51, 52, 12, ES_AUTOHSCROLL | ES_READONLY),
    r::EditText(TI::IDC_TDI, 367, 51, 48, 12, ES_AUTOHSCROLL | ES_READONLY),
    r::GroupBox("Parameters", kStatic, 254, 70, 165, 36),
    r::LText("Start time", kStatic, 259, 80, 52, 8),
    r::LText("Stop time", kStatic, 313, 80, 52, 8),
    r::LText("Time interval", kStatic, 367, 80, 48, 8),
    r::EditText(TI::IDC_TS, 259, 89, 52, 12),
    r::EditText(TI::IDC_TE, 313, 89, 52, 12),
    r::EditText(TI::IDC_TD, 367, 89, 48, 12),
    Hidden(r::DialogItemDef{"BUTTON", "Any time", TI::IDC_EVERY_POINT, 254, 110, 55, 10, 0x0003u | WS_TABSTOP, 0, true}),
    r::PushButton("Set Intervals...", TI::IDC_SET_INTERVALS, 313, 108, 60, 14),
    Hidden(r::PushButton("Default", TI::IDC_DEFAULT, 377, 108, 42, 14)),
    Hidden(r::PushButton("For All...", IDC_FOR_ALL, 164, 126, 60, 14)),

    r::LText("Output file:", kStatic, 7, 163, 44, 8),
    r::EditText(IDC_OUTPUT, 52, 161, 344, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("...", IDC_OUTPUT_BROWSE, 400, 160, 19, 14),
    r::DefPushButton("OK", IDOK, 313, 180, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 369, 180, 50, 14),
};

// Three rows 25 units apart, each bar 10 units below its text: 7 and 17, 32 and 42, 57 and 67. The
// texts start empty, as RebinnerProgress::text fills them by control id while the work runs.
const r::DialogItemDef kProgressItems[] = {
    r::LText("", IDC_TEXT_TIME, 7, 7, 226, 8),
    r::Control("", IDC_BAR_TIME, "msctls_progress32", PBS_SMOOTH, 7, 17, 226, 10),
    r::LText("", IDC_TEXT_SETUPS, 7, 32, 226, 8),
    r::Control("", IDC_BAR_SETUPS, "msctls_progress32", PBS_SMOOTH, 7, 42, 226, 10),
    r::LText("", IDC_TEXT_FILES, 7, 57, 226, 8),
    r::Control("", IDC_BAR_FILES, "msctls_progress32", PBS_SMOOTH, 7, 67, 226, 10),
    r::PushButton("Cancel", IDCANCEL, 95, 84, 50, 14),
};

// The sizes follow the item tables: the main dialog's controls end at 369 + 50 = 419 across and
// 180 + 14 = 194 down, which leaves a margin of 7 in 426 x 201. WS_EX_APPWINDOW gives the main
// popup a taskbar button. The progress dialog has no WS_SYSMENU and so no close box, which leaves
// its Cancel button to end it.
const r::DialogDef kDialogs[] = {
    {IDD_REBINNER_DIALOG, "Rebinner", 0, 0, 426, 201,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Sans Serif", 8,
     WS_EX_APPWINDOW},
    {IDD_PROGRESS, "Progress", 0, 0, 240, 104, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kProgressItems},
};

// The dialog test expects both texts letter for letter, the backquote included, so a change here
// has to be made there too.
const r::StringDef kStrings[] = {{IDS_INVALID_TIME, "Invalid time."}, {IDS_NO_SOURCES, "Can`t find selected sources."}};

// Bars of a time line merged into wider ones.
const char* const kIcon[] = {
    "................................",
    "................................",
    "..wwwwwwwwwwwwwwwwwwwwwwwwwwww..",
    "..wbbbbbbbbbbbbbbbbbbbbbbbbbbbw.",
    "..wbybbybbybbybbybbybbybbybbybw.",
    "..wbybbybbybbybbybbybbybbybbybw.",
    "..wbybbybbybbybbybbybbybbybbybw.",
    "..wbybbybbybbybbybbybbybbybbybw.",
    "..wbybbybbybbybbybbybbybbybbybw.",
    "..wbbbbbbbbbbbbbbbbbbbbbbbbbbbw.",
    "..wwwwwwwwwwwwwwwwwwwwwwwwwwww..",
    "................................",
    "..............rrrr..............",
    "..............rrrr..............",
    "............rrrrrrrr............",
    "..............rrrr..............",
    "..............rrrr..............",
    "................................",
    "..wwwwwwwwwwwwwwwwwwwwwwwwwwww..",
    "..wbbbbbbbbbbbbbbbbbbbbbbbbbbbw.",
    "..wbyyyyyyybbyyyyyyybbyyyyyyybw.",
    "..wbyyyyyyybbyyyyyyybbyyyyyyybw.",
    "..wbyyyyyyybbyyyyyyybbyyyyyyybw.",
    "..wbyyyyyyybbyyyyyyybbyyyyyyybw.",
    "..wbyyyyyyybbyyyyyyybbyyyyyyybw.",
    "..wbbbbbbbbbbbbbbbbbbbbbbbbbbbw.",
    "..wwwwwwwwwwwwwwwwwwwwwwwwwwww..",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// Each letter drawn in kIcon needs its colour here; the dot of the background has no entry.
const r::PixelLegend kIconLegend[] = {{'b', RGB(16, 24, 60)}, {'w', RGB(200, 210, 230)}, {'y', RGB(250, 210, 60)},
                                      {'r', RGB(220, 80, 30)}};
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables have internal linkage, so this registration is how the rest of the program reaches
// them. It has to stay in this file, below them. Designated initializers must keep the order in
// which the fields are declared.
PLAT_RESOURCES(rebinner, plat::res::ModuleKind::Program, {.strings = kStrings, .icons = kIcons, .dialogs = kDialogs})
