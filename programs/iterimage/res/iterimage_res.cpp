// Resources of iterimage: the main dialog and its menu, the map view's context menu, the "Undocumented", "Times" and text-view dialogs, the
// About box and the program icon.
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include <windows/AAxisWnd.h>
#include <windows/ABWindow.h>

#include "dialogs/ZorFFIMParDlg.h"
#include "dialogs/ZorFFInvertParDlg.h"
#include "dialogs/ZorFFSelfCalParDlg.h"
#include "res/resource.h"
#include "views/QefCCYTNParDlg.h"
#include "views/ZorFFBLTimeDlg.h"
#include "views/ZorFFCPh.h"
#include "views/ZorFFCPhDlg.h"
#include "views/ZorFFCPhWnd.h"

namespace {

namespace r = plat::res;
// The 16-bit form of the usual static id -1. Many labels and frames share it, so it cannot be used
// to look one of them up. A label that code has to reach needs an id of its own, as "Condition: "
// has with 1036.
constexpr UINT kStatic = 0xFFFF;
// The look of the read-only value fields in the main and "New parameters" dialogs: a sunken edge
// and one vertically centred line. SS_NOPREFIX matters for paths, where an "&" would otherwise
// vanish and underline the next character.
constexpr DWORD kSunken = SS_SUNKEN | SS_CENTERIMAGE | SS_NOPREFIX;

// Positions are in dialog units, and the order of the rows is also the tab order. The spin control
// must directly follow the "Run up to" field: UDS_AUTOBUDDY attaches it to the control before it,
// and UDS_SETBUDDYINT then writes the number there. The five process buttons and "Postponed stop"
// start disabled, so code has to enable them. A combo box's height includes its dropped list,
// hence 100 units for a one-line field. The tree and the lower progress bar both end at 309 (130 +
// 179 and 299 + 10), which keeps the two columns level.
const r::DialogItemDef kMainItems[] = {
    r::LText("Shown: ", kStatic, 7, 9, 26, 10),
    r::LText("0", IDC_SHOWN, 34, 7, 28, 13, kSunken),
    r::LText("Run up to: ", kStatic, 72, 9, 38, 10),
    r::EditText(IDC_RUN_UP_TO, 111, 7, 36, 13, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP),
    r::Control("", IDC_SPIN, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS,
               147, 7, 10, 13),
    r::CheckBox("Classic method", IDC_CLASSIC, 7, 25, 70, 10),
    r::CheckBox("Postponed stop", IDC_POSTPONED, 90, 25, 80, 10, WS_DISABLED),
    r::LText("Priority: ", kStatic, 7, 42, 34, 10),
    r::Control("", IDC_PRIORITY, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 44, 40, 80, 100),
    r::PushButton("Initialize", IDC_INITIALIZE, 7, 58, 62, 14, WS_DISABLED),
    r::PushButton("Run process", IDC_RUN, 72, 58, 62, 14, WS_DISABLED),
    r::PushButton("Back one iter.", IDC_BACK, 137, 58, 62, 14, WS_DISABLED),
    r::PushButton("Restart", IDC_RESTART, 7, 76, 62, 14, WS_DISABLED),
    r::PushButton("Break", IDC_BREAK, 72, 76, 62, 14, WS_DISABLED),
    r::GroupBox("Convergency", kStatic, 7, 94, 200, 30),
    r::Control("", IDC_CONVERGENCE, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 13, 106, 188, 100),
    r::Control("", IDC_TREE, "STATIC", SS_LEFT, 7, 130, 200, 179),
    r::Control("", IDC_PICTURE, "STATIC", SS_LEFT, 210, 7, 296, 200),
    r::Control("", IDC_UNDOC, "BUTTON", BS_OWNERDRAW, 509, 7, 10, 21),
    r::LText("", IDC_LIGHT_THREAD, 210, 211, 98, 12, kSunken),
    r::LText("", IDC_LIGHT_MIDDLE, 311, 211, 98, 12, kSunken),
    r::LText("", IDC_LIGHT_COUNTDOWN, 412, 211, 107, 12, kSunken),
    r::Control("", IDC_SOURCE, "STATIC", SS_LEFT, 210, 226, 152, 12),
    r::Control("", IDC_STOKES, "STATIC", SS_LEFT, 365, 226, 154, 12),
    r::Control("", IDC_FQID, "STATIC", SS_LEFT, 210, 240, 152, 12),
    r::Control("", IDC_GROUP, "STATIC", SS_LEFT, 365, 240, 154, 12),
    r::Control("", IDC_STATUS_LINE, "STATIC", SS_LEFT, 210, 255, 309, 12),
    r::Control("", IDC_STAGE_LINE, "STATIC", SS_LEFT, 210, 269, 309, 12),
    r::Control("", IDC_STAGE_BAR, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 210, 285, 309, 10),
    r::Control("", IDC_PASS_BAR, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 210, 299, 309, 10),
};

// The icon control has no text and so names no picture here. The OK button ends at 178 and 55,
// which leaves a margin of 7 units inside the 185 x 62 dialog. The version is plain text and has
// to be edited by hand.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Qel SelfCalibration  Version 1.0", kStatic, 40, 20, 130, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 128, 41, 50, 14, WS_GROUP),
};

