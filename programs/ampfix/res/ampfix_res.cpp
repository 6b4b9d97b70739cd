// Resources of ampfix: the main dialog, the About box, the fourteen task pages and the empty page, the time
// interval dialog, the string table and the program icon (drawn by icons/make_icon.py).
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "interaction/dialogs/ATimeIntervalPresent.h"
#include "res/resource.h"

namespace {

namespace r = plat::res;
using TI = ATimeIntervalPresent;

// The id for labels and group boxes that code does not address. Many items of one dialog share it,
// so a lookup by this id cannot single one out. A label that code has to reach needs an id of its
// own, as 1015 and 1019 have in kPage13Items, or 1028 and 1031 in kPage12Items.
constexpr UINT kStatic = 0xFFFF;
// SS_LEFT is 0, so a placeholder is a plain static with an empty text: it paints no words and no
// frame, and what its row contributes is an id and a rectangle. The numbers in such a row are
// therefore layout for whatever takes that place. IDC_PAGES, for example, keeps 215 x 130 units
// free in the main dialog, next to page templates of 214 x 131, so the two sizes have to be
// changed together.
constexpr DWORD kPlaceholder = SS_LEFT;

// Run, Up, Down and Delete start disabled, so they stay dead until code enables them. Close
// carries IDCANCEL, which Esc and the caption's close box also send, so all three arrive as one
// command. SS_NOPREFIX on the input path keeps an ampersand in a file name from turning into an
// underline. Labels end where their fields begin (7 + 66 = 73), and the fields end at 285, one
// unit before the buttons at 286. Tab follows the order of the rows, so moving a row changes the
// keyboard path as well.
const r::DialogItemDef kMainItems[] = {
    r::LText("Input ZID-File: ", kStatic, 7, 8, 66, 12, SS_CENTERIMAGE),
    r::LText("", IDC_INPUT, 73, 8, 212, 12, SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX),
    r::PushButton("Info...", IDC_INFO, 286, 7, 50, 14),
    r::LText("Output ZID-File: ", kStatic, 7, 23, 66, 12, SS_CENTERIMAGE),
    r::EditText(IDC_OUTPUT, 73, 23, 212, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", IDC_BROWSE, 286, 22, 50, 14),
    r::Control("", IDC_KIND_TABLE, "STATIC", kPlaceholder, 7, 40, 112, 130),
    r::Control("", IDC_PAGES, "STATIC", kPlaceholder, 121, 40, 215, 130),
    r::Control("", IDC_TASK_TABLE, "STATIC", kPlaceholder, 7, 172, 274, 44),
    r::PushButton("Run", IDC_RUN, 7, 217, 50, 14, WS_DISABLED),
    r::PushButton("Up", IDC_UP, 129, 217, 50, 14, WS_DISABLED),
    r::PushButton("Down", IDC_DOWN, 181, 217, 49, 14, WS_DISABLED),
    r::PushButton("Delete", IDC_DELETE, 231, 217, 49, 14, WS_DISABLED),
    r::PushButton("Close", IDCANCEL, 286, 217, 50, 14),
};

// The SS_ICON static has an empty text, so its row names no picture and only reserves the place
// under IDC_ABOUT_ICON. OK is the default button and takes Enter. It ends at 113 + 50 = 163 across
// and 41 + 14 = 55 down, which leaves the usual margin of 7 units in the 170 x 62 dialog; a longer
// version line has 119 units before it is cut.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Ampfix Version 1.0", kStatic, 40, 20, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// Every page: 214 x 131 units with "Add task" at its lower right.
const r::DialogItemDef kPageItems[] = {r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14)};

// The text calibration's page: the setups with their texts above the buttons.
const r::DialogItemDef kPage1Items[] = {
    r::Control("", 1018, "STATIC", kPlaceholder, 2, 2, 210, 108),
    r::PushButton("Browse...", 1003, 2, 114, 50, 14),
    r::PushButton("Edit...", 1005, 56, 114, 50, 14),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The bandpass task's page: the calibrator, the times, the method, the gain type and the channel ranges.
const r::DialogItemDef kPage14Items[] = {
    r::LText("Calibration source: ", kStatic, 4, 6, 80, 8),
    r::ComboBox(1025, 86, 4, 124, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Start time [hh:mm:ss]: ", kStatic, 4, 24, 80, 8),
    r::EditText(1000, 86, 22, 124, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::LText("Solution interval [s]: ", kStatic, 4, 40, 80, 8),
    r::EditText(1003, 86, 38, 124, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::LText("BPass metod: ", kStatic, 4, 58, 80, 8),
    r::ComboBox(1026, 86, 56, 124, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Gain type: ", kStatic, 4, 76, 80, 8),
    r::ComboBox(1027, 86, 74, 124, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::CheckBox("Check2", 1006, 4, 94, 100, 10, WS_TABSTOP),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The amplitude calibration's page: the digitiser correction with its interval and scan breaks, the Van Vleck
// correction and the ANTAB file of the flux calibration.
const r::DialogItemDef kPage13Items[] = {
    r::CheckBox("Correct digital error", 1003, 4, 6, 120, 10, WS_TABSTOP),
    r::LText("Solution interval [s]: ", 1015, 16, 22, 80, 8),
    r::EditText(1000, 98, 20, 60, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::CheckBox("Use scan break", 1010, 16, 38, 100, 10, WS_TABSTOP),
    r::CheckBox("VanFlake correction", 1004, 4, 56, 120, 10, WS_TABSTOP),
    r::CheckBox("Correlation flux", 1006, 4, 74, 120, 10, WS_TABSTOP),
    r::LText("File: ", 1019, 16, 92, 22, 8),
    r::EditText(1002, 40, 90, 118, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::PushButton("Browse...", 1005, 162, 89, 50, 14),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The unresolved-source calibration's page: the calibrator and its flux density.
const r::DialogItemDef kPage3Items[] = {
    r::LText("Calibration source: ", kStatic, 4, 6, 80, 8),
    r::ComboBox(1025, 86, 4, 124, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Flux [Jy]: ", kStatic, 4, 24, 80, 8),
    r::EditText(1011, 86, 22, 124, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The gain search for every frequency: the source and the interval, with the hidden note, "Apply to" group and
// "Change...".
const r::DialogItemDef kPage9Items[] = {
    r::LText("Calibration source: ", kStatic, 4, 6, 80, 8),
    r::ComboBox(1025, 86, 4, 124, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Solution time interval: ", kStatic, 4, 24, 80, 8),
    r::EditText(1000, 86, 22, 124, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::DialogItemDef{"STATIC", "", 1015, 4, 40, 154, 12, SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX, 0, true},
    r::DialogItemDef{"BUTTON", "Change...", 1009, 162, 39, 50, 14, BS_PUSHBUTTON, 0, true},
    r::DialogItemDef{"BUTTON", "Apply to", kStatic, 2, 55, 210, 57, BS_GROUPBOX, 0, true},
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The bandpass task's work dialog: the progress bar and "Cancel".
const r::DialogItemDef kBPassRunItems[] = {
    r::Control("", IDC_RUN_PROGRESS, "msctls_progress32", PBS_SMOOTH, 7, 7, 226, 12),
    r::PushButton("Cancel", IDCANCEL, 95, 25, 50, 14),
};

// The phase calibration's page: the calibrator, the averaging, the solution intervals and the sources to correct.
const r::DialogItemDef kPage8Items[] = {
    r::LText("Calibration source: ", kStatic, 4, 6, 80, 8),
    r::ComboBox(1025, 86, 4, 124, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Averrage type: ", kStatic, 4, 22, 80, 8),
    r::ComboBox(1011, 86, 20, 124, 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("", 1015, 4, 38, 154, 12, SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX),
    r::PushButton("Change...", 1009, 162, 37, 50, 14),
    r::GroupBox("Apply to", kStatic, 2, 53, 210, 59),
    r::Control("", 1002, "STATIC", kPlaceholder, 6, 63, 202, 46),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The compact-array calibration's page: the flux calibrator.
const r::DialogItemDef kPage4Items[] = {
    r::LText("Calibration source: ", kStatic, 4, 6, 80, 8),
    r::ComboBox(1025, 86, 4, 124, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The bandpass task with a "BP" table: the sources and their choices.
const r::DialogItemDef kPage10Items[] = {
    r::Control("", 1002, "STATIC", kPlaceholder, 1, 1, 210, 95),
    r::DialogItemDef{"STATIC", "", 1015, 4, 100, 60, 8, SS_NOPREFIX, 0, true},
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The per-channel gain task's page: the method, the calibrator, the solution interval and the sources to correct.
const r::DialogItemDef kPage11Items[] = {
    r::LText("BPass metod: ", kStatic, 4, 6, 80, 8),
    r::ComboBox(1026, 86, 4, 124, 40, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Calibration source: ", kStatic, 4, 22, 80, 8),
    r::ComboBox(1025, 86, 20, 124, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Solution time interval: ", kStatic, 4, 38, 80, 8),
    r::EditText(1000, 86, 36, 124, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::GroupBox("Apply to", kStatic, 2, 53, 210, 59),
    r::Control("", 1002, "STATIC", kPlaceholder, 6, 63, 202, 46),
    r::DialogItemDef{"STATIC", "", 1015, 4, 116, 60, 8, SS_NOPREFIX, 0, true},
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// The polarisation page (150): the calibrator, the interval and the "Apply to" table.
const r::DialogItemDef kPage12Items[] = {
    r::LText("Calibration source: ", 1028, 1, 2, 81, 8),
    r::ComboBox(1025, 82, 1, 86, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Solution time interval: ", 1031, 1, 15, 81, 12),
    r::EditText(1000, 83, 15, 85, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::GroupBox("Apply to", kStatic, 31, 29, 146, 80),
    r::Control("", 1002, "STATIC", kPlaceholder, 39, 40, 131, 63),
    r::DialogItemDef{"STATIC", "", 1015, 1, 116, 91, 12, SS_NOPREFIX, 0, true},
    r::PushButton("Add task", IDC_ADD_TASK, 161, 114, 50, 14),
};

// The gain-file tasks: the ionosphere page (135), the atmosphere page (143), the external gain-file page (144)
// and their work dialogs (142, 145).
const r::DialogItemDef kPage5Items[] = {
    r::CheckBox("Gain file ", 1003, 1, 1, 51, 12, WS_TABSTOP),
    r::EditText(1007, 1, 12, 211, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::PushButton("Browse...", 1005, 162, 25, 50, 14),
    r::LText("Select source: ", kStatic, 1, 39, 79, 12, SS_CENTERIMAGE),
    r::ComboBox(1011, 80, 39, 69, 116, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Reference telescope: ", kStatic, 1, 52, 79, 12, SS_CENTERIMAGE),
    r::ComboBox(1025, 80, 52, 69, 116, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::LText("Time intervals", kStatic, 4, 70, 58, 12, SS_CENTERIMAGE),
    r::LText("", 1015, 1, 83, 160, 12, SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX),
    r::PushButton("Change...", 1009, 162, 82, 50, 14),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};
// Two tables stand side by side: the calibration sources under 1002 and the sources to correct
// under 1015. They span 1 to 105 and 107 to 212, which leaves a gap of 2 units and stays within
// the page's 214. Ids hold for one page only: 1015 is a table here but a line of text on pages 5
// and 8, and the "Browse..." button is 1003 here, 1005 on page 5 and 1004 on page 7. Code shared
// between pages must not assume one meaning for a number.
const r::DialogItemDef kPage6Items[] = {
    r::LText("Gainn file: ", kStatic, 1, 1, 45, 12, SS_CENTERIMAGE),
    r::EditText(1000, 47, 1, 165, 12, ES_AUTOHSCROLL | WS_BORDER),
    r::PushButton("Browse...", 1003, 162, 13, 50, 14),
    r::LText("Select calibration source(s)", kStatic, 1, 27, 104, 12, SS_CENTERIMAGE),
    r::Control("", 1002, "STATIC", kPlaceholder, 1, 39, 104, 62),
    r::LText("Apply to:", kStatic, 107, 27, 105, 12, SS_CENTERIMAGE),
    r::Control("", 1015, "STATIC", kPlaceholder, 107, 39, 105, 62),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};
// The file path is a static, not an edit, so the user can change it only through "Browse...". The
// reference source list and "View..." start disabled and need code to enable them, while
// "Browse..." is live from the start. Amplitude and phase are two independent check boxes, not
// radio buttons, so the template also allows both or neither to be set. The table's place (4 to
// 122 across, 47 to 125 down) lies inside its group box (1 to 126, 38 to 128), and the check boxes
// begin to the right of it, at 136.
const r::DialogItemDef kPage7Items[] = {
    r::LText("Gain file: ", kStatic, 1, 1, 39, 12, SS_CENTERIMAGE),
    r::LText("", 1019, 1, 13, 211, 12, SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX),
    r::LText("Ref. source #: ", kStatic, 1, 27, 58, 12, SS_CENTERIMAGE),
    r::ComboBox(1026, 61, 27, 32, 91, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_DISABLED),
    r::PushButton("View...", 1009, 103, 26, 54, 14, WS_DISABLED),
    r::PushButton("Browse...", 1004, 158, 26, 54, 14),
    r::GroupBox("Apply to", kStatic, 1, 38, 125, 90),
    r::Control("", 1002, "STATIC", kPlaceholder, 4, 47, 118, 78),
    r::CheckBox("Use amplitude", 1010, 136, 47, 69, 10, WS_TABSTOP),
    r::CheckBox("Use phase", 1006, 136, 58, 69, 10, WS_TABSTOP),
    r::PushButton("Add task", IDC_ADD_TASK, 162, 114, 50, 14),
};

// "Progress": two bars side by side, a hidden status and "Cancel".
const r::DialogItemDef kProgressItems[] = {
    r::Control("", IDC_RUN_PROGRESS, "msctls_progress32", PBS_SMOOTH, 7, 7, 111, 12),
    r::Control("", IDC_RUN_PROGRESS2, "msctls_progress32", PBS_SMOOTH, 122, 7, 111, 12),
    r::DialogItemDef{"STATIC", "", IDC_RUN_STATUS, 7, 22, 80, 8, SS_NOPREFIX, 0, true},
    r::PushButton("Cancel", IDCANCEL, 95, 25, 50, 14),
};

// The calibration text editor: the placeholder of the edit, "Save" and "Cancel".
const r::DialogItemDef kTxtEditItems[] = {
    r::Control("", 1001, "STATIC", kPlaceholder, 7, 7, 386, 222),
    r::DefPushButton("Save", IDOK, 289, 235, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 343, 235, 50, 14),
};

// The work dialogs of the amplitude calibrations: the status, the progress bar and "Cancel".
const r::DialogItemDef kRunItems[] = {
    r::LText("", IDC_RUN_STATUS, 7, 7, 226, 12, SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX),
    r::Control("", IDC_RUN_PROGRESS, "msctls_progress32", PBS_SMOOTH, 7, 24, 226, 12),
    r::PushButton("Cancel", IDCANCEL, 95, 42, 50, 14),
};

// Two rows of three fields share the columns at 12, 66 and 120: the upper row (TSI, TEI, TDI) is
// read-only, and the lower one (TS, TE, TD) takes the input. WS_GROUP on the first radio button
// opens the pair, and WS_GROUP on the TSI field closes it; without the second, the arrow keys
// would run on past the two formats. "Every point" is created hidden. The ids come from
// ATimeIntervalPresent, so its class and this template have to change together.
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

// A page is a child window without caption or frame, which lets it sit inside the main dialog.
// DS_CONTROL makes the parent treat the page's controls as its own for the keyboard, so Tab moves
// into and out of the page. WS_VISIBLE is left out: a page made from this style stays hidden until
// code shows it, and many pages can then share one rectangle with one of them on view.
constexpr DWORD kPageStyle = WS_CHILD | DS_CONTROL;

// A page that holds nothing but "Add task", at the common page size. It is a macro because it
// expands to a braced row of the table below, and it is undefined again right after that table. A
// page that gets controls of its own needs a written-out row with its own item table, as its
// neighbours have. The empty page does not use it, since its item list is empty and it must not
// offer "Add task".
#define AMPFIX_PAGE(id) {id, "", 0, 0, 214, 131, kPageStyle, kPageItems}

// Page ids are not one run: IDD_PAGE1 + 4 is 133, the text editor, while page 5 is 135, so a
// page's id cannot be computed from its kind. kRunItems serves five work dialogs, all 240 x 63,
// and an edit there shows in all five. Cancel ends at 42 + 14 = 56 in them, 7 units above the
// lower edge; in the 46-unit dialogs it ends at 39, again 7 above. The work dialogs have no
// WS_SYSMENU and so no close box, which leaves Cancel or Esc to the user. The main dialog's row
// alone sets the font and an extended style.
const r::DialogDef kDialogs[] = {
    {IDD_AMPFIX_DIALOG, "Ampfix", 0, 0, 343, 238,
     DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, kMainItems, "MS Sans Serif", 8,
     WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About Ampfix", 0, 0, 170, 62, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kAboutItems},
    {IDD_PAGE1, "", 0, 0, 214, 131, kPageStyle, kPage1Items},
    AMPFIX_PAGE(IDD_PAGE2),
    {IDD_PAGE3, "", 0, 0, 214, 131, kPageStyle, kPage3Items},
    {IDD_PAGE4, "", 0, 0, 214, 131, kPageStyle, kPage4Items},
    {IDD_PAGE5, "", 0, 0, 214, 131, kPageStyle, kPage5Items},
    {IDD_PAGE6, "", 0, 0, 214, 131, kPageStyle, kPage6Items},
    {IDD_PAGE7, "", 0, 0, 214, 131, kPageStyle, kPage7Items},
    {IDD_PAGE8, "", 0, 0, 214, 131, kPageStyle, kPage8Items},
    {IDD_PAGE9, "", 0, 0, 214, 131, kPageStyle, kPage9Items},
    {IDD_PAGE10, "", 0, 0, 214, 131, kPageStyle, kPage10Items},
    {IDD_PAGE11, "", 0, 0, 214, 131, kPageStyle, kPage11Items},
    {IDD_PAGE12, "", 0, 0, 214, 131, kPageStyle, kPage12Items},
    {IDD_PAGE13, "", 0, 0, 214, 131, kPageStyle, kPage13Items},
    {IDD_PAGE14, "", 0, 0, 214, 131, kPageStyle, kPage14Items},
    {IDD_NOPAGE, "", 0, 0, 214, 131, kPageStyle, {}},
    {IDD_TXT_EDIT, "", 0, 0, 400, 256, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
     kTxtEditItems},
    {IDD_TXT_RUN, "", 0, 0, 240, 63, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kRunItems},
    {IDD_BPASS_RUN, "Amplitude calibration...", 0, 0, 240, 46, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION,
     kBPassRunItems},
    {IDD_PROGRESS, "Progress", 0, 0, 240, 46, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kProgressItems},
    {IDD_TBL_RUN, "Calibration process", 0, 0, 240, 63, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kRunItems},
    {IDD_SRC_RUN, "", 0, 0, 240, 63, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kRunItems},
    {IDD_GAIN_PROGRESS, "Progress", 0, 0, 240, 63, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kRunItems},
    {IDD_EXTGAIN_RUN, "Calibration process", 0, 0, 240, 63, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION, kRunItems},
    {IDD_TIME_INTERVAL, "Set time parameters", 0, 0, 236, 122, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
     kTimeItems},
};

#undef AMPFIX_PAGE

// The name of kind 12 sits at 1000 + 12 - 1 = 1011, so the fourteen kind rows have to stay without
// gaps, and a name put in the middle would shift the kinds after it. The rows spell their ids as
// plain numbers: a change of IDS_KIND_FIRST alone would leave them behind. The same numbers also
// occur as control ids (1000 is IDC_OUTPUT), which does no harm because strings and controls are
// looked up separately. In the About text the ampersand marks the A as the menu's access key.
const r::StringDef kStrings[] = {
    {IDS_ABOUTBOX, "&About Ampfix..."},
    {1000, "Text file calibration"},
    {1001, "Tables (GC, TY) calibration"},
    {1002, "Unresolved source calibration"},
    {1003, "Compact arrays calibration"},
    {1004, "Ionospere calibration"},
    {1005, "Atmosphere calibration"},
    {1006, "External gain file calibration"},
    {1007, "Unresolved source phase calibration"},
    {1008, "Page 9"},
    {1009, "Bandpass with BP-table"},
    {1010, "Bandpass (Qel)"},
    {1011, "Polarization calib"},
    {1012, "Amplitude calibration"},
    {1013, "Bandpass"},
    {IDS_AUTO, "Auto"},
    {IDS_CALIBRATE_AND_WRITE, "Calibration and write data..."},
};

// Uneven red amplitude bars made even and green.
const char* const kIcon[] = {
    "...eeeeeeeeeeeeeeeeeeeeeeeeee...",
    "..eeeeeeeeeeeeeeeeeeeeeeeeeeee..",
    ".ebbbbbbbbbbbbbbbbbbbbbbbbbbbbe.",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbrrbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbrrbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbrrbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbrrbbbbbbrrbbbbbbbbbbbbbbbbee",
    "eebbrrbbbbbbrrbbbbbbbbbbbbbbbbee",
    "eebbrrbbbbbbrrbwbbbggbbggbbggbee",
    "eebbrrbbbbbbrrbbwbbggbbggbbggbee",
    "eebbrrbbbbbbrrbwwwbggbbggbbggbee",
    "eebbrrbbrrbbrrbbwbbggbbggbbggbee",
    "eebbrrbbrrbbrrbwbbbggbbggbbggbee",
    "eebbrrbbrrbbrrbbbbbggbbggbbggbee",
    "eebbrrbbrrbbrrbbbbbggbbggbbggbee",
    "eebbrrbbrrbbrrbbbbbggbbggbbggbee",
    "eebbrrbbrrbbrrbbbbbggbbggbbggbee",
    "eebbrrbbrrbbrrbbbbbggbbggbbggbee",
    "eebbrrbbrrbbrrbbbbbggbbggbbggbee",
    "eebwwwwwwwwwwwwwwwwwwwwwwwwwwbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    "eebbbbbbbbbbbbbbbbbbbbbbbbbbbbee",
    ".ebbbbbbbbbbbbbbbbbbbbbbbbbbbbe.",
    "..eeeeeeeeeeeeeeeeeeeeeeeeeeee..",
    "...eeeeeeeeeeeeeeeeeeeeeeeeee...",
};
// One row for each letter that paints in kIcon: ground, edge, red bars, green bars, and the white
// of the arrow and the base line. The dot at the rounded corners is the one character without a
// row. A colour changed here changes every pixel that carries its letter, and a new letter in the
// picture needs a new row.
const r::PixelLegend kIconLegend[] = {{'b', RGB(24, 44, 110)}, {'e', RGB(60, 90, 170)}, {'r', RGB(220, 40, 30)},
                                      {'g', RGB(40, 190, 70)},  {'w', RGB(245, 245, 245)}};
// The program's single icon, under IDR_MAINFRAME. It ties the picture to its legend, so the two
// have to be replaced as a pair. The picture is 32 strings of equal length, one string for each
// row of pixels; a string made shorter or longer than the others would break the square.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// The tables above are in an unnamed namespace, so this line is their one way out to the program.
// An item table counts only through its row in kDialogs: one that is added without such a row
// compiles but belongs to no dialog. The designated names must keep the order in which the
// structure declares its members, as C++ requires, so a further kind of resource goes in at its
// declared place, not simply at the end.
PLAT_RESOURCES(ampfix, plat::res::ModuleKind::Program, {.strings = kStrings, .icons = kIcons, .dialogs = kDialogs})
