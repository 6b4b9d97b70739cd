// Resources of the work dialogs: the progress dialog, the paged graph dialog, the time-interval page and set
// dialog, and the interval count dialog.
#include <platcore/CProgressCtrl.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "interaction/dialogs/AResizeMultiAxisDlg.h"
#include "interaction/dialogs/ATISetDlg.h"
#include "interaction/dialogs/ATITimeIntervalDlg.h"
#include "interaction/dialogs/AThreadPrcDlg.h"
#include "interaction/dialogs/ATimeIntervalPresent.h"

namespace {

namespace res = plat::res;
using TI = ATimeIntervalPresent;

// The 16-bit form of the Win32 id -1 for static controls. Labels and group boxes share it because
// nothing looks them up; a control that code has to find needs an id of its own.
constexpr UINT kStatic = 0xFFFF;
// Shared by the progress, count and set dialogs, which have a fixed frame. The graph dialog and
// the page spell out their own styles.
constexpr DWORD kDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Text, bar and button are stacked: the text ends at 5 + 12 = 17, where the bar begins, and the
// bar ends at 29, just above the button at 31. SS_CENTERIMAGE centres the text vertically in its
// line.
const res::DialogItemDef kProgressItems[] = {
    res::LText("", AThreadPrcDlg::IDC_TEXT, 7, 5, 238, 12, SS_CENTERIMAGE),
    res::Control("", AThreadPrcDlg::IDC_PROGRESS, PROGRESS_CLASS, PBS_SMOOTH | WS_BORDER, 7, 17, 238, 12),
    res::PushButton("Cancel", IDCANCEL, 195, 31, 50, 14),
};

// Print is the default button, so Enter prints and doesn't close the dialog. The combo box's
// height of 129 includes the dropped list of pages.
const res::DialogItemDef kMultiAxisItems[] = {
    res::LText("Static", AResizeMultiAxisDlg::IDC_GRAPH, 7, 7, 377, 244),
    res::ComboBox(AResizeMultiAxisDlg::IDC_PAGE, 7, 256, 59, 129, CBS_DROPDOWNLIST | WS_VSCROLL),
    res::DefPushButton("Print...", AResizeMultiAxisDlg::IDC_PRINT, 280, 254, 50, 14),
    res::PushButton("Cancel", IDCANCEL, 334, 254, 50, 14),
};

// The controls of the page; the set dialog adds OK and Cancel at the right and hides "Every point".
#define TIME_INTERVAL_ITEMS(everyPointHidden)                                                           \
  res::GroupBox("Format", kStatic, 7, 2, 165, 26),                                                      \
      res::RadioButton("HH:MM:SS.S", TI::IDC_HMS, 14, 13, 64, 10, WS_GROUP | WS_TABSTOP),               \
      res::RadioButton("In second", TI::IDC_SECONDS, 90, 13, 64, 10),                                   \
      res::GroupBox("Information", kStatic, 7, 30, 165, 36),                                            \
      res::LText("Start time", kStatic, 12, 40, 52, 8), res::LText("Stop time", kStatic, 66, 40, 52, 8), \
      res::LText("Time interval", kStatic, 120, 40, 48, 8),                                             \
      res::EditText(TI::IDC_TSI, 12, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY | WS_GROUP),              \
      res::EditText(TI::IDC_TEI, 66, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY),                         \
      res::EditText(TI::IDC_TDI, 120, 49, 48, 12, ES_AUTOHSCROLL | ES_READONLY),                        \
      res::GroupBox("Information", kStatic, 7, 68, 165, 36),                                            \
      res::LText("Start time", kStatic, 12, 78, 52, 8), res::LText("Stop time", kStatic, 66, 78, 52, 8), \
      res::LText("Time interval", kStatic, 120, 78, 48, 8),                                             \
      res::EditText(TI::IDC_TS, 12, 87, 52, 12), res::EditText(TI::IDC_TE, 66, 87, 52, 12),             \
      res::EditText(TI::IDC_TD, 120, 87, 48, 12),                                                       \
      res::DialogItemDef{"BUTTON", "Every point", TI::IDC_EVERY_POINT, 7, 108, 55, 10,                  \
                         0x0003u | WS_TABSTOP, 0, everyPointHidden},                                     \
      res::PushButton("Set Intervals...", TI::IDC_SET_INTERVALS, 66, 106, 60, 14),                      \
      res::PushButton("Default", TI::IDC_DEFAULT, 130, 106, 42, 14)

// The page shows "Every point". The upper row of edit boxes is read-only and shows values, the
// lower row takes input. WS_GROUP on the first radio button starts the group within which the two
// formats exclude each other.
const res::DialogItemDef kPageItems[] = {TIME_INTERVAL_ITEMS(false)};
// Same controls, ids and positions as the page, so a change in the macro reaches both. OK and
// Cancel start at 179, the full width of the page, and end at 229, a margin of 7 in the 236 wide
// dialog.
const res::DialogItemDef kSetItems[] = {
    TIME_INTERVAL_ITEMS(true),
    res::DefPushButton("OK", IDOK, 179, 7, 50, 14),
    res::PushButton("Cancel", IDCANCEL, 179, 24, 50, 14),
};
#undef TIME_INTERVAL_ITEMS

// The spin control must directly follow the edit box, because UDS_AUTOBUDDY takes the preceding
// control as its partner. It starts at 130, where the edit box ends (80 + 50).
const res::DialogItemDef kCountItems[] = {
    res::LText("Enter time interval: ", kStatic, 7, 9, 72, 8),
    res::EditText(ATITimeIntervalDlg::IDC_COUNT, 80, 7, 50, 13, ES_AUTOHSCROLL | ES_NUMBER),
    res::Control("", ATITimeIntervalDlg::IDC_COUNT_SPIN, UPDOWN_CLASS,
                 UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 130, 7, 10, 13),
    res::DefPushButton("OK", IDOK, 23, 27, 50, 14),
    res::PushButton("Cancel", IDCANCEL, 80, 27, 50, 14),
};

// The time-interval page is a disabled child with a caption, the usual style of a property page
// template: the sheet enables the page when it shows it and takes the tab's label from the
// caption. The other four are pop-up windows.
const res::DialogDef kDialogs[] = {
    {AThreadPrcDlg::IDD, "Progress", 0, 0, 252, 52, kDialogStyle, kProgressItems},
    {AResizeMultiAxisDlg::IDD, "", 0, 0, 391, 275, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
     kMultiAxisItems},
    {ATimeIntervalPresent::IDD, "Time Intervals", 0, 0, 179, 122, WS_CHILD | WS_CAPTION | WS_DISABLED, kPageItems},
    {ATITimeIntervalDlg::IDD, "Time intervals", 0, 0, 150, 48, kDialogStyle, kCountItems},
    {ATISetDlg::IDD, "Time Intervals", 0, 0, 236, 122, kDialogStyle, kSetItems},
};

}  // namespace

PLAT_RESOURCES(plotkit_workdialogs, plat::res::ModuleKind::Library, {.dialogs = kDialogs})