// The two string literals join into one label, which wraps inside its 180 x 34 rectangle; a longer
// explanation needs more height there and in the dialog's row of kDialogs. Escape and the close
// box send IDCANCEL like the Cancel button, so the caller can treat the three alike.
const r::DialogItemDef kUndocItems[] = {
    r::CheckBox("Correct input ZID-file", IDC_CORRECT_INPUT, 7, 7, 120, 10),
    r::LText("Check the box if the model compares with the input file. (Recommended). Else the model compares with "
             "corrected data from the last iteration.",
             kStatic, 7, 22, 180, 34),
    r::DefPushButton("OK", IDOK, 194, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 194, 24, 50, 14),
};

// An empty static control marks the table's place through its id and rectangle. The width adds up
// as 7 + 310 + 7 + 50 + 7 = 381, the figure in kDialogs, so widening the table means moving both
// buttons and changing that row too.
const r::DialogItemDef kTimesItems[] = {
    r::Control("", IDC_TIMES_TABLE, "STATIC", SS_LEFT, 7, 7, 310, 160),
    r::DefPushButton("OK", IDOK, 324, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 324, 24, 50, 14),
};

// WS_HSCROLL on a multi-line edit control turns off word wrap, so long lines keep their columns
// and scroll sideways. ES_READONLY still allows selecting and copying. As ES_WANTRETURN is not
// set, Return presses the default OK button even while the text has the focus.
const r::DialogItemDef kTextItems[] = {
    r::EditText(IDC_TEXT_VIEW, 7, 7, 330, 200, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER),
    r::DefPushButton("OK", IDOK, 287, 212, 50, 14),
};

// "Set CLEAN parameters": the tree of work items in place of 1005, "Set..." (1029), "Apply to all" (1006) and
// "To process" (1000); and the CLEAN parameters of an item without a dirty map (the ids of the kit's CLEAN
// parameter dialog).
const r::DialogItemDef kCleanParItems[] = {
    r::Control("", 1005, "STATIC", SS_LEFT, 7, 7, 210, 196),
    r::PushButton("Set...", 1029, 224, 7, 70, 14, WS_DISABLED),
    r::PushButton("Apply to all", 1006, 224, 24, 70, 14, WS_DISABLED),
    r::CheckBox("To process", 1000, 224, 44, 70, 10, WS_DISABLED),
    r::DefPushButton("Close", IDOK, 224, 189, 70, 14),
};

// ES_NUMBER admits digits alone, with no sign or decimal point. It therefore stands on the
// iteration count but not on the gain or the threshold, which need fractions. The right-aligned
// labels end at 57 and the fields begin at 60, so a longer label has to grow to the left or push
// the whole column.
const r::DialogItemDef kCleanNoMapItems[] = {
    r::RText("Gain: ", kStatic, 7, 9, 50, 8),
    r::EditText(1010, 60, 7, 70, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::RText("Threshold: ", kStatic, 7, 25, 50, 8),
    r::EditText(1014, 60, 23, 70, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::RText("Iterations: ", kStatic, 7, 41, 50, 8),
    r::EditText(1022, 60, 39, 70, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP),
    r::RText("Condition: ", 1036, 7, 57, 50, 8),
    r::Control("", 1032, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 55, 110, 60),
    r::DefPushButton("OK", IDOK, 176, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 176, 24, 50, 14),
};

// The input file and the working directory are static texts, so they can change only through code
// such as the buttons' handlers, not by typing. At the start the folder's "Browse...", the prefix,
// "Apply all", "Default" and OK are disabled, while both ways of choosing an input, "As source"
// and Cancel can be used. The sources, groups, baselines and products are empty statics that hold
// a place and an id. OK and Cancel stand at the lower right, ending 7 units from the edges of the
// 476 x 300 dialog.
const r::DialogItemDef kNewParItems[] = {
    r::LText("Input ZID-file: ", kStatic, 7, 9, 62, 10),
    r::LText("", IDC_NF_ZID, 70, 7, 292, 13, kSunken),
    r::PushButton("Browse...", IDC_NF_BROWSE_ZID, 366, 6, 48, 14),
    r::PushButton("From FITS...", IDC_NF_FROM_FITS, 417, 6, 52, 14),
    r::LText("Working directory: ", kStatic, 7, 26, 62, 10),
    r::LText("", IDC_NF_FOLDER, 70, 24, 292, 13, kSunken),
    r::PushButton("Browse...", IDC_NF_BROWSE_FOLDER, 366, 23, 48, 14, WS_DISABLED),
    r::LText("Prefix: ", kStatic, 7, 47, 30, 10),
    r::EditText(IDC_NF_PREFIX, 40, 45, 110, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED),
    r::PushButton("As source", IDC_NF_AS_SOURCE, 154, 44, 50, 14),
    r::LText("Sources: ", kStatic, 7, 64, 60, 10),
    r::Control("", IDC_NF_SOURCES, "STATIC", SS_LEFT, 7, 75, 150, 132),
    r::Control("", IDC_NF_GROUPS, "STATIC", SS_LEFT, 162, 64, 205, 143),
    r::Control("", IDC_NF_BASELINES, "STATIC", SS_LEFT, 371, 64, 98, 143),
    r::LText("Polarization: ", kStatic, 7, 212, 60, 10),
    r::Control("", IDC_NF_PRODUCTS, "STATIC", SS_LEFT, 7, 223, 150, 70),
    r::PushButton("Apply all", IDC_NF_APPLY_ALL, 162, 212, 55, 14, WS_DISABLED),
    r::PushButton("Default", IDC_NF_DEFAULT, 221, 212, 55, 14, WS_DISABLED),
    r::DefPushButton("OK", IDOK, 363, 279, 50, 14, WS_DISABLED),
    r::PushButton("Cancel", IDCANCEL, 419, 279, 50, 14),
};

// The invert sheet's "Baselines" page: the selection window in place of 1033.
const r::DialogItemDef kBaselinePageItems[] = {
    r::Control("", ZorFFBLPage::IDC_BASELINES, "STATIC", SS_LEFT, 7, 7, 266, 166),
};

// "Set Imitial Model parameters": the work items' tree in place of 1005, "Set..." and "Apply to all"; and the
// initial model of one item.
const r::DialogItemDef kInitModelItems[] = {
    r::Control("", ZorFFIMParDlg::IDC_PLACE, "STATIC", SS_LEFT, 7, 7, 210, 196),
    r::PushButton("Set...", ZorFFIMParDlg::IDC_SET, 224, 7, 70, 14, WS_DISABLED),
    r::PushButton("Apply to all", ZorFFIMParDlg::IDC_APPLY_ALL, 224, 24, 70, 14, WS_DISABLED),
    r::DefPushButton("Close", IDOK, 224, 189, 70, 14),
};

using IM = ZorFFIMSetDlg;
// WS_GROUP starts a group that runs to the next control with the same style. It stands on the
// first radio button and on the path field, so the four buttons between exclude one another and
// the arrow keys stay among them. A fifth kind of model has to be inserted before the path field,
// or it would fall outside the group.
const r::DialogItemDef kInitModelSetItems[] = {
    r::RadioButton("Single delta-function", IM::IDC_DELTA, 7, 7, 120, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("CLEAN components", IM::IDC_COMPONENTS, 7, 20, 120, 10),
    r::RadioButton("External map", IM::IDC_MAP, 7, 33, 120, 10),
    r::RadioButton("External model", IM::IDC_MODEL, 7, 46, 120, 10),
    r::EditText(IM::IDC_PATH, 7, 62, 250, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP),
    r::PushButton("View...", IM::IDC_VIEW, 153, 80, 50, 14),
    r::PushButton("Browse...", IM::IDC_BROWSE, 207, 80, 50, 14),
    r::DefPushButton("OK", IDOK, 207, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 207, 24, 50, 14),
};

// "Set  selfcalibration  parameters": the pairs' tree in place of 1005, the switches, the interval buttons.
using SC = ZorFFSelfCalParDlg;
// Amplitude and Phase are check boxes because both may be on, or neither, the case in which
// ZorFFSelfCalPar::SolvesGains() is false. Scalar and Vector are radio buttons in a group of their
// own, closed by the WS_GROUP on "Non-negative components only". "Set..." and "Preview table..."
// start disabled, whereas "Set all..." can be used at once.
const r::DialogItemDef kSelfCalItems[] = {
    r::Control("", SC::IDC_PLACE, "STATIC", SS_LEFT, 7, 7, 170, 180),
    r::GroupBox("Calibration type", kStatic, 184, 4, 140, 70),
    r::CheckBox("Amplitude", SC::IDC_AMPLITUDE, 190, 15, 60, 10, WS_GROUP | WS_TABSTOP),
    r::CheckBox("Phase", SC::IDC_PHASE, 256, 15, 60, 10),
    r::LText("If neither calibration type is chosen, the program works in the mode of Clark's CLEAN",
             kStatic, 190, 28, 130, 42, SS_NOPREFIX),
    r::GroupBox("Averaging", kStatic, 184, 76, 140, 56),
    r::CheckBox("Time averaging", SC::IDC_TIME_AVERAGE, 190, 87, 128, 10, WS_GROUP | WS_TABSTOP),
    r::CheckBox("Frequency averaging", SC::IDC_FREQ_AVERAGE, 190, 98, 128, 10),
    r::RadioButton("Scalar (Ampl. and phase)", SC::IDC_SCALAR, 190, 109, 128, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("Vector (Re. and Im.)", SC::IDC_VECTOR, 190, 120, 128, 10),
    r::CheckBox("Non-negative components only", SC::IDC_POSITIVE, 184, 137, 140, 10, WS_GROUP | WS_TABSTOP),
    r::CheckBox("Use second derivative", SC::IDC_SECOND_DERIVATIVE, 184, 150, 140, 10),
    r::PushButton("Set...", SC::IDC_SET, 7, 192, 50, 14, WS_DISABLED),
    r::PushButton("Set all...", SC::IDC_SET_ALL, 61, 192, 50, 14),
    r::PushButton("Preview table...", SC::IDC_PREVIEW, 115, 192, 62, 14, WS_DISABLED),
    r::DefPushButton("Close", IDOK, 274, 192, 50, 14),
};

// "Time intervals" of one pair: the kit's time-interval controls with OK and Cancel.
using TI = ATimeIntervalPresent;
// The ids come from ATimeIntervalPresent, so its code can find the controls in this dialog; they
// must not be replaced by local numbers. The two rows of fields share the columns 12, 66 and 120:
// the upper row is read-only, the lower one can be typed into. The WS_GROUP on the first read-only
// field ends the pair of format buttons, which would otherwise have no closing border.
const r::DialogItemDef kTISetItems[] = {
    r::GroupBox("Format", kStatic, 7, 2, 165, 26),
    r::RadioButton("HH:MM:SS.S", TI::IDC_HMS, 14, 13, 64, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("In second", TI::IDC_SECONDS, 90, 13, 64, 10),
    r::GroupBox("Information", kStatic, 7, 30, 165, 36),
    r::LText("Start time", kStatic, 12, 40, 52, 8),
    r::LText("Stop time", kStatic, 66, 40, 52, 8),
    r::LText("Time interval", kStatic, 120, 40, 48, 8),
    r::EditText(TI::IDC_TSI, 12, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_GROUP),
    r::EditText(TI::IDC_TEI, 66, 49, 52, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER),
    r::EditText(TI::IDC_TDI, 120, 49, 48, 12, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER),
    r::GroupBox("Chosen", kStatic, 7, 68, 165, 36),
    r::LText("Start time", kStatic, 12, 78, 52, 8),
    r::LText("Stop time", kStatic, 66, 78, 52, 8),
    r::LText("Time interval", kStatic, 120, 78, 48, 8),
    r::EditText(TI::IDC_TS, 12, 87, 52, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::EditText(TI::IDC_TE, 66, 87, 52, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::EditText(TI::IDC_TD, 120, 87, 48, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
    r::CheckBox("Every point", TI::IDC_EVERY_POINT, 7, 108, 55, 10),
    r::PushButton("Set Intervals...", TI::IDC_SET_INTERVALS, 66, 106, 60, 14),
    r::PushButton("Default", TI::IDC_DEFAULT, 130, 106, 42, 14),
    r::DefPushButton("OK", IDOK, 179, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 179, 24, 50, 14),
};

using SA = ZorFFTISetForAllDlg;
// The spin control again directly follows its field, since UDS_AUTOBUDDY takes the control before
// it, and it begins where the field ends, at 70 + 40 = 110. A control inserted between the two
// would become the buddy instead. The count's label has an id of its own, so code can change it
// together with the field.
const r::DialogItemDef kSetAllItems[] = {
    r::CheckBox("Every point", SA::IDC_EVERY_POINT, 7, 7, 70, 10),
    r::LText("Time intervals #: ", SA::IDC_COUNT_LABEL, 7, 25, 62, 8),
    r::EditText(SA::IDC_COUNT, 70, 23, 40, 13, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP),
    r::Control("", SA::IDC_COUNT_SPIN, "msctls_updown32", UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS,
               110, 23, 10, 13),
    r::DefPushButton("OK", IDOK, 130, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 130, 24, 50, 14),
};

// The single button is the default one and carries IDCANCEL, so Return, Escape and the close box
// end the dialog with the same result. A caller cannot tell an acceptance from a dismissal here,
// which suits a table that is just looked at.
const r::DialogItemDef kPreviewItems[] = {
    r::Control("", ZorFFPreviewTimesDlg::IDC_TABLE, "STATIC", SS_LEFT, 7, 7, 260, 160),
    r::DefPushButton("Cancel", IDCANCEL, 217, 172, 50, 14),
};

// "Select???": the work items' tree in place of 1033, the solution kinds and amplitude or phase.
using YP = QefCCYTNParDlg;
// Two independent choices, seven kinds by two quantities. The WS_GROUP on "Amplitude" keeps them
// apart; without it, choosing Amplitude or Phase would clear the graph type. The kinds are spaced
// 13 units apart from 15 to 93, and the frame ends at 108, so an eighth row at 106 needs a taller
// frame and a shift of what lies below.
const r::DialogItemDef kYTNParItems[] = {
    r::Control("", YP::IDC_PLACE, "STATIC", SS_LEFT, 7, 7, 180, 186),
    r::GroupBox("Graph type", kStatic, 194, 4, 100, 104),
    r::RadioButton("full gain", YP::IDC_FULL_GAIN, 200, 15, 90, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("gain", YP::IDC_GAIN, 200, 28, 90, 10),
    r::RadioButton("fringe delay", YP::IDC_DELAY, 200, 41, 90, 10),
    r::RadioButton("fringe rate", YP::IDC_RATE, 200, 54, 90, 10),
    r::RadioButton("fringe delay 2", YP::IDC_DELAY2, 200, 67, 90, 10),
    r::RadioButton("fringe delay&rate", YP::IDC_DELAY_RATE, 200, 80, 90, 10),
    r::RadioButton("fringe rate 2", YP::IDC_RATE2, 200, 93, 90, 10),
    r::GroupBox("", kStatic, 194, 110, 100, 40),
    r::RadioButton("Amplitude", YP::IDC_AMPLITUDE, 200, 121, 90, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("Phase", YP::IDC_PHASE, 200, 134, 90, 10),
    r::PushButton("View...", YP::IDC_VIEW, 194, 160, 50, 14, WS_DISABLED),
    r::DefPushButton("Close", IDCANCEL, 244, 179, 50, 14),
};

// The page views (closure phases, the gain table): the page window in place of 1005, the page chooser, "Print..."
// and "Cancel".
const r::DialogItemDef kYTNViewItems[] = {
    r::LText("Static", ZorFFYTNViewDlg::IDC_GRAPH, 7, 7, 377, 244),
    r::ComboBox(ZorFFYTNViewDlg::IDC_PAGE, 7, 256, 59, 129, CBS_DROPDOWNLIST | WS_VSCROLL),
    r::DefPushButton("Print...", ZorFFYTNViewDlg::IDC_PRINT, 280, 254, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 334, 254, 50, 14),
};

// "Draw vs time": the tree, the baselines and the frequencies in place of 1033, 1035 and 1036; the quantity,
// frequency averaging and the files.
using BT = ZorFFBLTimeDlg;
// The three files are check boxes, so several can be chosen for one drawing. "View..." starts
// disabled and waits for code to enable it. "Close" carries IDCANCEL, so leaving by the button,
// Escape or the close box is the same event. The combo box's 80 units include its dropped list,
// which is why the averaging box can sit just 18 units below its top.
const r::DialogItemDef kBLTimeItems[] = {
    r::Control("", BT::IDC_TREE_PLACE, "STATIC", SS_LEFT, 7, 7, 150, 200),
    r::Control("", BT::IDC_BASELINES, "STATIC", SS_LEFT, 164, 7, 150, 200),
    r::Control("", BT::IDC_FREQS, "STATIC", SS_LEFT, 321, 7, 90, 120),
    r::LText("Visibility type: ", kStatic, 321, 134, 60, 8),
    r::ComboBox(BT::IDC_TYPE, 321, 144, 90, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    r::CheckBox("Frequency averraging", BT::IDC_AVERAGING, 321, 162, 90, 10),
    r::GroupBox("Show files", kStatic, 418, 4, 100, 52),
    r::CheckBox("Inputl ZID-file (I)", BT::IDC_INPUT, 424, 15, 90, 10),
    r::CheckBox("Corrected ZID-file (C)", BT::IDC_CORRECTED, 424, 28, 90, 10),
    r::CheckBox("Model ZID-file (M)", BT::IDC_MODEL, 424, 41, 90, 10),
    r::PushButton("View...", BT::IDC_VIEW, 468, 176, 50, 14, WS_DISABLED),
    r::DefPushButton("Close", IDCANCEL, 468, 193, 50, 14),
};

// "Select close phases": the tree in place of 1033, the triangles in place of 1007, the item's time intervals and
// the files.
using CP = ZorFFCPhDlg;
// Unlike in kBLTimeItems, the input and the corrected file are radio buttons, so one excludes the
// other; the WS_GROUP on the model's check box ends that pair and leaves the model a separate
// choice. The frame, labels and values of the time block have their own ids instead of kStatic, so
// code can reach the whole block. The three values spell out their style without SS_CENTERIMAGE,
// so their text starts at the top of the 10-unit fields.
const r::DialogItemDef kClosureItems[] = {
    r::Control("", CP::IDC_PLACE, "STATIC", SS_LEFT, 7, 7, 150, 200),
    r::Control("", CP::IDC_TRIANGLES, "STATIC", SS_LEFT, 164, 7, 150, 200),
    r::GroupBox("Time intervals information", CP::IDC_TIMES_BOX, 321, 4, 140, 56),
    r::LText("Start: ", CP::IDC_START_LABEL, 327, 16, 24, 8),
    r::LText("", CP::IDC_START, 353, 15, 102, 10, SS_SUNKEN | SS_NOPREFIX),
    r::LText("Stop: ", CP::IDC_STOP_LABEL, 327, 29, 24, 8),
    r::LText("", CP::IDC_STOP, 353, 28, 102, 10, SS_SUNKEN | SS_NOPREFIX),
    r::LText("Step: ", CP::IDC_STEP_LABEL, 327, 42, 24, 8),
    r::LText("", CP::IDC_STEP, 353, 41, 102, 10, SS_SUNKEN | SS_NOPREFIX),
    r::GroupBox("Show files", kStatic, 321, 64, 140, 52),
    r::RadioButton("Input ZID-file (I)", CP::IDC_INPUT, 327, 75, 120, 10, WS_GROUP | WS_TABSTOP),
    r::RadioButton("Corrected ZID-file (C)", CP::IDC_CORRECTED, 327, 88, 120, 10),
    r::CheckBox("Model ZID-file (M)", CP::IDC_MODEL, 327, 101, 120, 10, WS_GROUP | WS_TABSTOP),
    r::PushButton("Parameters...", CP::IDC_PARAMETERS, 321, 159, 60, 14, WS_DISABLED),
    r::PushButton("View...", CP::IDC_VIEW, 411, 176, 50, 14, WS_DISABLED),
    r::DefPushButton("Close", IDCANCEL, 411, 193, 50, 14),
};

// The place for the selection window takes up the height, 7 + 200 + 7 = 214, and the buttons stand
// beside it, 7 + 180 + 7 + 50 + 7 = 251 across. Both sums are the size given in kDialogs and have
// to change with it.
const r::DialogItemDef kClosureSelItems[] = {
    r::Control("", ZorFFCPhSelDlg::IDC_PLACE, "STATIC", SS_LEFT, 7, 7, 180, 200),
    r::DefPushButton("OK", IDOK, 194, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 194, 24, 50, 14),
};

// The style shared by the ordinary dialogs. WS_SYSMENU supplies the close box, which sends
// IDCANCEL. The baselines page and the two page views do not use it: the page is a child window,
// and the views have a sizing border in place of the modal frame.
constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// Ties an id to a caption, a size in dialog units, a style and an item table. Sizes describe the
// inner area, so they follow from the items plus a margin. The first row alone goes on to a font
// and an extended style; WS_EX_APPWINDOW gives the main dialog a taskbar button. The closure-phase
// view and the gain table view share kYTNViewItems, so a change there shows in both. Three rows
// have an empty caption, which leaves the title to code. The "Baselines" row is a property page,
// where the caption serves as the tab's text.
const r::DialogDef kDialogs[] = {
    {IDD_ITERIMAGE_DIALOG, "QelSelfCalibrate", 0, 0, 522, 316, kModal | DS_CENTER | WS_MINIMIZEBOX, kMainItems,
     "MS Sans Serif", 8, WS_EX_APPWINDOW},
    {IDD_ABOUTBOX, "About QelSelfCalibration", 0, 0, 185, 62, kModal, kAboutItems},
    {IDD_UNDOC, "Undocumented", 0, 0, 251, 62, kModal, kUndocItems},
    {IDD_TIMES, "Times", 0, 0, 381, 174, kModal, kTimesItems},
    {IDD_TEXTVIEW, "", 0, 0, 344, 233, kModal | WS_THICKFRAME, kTextItems},
    {IDD_NEW_PARAMETERS, "New parameters", 0, 0, 476, 300, kModal | DS_CENTER, kNewParItems},
    {IDD_CLEAN_PAR, "Set CLEAN parameters", 0, 0, 301, 210, kModal, kCleanParItems},
    {ZorFFBLPage::IDD, "Baselines", 0, 0, 280, 180, WS_CHILD | WS_CAPTION | WS_DISABLED, kBaselinePageItems},
    {ZorFFIMParDlg::IDD, "Set Imitial Model parameters", 0, 0, 301, 210, kModal, kInitModelItems},
    {ZorFFIMSetDlg::IDD, "Init model parameters", 0, 0, 264, 101, kModal, kInitModelSetItems},
    {ZorFFSelfCalParDlg::IDD, "Set  selfcalibration  parameters", 0, 0, 331, 213, kModal, kSelfCalItems},
    {ZorFFTISetDlg::IDD, "Time intervals", 0, 0, 236, 122, kModal, kTISetItems},
    {ZorFFTISetForAllDlg::IDD, "Set all", 0, 0, 187, 44, kModal, kSetAllItems},
    {ZorFFPreviewTimesDlg::IDD, "Preview times", 0, 0, 274, 193, kModal, kPreviewItems},
    {IDD_CLEAN_PAR_NO_MAP, "CLEAN parameters", 0, 0, 233, 74, kModal, kCleanNoMapItems},
    {ZorFFCPhDlg::IDD, "Select close phases", 0, 0, 468, 214, kModal, kClosureItems},
    {ZorFFCPhSelDlg::IDD, "Select closure phases", 0, 0, 251, 214, kModal, kClosureSelItems},
    {ZorFFBLTimeDlg::IDD, "Draw vs time", 0, 0, 525, 214, kModal, kBLTimeItems},
    {QefCCYTNParDlg::IDD, "Select???", 0, 0, 301, 200, kModal, kYTNParItems},
    {ZorFFCPhViewDlg::IDD, "", 0, 0, 391, 275, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, kYTNViewItems},
    {ZorFFYTNViewDlg::IDD, "", 0, 0, 391, 275, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, kYTNViewItems},
};

// A flat list that encodes a tree. MF_POPUP opens a submenu, the rows after it belong to that
// submenu, and MF_END marks the last row of a level. "&Help" has both flags: it is the last entry
// of the bar, and its own rows still follow until "&About". When a row is added behind the last
// one of a submenu, MF_END has to move to it, or the rows after it land in the wrong menu. Popups
// and separators have no command, hence id 0. "Closure amplitude..." and "Help" are grayed from
// the start.
const r::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_NEW, "&New..."},
    {MF_STRING, ID_FILE_OPEN, "&Open..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_EXIT, "E&xit"},
    {MF_POPUP, 0, "&Parameters"},
    {MF_STRING, ID_INVERT_PAR, "Invert parameters..."},
    {MF_STRING, ID_CLEAN_PAR, "CLEAN parameters..."},
    {MF_STRING, ID_INIT_MODEL_PAR, "Initial model parameters..."},
    {MF_STRING, ID_SELFCAL_PAR, "Self-calibration parameters..."},
    {MF_STRING, ID_TIME_TABLE, "Time table..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_GAIN_FILE, "Create GAIN file..."},
    {MF_POPUP, 0, "&Draw"},
    {MF_STRING, ID_CLOSURE_PHASES, "Closure phases..."},
    {MF_STRING | MF_GRAYED, ID_CLOSURE_AMPLITUDE, "Closure amplitude..."},
    {MF_STRING, ID_DRAW_COEFF, "Draw calibrate coeff. ..."},
    {MF_STRING | MF_END, ID_DRAW_VS_TIME, "Draw vs time..."},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING | MF_GRAYED, ID_HELP_HELP, "Help"},
    {MF_STRING, ID_HELP_WEB, "Qel on the Web"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_ABOUT, "&About QelSelfCalibration..."},
};

// The map view's context menu (the drawing kit handles its commands).
const r::MenuItemDef kMapMenu[] = {
    {MF_POPUP | MF_END, 0, "Map"},
    {MF_POPUP, 0, "&Cut region"},
    {MF_STRING, ID_AXIS_SEL_RECT, "Precision"},
    {MF_STRING | MF_END, ID_AXIS_SEL_RECT_ALT, "Fast"},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "Copy to Clipboard"},
    {MF_STRING, ID_COPY_TO_BMP, "Copy to BMP..."},
    {MF_STRING, ID_AXIS_PLAY_COLORS, "Play colors..."},
    {MF_STRING, ID_AXIS_INVERT_COLORS, "Invert colors"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_AXIS_EXECUTE, "Execute"},
    {MF_STRING | MF_END, ID_AXIS_CANCEL, "Cancel"},
};

// The page window's context menu.
const r::MenuItemDef kPagesMenu[] = {
    {MF_POPUP | MF_END, 0, "Pages"},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "Copy to Clipboard"},
    {MF_STRING | MF_END, ID_COPY_TO_BMP, "Copy to BMP..."},
};

// The invert sheet's source table.
const r::MenuItemDef kSourcesMenu[] = {
    {MF_POPUP | MF_END, 0, "Sources"},
    {MF_STRING | MF_END, ZorFFInvertSorceTbl::kApplyToAll, "Aplly to all sources"},
};

// The bar is used as it stands, while the three context menus wrap their commands in a single
// titled popup, because a context menu is shown from a submenu and not from a bar. Two ids belong
// to the classes that use the menus and must stay distinct from the two out of resource.h.
const r::MenuDef kMenus[] = {
    {IDR_MAINMENU, kMainMenu}, {IDR_MAP_MENU, kMapMenu}, {ZorFFInvertSorceTbl::kMenu, kSourcesMenu}, {ZorFFCPhWnd::kMenu, kPagesMenu}};

// The run tree's tool bar: view a map, view a text file, save a map as.
const char* const kWorkBar[] = {
    "................................................",
    "..kkkkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkkk.",
    "..kbbbbbbbbbbk......kwwwwwwwwkk.....kbbkwwwkbbk.",
    "..kbbccbbbbbbk......kwkkkkkwwkwk....kbbkwwwkbbk.",
    "..kbcyycbbbbbk......kwwwwwwwwkkkk...kbbkwwwkbbk.",
    "..kbcyyycbbbbk......kwkkkkkkwwwwk...kbbkkkkkbbk.",
    "..kbbcyycbbbbk......kwwwwwwwwwwwk...kbbbbbbbbbk.",
    "..kbbbccbbccbk......kwkkkkkkkkwwk...kbbbbbbbbbk.",
    "..kbbbbbbcyybk......kwwwwwwwwwwwk...kbkkkkkkkbk.",
    "..kbbbbbbcyybk......kwkkkkkkkkwwk...kbkwwwwwkbk.",
    "..kbbbbbbbccbk......kwwwwwwwwwwwk...kbkwwwwwkbk.",
    "..kbbbbbbbbbbk......kwkkkkkkwwwwk...kbkwwwwwkbk.",
    "..kkkkkkkkkkkk......kwwwwwwwwwwwk...kkkkkkkkkkk.",
    "....................kkkkkkkkkkkkk...............",
    "................................................",
};
// Turns the characters of kWorkBar into colours, so a new character in the picture needs an entry
// here. The "." gets magenta, which occurs nowhere in the drawings themselves and so sets the
// background apart from them.
const r::PixelLegend kBarLegend[] = {{'.', RGB(255, 0, 255)}, {'k', RGB(0, 0, 0)},     {'w', RGB(255, 255, 255)},
                                     {'b', RGB(30, 50, 140)},  {'c', RGB(80, 160, 240)}, {'y', RGB(250, 230, 120)}};
// The picture is 48 columns by 15 rows, three cells of 16 x 15 side by side. Its id 149 is
// repeated in kToolBars, and the two have to stay the same for the bar to find its images.
const r::ImageDef kBitmaps[] = {{149, kWorkBar, kBarLegend, {}, {0, 0}, -1}};
// The order matches the cells from left to right: view map, view text file, save map as. The same
// ids select the texts in kStrings, where by the MFC convention the part behind "\n" is the
// tooltip. A fourth button needs an id here, a cell in the picture and a string.
const UINT kWorkBarItems[] = {32780, 32786, 32791};
// The cell size has to divide the picture evenly: 48 / 16 = 3 cells for the three ids.
const r::ToolBarDef kToolBars[] = {{149, 16, 15, kWorkBarItems}};

// No outside address is built in: the web link's address is an empty setting.
const r::StringDef kStrings[] = {
    {32787, ""},
    {32780, "View map\nView map"},
    {32786, "View text file\nView text file"},
    {32791, "Save map as...\nSave map as..."},
};

// A loop arrow around a star on a dark tile.
const char* const kIcon[] = {
    "................................",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    ".bbbbbbbbbwwwwwwwwwwwwbbbbbbbbb.",
    ".bbbbbbbwwwbbbbbbbbbbwwwbbbbbbb.",
    ".bbbbbbwwbbbbbbbbbbbbbbwwbbbbbb.",
    ".bbbbbwwbbbbbbbbbbbbbbbbwwbbbbb.",
    ".bbbbwwbbbbbbbbbbbbbbbbbbwwbbbb.",
    ".bbbbwbbbbbbbbbbbbbbbbbbbbwbbbb.",
    ".bbbwwbbbbbbbbbybbbbbbbbbbwwbbb.",
    ".bbbwbbbbbbbbbbybbbbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbbyyybbbbbbbbbbwbbb.",
    ".bbbwbbbbbbyyyyyyyyybbbbbbbwbbb.",
    ".bbbwbbbbbbbbyyyyybbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbbyyybbbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbyybyybbbbbbbbbwbbb.",
    ".bbbwbbbbbbbbybbbybbbbbbbbbwbbb.",
    ".bbbwwbbbbbbbbbbbbbbbbbbbbwwbbb.",
    ".bbbbwbbbbbbbbbbbbbbbbbbbbwbbbb.",
    ".bbbbwwbbbbbbbbbbbbbbbbbbwwbbbb.",
    ".bbbbbwwbbbbbbbbbbbbbbbbwwbbbbb.",
    ".bbbbbbwwbbbbbbbbbbbbbbwwbbbbbb.",
    ".bbbbbbbwwwbbbbbbbbbbwwwbbbbbbb.",
    ".bbbbbbbbbwwwwwwwwwwwwbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwwwwbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwwwbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwwbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbwbbbbbbbbbb.",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "................................",
};
// Here "." has no entry, whereas kBarLegend gives it a colour; in the icon it fills the border and
// the corners around the tile. Letters may differ in colour between the two legends, as "b" does.
const r::PixelLegend kIconLegend[] = {{'b', RGB(24, 44, 110)}, {'w', RGB(245, 245, 245)}, {'y', RGB(250, 210, 40)}};
// One drawing of 32 x 32 characters under IDR_MAINFRAME, the customary id of an MFC program's main
// icon.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kIconLegend, {}, {0, 0}, -1}};

}  // namespace

// Hands the tables to the platform under the program's name. They sit in an unnamed namespace, so
// a table left out here cannot be reached from elsewhere. Designated initializers must follow the
// order in which the structure declares its members, so a new kind of resource cannot be added at
// an arbitrary place in the list.
PLAT_RESOURCES(iterimage, plat::res::ModuleKind::Program,
               {.strings = kStrings, .menus = kMenus, .bitmaps = kBitmaps, .icons = kIcons, .dialogs = kDialogs,
                .toolbars = kToolBars})
