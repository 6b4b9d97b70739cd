// Resources of datadesk: the menu, keys, tool bars and their pictures, the icon, the dialogs and the strings.
#include <platcore/uihooks.h>
#include <platgui/CControlBar.h>
#include <platgui/CFrameWnd.h>
#include <platgui/CMenu.h>
#include <platgui/accel.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "edit/AFqGraph.h"
#include "res/resource.h"
#include "windows/ABWindow.h"

namespace {

namespace r = plat::res;

#include "res/toolbar_art.inc"

// For a command, the text before the line break is the status bar prompt and the text after it the
// tool tip. The IDR_MAINFRAME entry instead follows the document string layout, whose seven fields
// are told apart by position alone. Its empty fields must therefore keep their line breaks, or the
// later fields would move into the wrong places.
const r::StringDef kStrings[] = {
    {IDR_MAINFRAME, "datadesk\n\nDatade\n\n\nDatadesk.Document\nDatade Document"},
    {0xE000, "datadesk"},
    {59137, " "},
    {IDC_FILE_COMBO, "List of edited files\nInput ZID file name(s)"},
    {IDC_SOURCE_COMBO, "Current file list of sources\nSource name(s) "},
    {ID_FILE_OPEN_ZID, "Open new  file\nOpen file"},
    {ID_FILE_INFO, "Current ZID-file information\nFile information"},
    {ID_TLSC_BASELINES, "Edit baselines\nBaselines editing"},
    {ID_TIME_TABLE, "Edit table visibility vs time\nTime table editing"},
    {ID_SPATIAL_RADIUS, "Edit visibility vs. radius\nRadius editing"},
    {ID_TLSC_TELESCOPES, "Edit telescopes\nTelescopes "},
    {ID_TIME_GRAPH, "Edit visibility vs. time as graph\nTime graph editing"},
    {ID_SPATIAL_UVPLANE, "Edit UV-plane\nUV-plane editing"},
    {ID_FILE_SAVE_SQ, "Save and squeeze current file\nSave and squeeze"},
    {ID_SPATIAL_UVW, "Edit visibility vs.  (u,v,w)-coordinates\n(u,v,w)-coordinates editing"},
    {ID_FREQ_CHANNELS, "Frequency channels\nFrequency channels"},
    {ID_FREQ_DIFFPHASE, "Differential phase for  reference channels\nDifferential phase "},
    {ID_SETUP_COMBO, "Select current \"Frequency selector\"\nFrequency selector"},
    {ID_EDIT_SOURCES, "Remove sources, frequences, stokes\nEdit sources, frequences, stokes"},
    {ID_TIME_DELETE, "Delete selected time interval(s)\nTime delete"},
    {ID_FILE_SAVE_SQ_MOD,
     "Save and squeeze current file (drop data if one value in visibility matrix flagged)\nSave and squeeze(mod)"},
    {ID_WEIGHT_FLAG, "Flag weight lower than \n  Flag weight"},
    {IDS_SAVE_FILE, "Save file..."},
    {IDS_UPDATING_TLSC, "Updating telescope in file..."},
    {IDS_READING, "Reading data from file..."},
    {IDS_UPDATING, "Updating data..."},
    {IDS_SORTING, "Sorting data.  Please wait..."},
    {IDS_FEW_POINTS, "Sorry. There are not enough points to esimate \n  statstics parameters of the sample properly.\n"
                     "         A number of points less than 100."},
    {IDS_MUST_SELECT_IFS, "Must select IFs"},
};

// The tree is stored flat: a MF_POPUP entry is followed by its children, and MF_END marks the last
// entry of a level. "Frequency editing" carries both, so the MF_END on "Differential phase" closes
// that submenu and "&Editing" together, and "&Help" is back on the menu bar. An entry added at the
// end of a level must take over the MF_END. The text after a tab only displays a shortcut; the key
// itself works through kKeys.
const r::MenuItemDef kMainMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, ID_FILE_OPEN_ZID, "&Open...\tCtrl+O"},
    {MF_STRING, ID_FILE_SAVE_SQ, "Save &As...\tCtrl+S"},
    {MF_STRING, ID_FILE_SAVE_SQ_MOD, "Save As(mod) ..."},
    {MF_STRING, ID_FREQ_AVERAGE, "Frequency averaging..."},
    {MF_STRING, ID_TIME_AVERAGE, "Time averaging..."},
    {MF_STRING, ID_MERGE_FILES, "Merge ZID-Files ..."},
    {MF_STRING, ID_CONVERT_IDI, "Convert FITS(IDI) into FITS(UVF)..."},
    {MF_STRING, ID_FITS_IMPORT, "Convert FITS(UVF) into ZID....\tCtrl+F"},
    {MF_STRING, ID_FITS_EXPORT, "Convert ZID into FITS(UVF)...\tCtrl+U"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_EXIT, "E&xit"},
    {MF_POPUP, 0, "&Editing"},
    {MF_POPUP, 0, "Telescope editing"},
    {MF_STRING, ID_TLSC_TELESCOPES, "Telescopes..."},
    {MF_STRING | MF_END, ID_TLSC_BASELINES, "Baselines ..."},
    {MF_POPUP, 0, "Time editing"},
    {MF_STRING, ID_TIME_TABLE, "As table..."},
    {MF_STRING | MF_END, ID_TIME_GRAPH, "As graph..."},
    {MF_POPUP, 0, "Spatial editing"},
    {MF_STRING, ID_SPATIAL_UVW, "(u,v,w) - coordinates ..."},
    {MF_STRING, ID_SPATIAL_RADIUS, "UV-radius ... "},
    {MF_STRING | MF_END, ID_SPATIAL_UVPLANE, "UV-plane ..."},
    {MF_POPUP | MF_END, 0, "Frequency editing"},
    {MF_STRING, ID_FREQ_CHANNELS, "Freq. channels"},
    {MF_STRING | MF_END, ID_FREQ_DIFFPHASE, "Differential phase"},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_STRING, ID_HELP_HELP, "&Help"},
    {MF_STRING, ID_HELP_WEB, "Qel on the Web"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, ID_APP_ABOUT, "&About Qel_Editor ..."},
};

// The single top entry is only a shell around the commands. It carries MF_END itself because
// nothing follows it on its level, while the MF_END on "Unmark all" closes the commands inside.
const r::MenuItemDef kTimeTableMenu[] = {
    {MF_POPUP | MF_END, 0, "Intervals"},
    {MF_STRING, ID_TT_FIXED_STEP, "Fixed step..."},
    {MF_STRING, ID_TT_LOAD_ZFX, "Load from .zfx file..."},
    {MF_STRING, ID_TT_LOAD_SL, "Load from SL table"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_TT_MARK_ALL, "Mark all"},
    {MF_STRING | MF_END, ID_TT_UNMARK_ALL, "Unmark all"},
};

// The graph window's context menu; ids as the graph window handles them.
const r::MenuItemDef kGraphMenu[] = {
    {MF_POPUP | MF_END, 0, "Graph"},
    {MF_POPUP, 0, "Flag points"},
    {MF_STRING, 32820, "Current baseline\tF1"},
    {MF_STRING, 192, "Current baseline (total)\tF2"},
    {MF_STRING, 32796, "All baselines\tF3"},
    {MF_STRING | MF_END, 193, "All baselines (total)\tF4"},
    {MF_POPUP, 0, "Unflag points"},
    {MF_STRING, 32812, "Current baseline\tF5"},
    {MF_STRING, 194, "Current beseline (total)\tF6"},
    {MF_STRING, 32795, "All baselines\tF7"},
    {MF_STRING | MF_END, 195, "All baseline (total)\tF8"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 32877, "Offset..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 32797, "Edit selected point(s)  for a current baseline ..."},
    {MF_STRING, 32798, "Edit selected point(s)  for all baselines ..."},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, 32803, "Zoom"},
    {MF_STRING, 32804, "Unzoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 32831, "Copy to clipboard"},
};

// Flagging and unflagging are separate commands rather than one toggle, so a selection that holds
// both kinds of points ends up in one known state.
const r::MenuItemDef kFqGraphMenu[] = {
    {MF_POPUP | MF_END, 0, "Graph"},
    {MF_STRING, ID_FQ_FLAG, "Flag points"},
    {MF_STRING, ID_FQ_UNFLAG, "Unflag points"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, ID_COPY_TO_CLIPBOARD, "Copy to clipboard"},
    {MF_STRING | MF_END, ID_FQ_PRINT, "Print..."},
};

// The main menu shares IDR_MAINFRAME with the strings, keys, tool bar, bitmap and icon, because a
// frame window loads its resources by one common ID. The numbers may repeat across kinds of
// resource, but not within one kind.
const r::MenuDef kMenus[] = {
    {IDR_MAINFRAME, kMainMenu}, {IDR_TIMETBL_MENU, kTimeTableMenu}, {IDR_GRAPH_MENU, kGraphMenu},
    {IDR_FQ_GRAPH_MENU, kFqGraphMenu}};

// With FVIRTKEY the letters are virtual key codes, so they must be capitals: a lower-case 'o' has
// the code of the keypad's divide key. The O, S, F and U keys repeat the shortcuts shown in
// kMainMenu and must be changed together with those texts. N and P have no entry in that menu.
const r::AccelDef kKeys[] = {
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN_ZID}, {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE_SQ},
    {FVIRTKEY | FCONTROL, 'F', ID_FITS_IMPORT},   {FVIRTKEY | FCONTROL, 'U', ID_FITS_EXPORT},
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW_DOC},      {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT_VIEW},
};
const r::AccelTableDef kAccels[] = {{IDR_MAINFRAME, kKeys}};

// A 0 is a separator. By the usual tool bar rule separators use up no picture, so ID_TIME_GRAPH,
// fourth in the list, takes the third one; a button inserted here needs its picture inserted at
// the same place. The last three commands have no entry in kMainMenu, so removing their buttons
// would take them out of reach of both.
const UINT kToolsItems[] = {ID_TLSC_TELESCOPES, 0, ID_TIME_TABLE, ID_TIME_GRAPH, 0, ID_SPATIAL_UVW,
                            ID_SPATIAL_RADIUS, ID_SPATIAL_UVPLANE, 0, ID_FREQ_CHANNELS, ID_FREQ_DIFFPHASE, 0,
                            ID_EDIT_SOURCES, ID_TIME_DELETE, ID_WEIGHT_FLAG};
// The combo IDs hold places in the bar and count as buttons when pictures are assigned, so moving
// one shifts the pictures of the entries after it. ID_FILE_INFO has no entry in kMainMenu.
const UINT kFileItems[] = {IDC_FILE_COMBO, ID_FILE_OPEN_ZID, ID_FILE_SAVE_SQ, ID_FILE_SAVE_SQ_MOD, ID_FILE_INFO, 0,
                           IDC_SOURCE_COMBO, 0, ID_SETUP_COMBO};
// Each bar finds its pictures through the bitmap of the same ID in kBitmaps. One picture is 19 by
// 18 pixels, so the 11 buttons of the first bar take up 11 * 19 = 209 pixels of width.
const r::ToolBarDef kToolBars[] = {{IDR_MAINFRAME, 19, 18, kToolsItems}, {IDR_FILEBAR, 19, 18, kFileItems}};

// Pictures are drawn as text with one character per pixel, and this table gives the colour of each
// letter. A new letter in the art needs an entry here. The icon's '.' has none, as it marks the
// area outside the page.
const r::PixelLegend kArtLegend[] = {
    {'k', RGB(0, 0, 0)},       {'w', RGB(255, 255, 255)}, {'d', RGB(128, 128, 128)}, {'b', RGB(0, 64, 192)},
    {'r', RGB(204, 0, 0)},     {'g', RGB(0, 144, 0)},     {'y', RGB(232, 192, 0)},
};
// These IDs must stay equal to those in kToolBars, which is what ties a strip of pictures to its
// buttons.
const r::ImageDef kBitmaps[] = {{IDR_MAINFRAME, kToolsArt, kArtLegend, {}, {0, 0}, -1},
                                {IDR_FILEBAR, kFileArt, kArtLegend, {}, {0, 0}, -1}};

// A page with a band of visibility bars, 16 x 16.
const char* const kIcon[] = {
    "..kkkkkkkkkk....", "..kwwwwwwwwkk...", "..kwwwwwwwwkwk..", "..kwwwwwwwwkkkk.", "..kwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwk.", "..krrrrrrrrrrrk.", "..krwwrwwwwrwrk.", "..krwrrwrwrrwrk.", "..krrrrrrrrrrrk.",
    "..kwwwwwwwwwwwk.", "..kwwwwwwwwwwwk.", "..kwwwwwwwwwwwk.", "..kwwwwwwwwwwwk.", "..kkkkkkkkkkkkk.",
    "................",
};
// Uses the legend of the tool bars, so changing a colour there changes the icon too. Its art is 16
// strings of 16 characters, and an edit must keep both counts.
const r::ImageDef kIcons[] = {{IDR_MAINFRAME, kIcon, kArtLegend, {}, {0, 0}, -1}};

// Without WS_THICKFRAME these dialogs have a fixed size. DS_CENTER places them, which is why the
// origins in kDialogs can all stay 0, 0.
constexpr DWORD kDialog = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The ID 0xFFFF marks a static text that no code needs to find, so it may occur many times in one
// dialog. SS_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
const r::DialogItemDef kAboutItems[] = {
    r::Control("", IDC_ABOUT_ICON, "STATIC", SS_ICON, 11, 17, 20, 20),
    r::LText("Qel_Editor 1.1", 0xFFFF, 40, 20, 119, 8, SS_NOPREFIX),
    r::DefPushButton("OK", IDOK, 113, 41, 50, 14, WS_GROUP),
};

// The order of the items is also the order in which Tab visits them, so each path is followed by
// its own Browse button. Those buttons sit one unit higher than the edit fields because they are
// one unit taller, which keeps the pairs aligned.
const r::DialogItemDef kOpenItems[] = {
    r::LText("Source file", 0xFFFF, 7, 7, 80, 8),
    r::EditText(IDC_SOURCE_PATH, 7, 17, 250, 13),
    r::PushButton("Browse...", IDC_SOURCE_BROWSE, 262, 16, 50, 14),
    r::LText("Output file", 0xFFFF, 7, 36, 80, 8),
    r::EditText(IDC_OUTPUT_PATH, 7, 46, 250, 13),
    r::PushButton("Browse...", IDC_OUTPUT_BROWSE, 262, 45, 50, 14),
    r::PushButton("As source", IDC_AS_SOURCE, 7, 68, 60, 14),
    r::DefPushButton("OK", IDOK, 207, 68, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 262, 68, 50, 14),
};

// The two empty texts have IDs of their own so that code can fill in the file names; their
// captions do not need one. Cancel is the only button, so a finished copy has to close the dialog
// from code.
const r::DialogItemDef kCopyItems[] = {
    r::LText("Source file: ", 0xFFFF, 7, 7, 60, 8),
    r::LText("", IDC_COPY_SOURCE, 70, 7, 230, 8),
    r::LText("Destination file: ", 0xFFFF, 7, 20, 60, 8),
    r::LText("", IDC_COPY_DEST, 70, 20, 230, 8),
    r::Control("", IDC_PROGRESS, "msctls_progress32", PBS_SMOOTH | WS_BORDER, 7, 34, 240, 12),
    r::PushButton("Cancel", IDCANCEL, 252, 33, 50, 14),
};

// OK is the default button, so Enter accepts the step straight from the edit field.
const r::DialogItemDef kStepItems[] = {
    r::LText("Enter time step: ", 0xFFFF, 7, 9, 60, 8),
    r::EditText(IDC_STEP, 70, 7, 60, 13),
    r::DefPushButton("OK", IDOK, 30, 28, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 85, 28, 50, 14),
};

// The black frame only reserves the area of the interval table; the rows and columns are not part
// of the resource.
const r::DialogItemDef kDeleteItems[] = {
    r::Control("", IDC_INTERVAL_TABLE, "STATIC", SS_BLACKFRAME, 7, 7, 200, 180),
    r::DefPushButton("OK", IDOK, 102, 193, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 157, 193, 50, 14),
};

// The progress bar is written out as a plain DialogItemDef to reach two trailing members that the
// r::Control calls here do not set. The order differs from r::Control: class before text and ID,
// and position before style. Copying arguments from one form to the other would mix them up.
const r::DialogItemDef kFlagItems[] = {
    r::LText("Enter weight based flagging trashold: ", 0xFFFF, 7, 9, 130, 8),
    r::EditText(IDC_WEIGHT, 140, 7, 50, 13),
    r::DialogItemDef{"msctls_progress32", "", IDC_PROGRESS, 7, 26, 183, 10, PBS_SMOOTH | WS_BORDER, 0, true},
    r::DefPushButton("OK", IDOK, 85, 42, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 140, 42, 50, 14),
};

// This dialog gets WS_THICKFRAME in kDialogs, so the user can resize it and the positions here
// describe only its first layout. The pane and the Cancel button both end at 375, which leaves a
// margin of 7 in the width of 382.
const r::DialogItemDef kGraphItems[] = {
    r::Control("", IDC_GRAPH_PANE, "STATIC", SS_BLACKFRAME, 7, 7, 368, 240),
    r::PushButton("Statistics...", IDC_GRAPH_STATISTICS, 160, 255, 52, 14),
    r::PushButton("Print...", IDC_GRAPH_PRINT, 217, 255, 50, 14),
    r::DefPushButton("OK", IDOK, 271, 255, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 325, 255, 50, 14),
};

// The pane and print IDs are the same as in kGraphItems, which is allowed because an ID has to be
// unique only within its own dialog. The button reads "Close" but sends IDOK, so closing with it
// follows the OK path, while Escape still sends IDCANCEL.
const r::DialogItemDef kStatisticsItems[] = {
    r::Control("", IDC_GRAPH_PANE, "STATIC", SS_BLACKFRAME, 7, 7, 246, 262),
    r::PushButton("Print...", IDC_GRAPH_PRINT, 148, 276, 50, 14),
    r::DefPushButton("Close", IDOK, 203, 276, 50, 14),
};

// The buttons stand in a column beside the table, so the table alone sets the height: 7 + 160 + 7
// = 174.
const r::DialogItemDef kBaselineItems[] = {
    r::Control("", IDC_BL_TABLE, "STATIC", SS_BLACKFRAME, 7, 7, 120, 160),
    r::DefPushButton("OK", IDOK, 133, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 133, 24, 50, 14),
};

// The same arrangement as the baseline dialog, with a wider and lower table: 163 + 50 + 7 = 220
// across and 7 + 120 + 7 = 134 down.
const r::DialogItemDef kDiffPhaseItems[] = {
    r::Control("", IDC_REF_TABLE, "STATIC", SS_BLACKFRAME, 7, 7, 150, 120),
    r::DefPushButton("OK", IDOK, 163, 7, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 163, 24, 50, 14),
};

// Four captioned areas in two columns, starting at 7 and 164. A static normally takes no part in
// keyboard navigation, so the Stokes pane is given WS_TABSTOP to be reachable with Tab, and
// WS_GROUP to start a group of its own.
const r::DialogItemDef kSrcPolItems[] = {
    r::LText("Sources", 0xFFFF, 7, 5, 100, 8),
    r::Control("", IDC_SRC_TABLE, "STATIC", SS_BLACKFRAME, 7, 15, 150, 120),
    r::LText("Stokes", 0xFFFF, 164, 5, 100, 8),
    r::Control("", IDC_STOKES_PANE, "STATIC", SS_BLACKFRAME | WS_GROUP | WS_TABSTOP, 164, 15, 120, 120),
    r::LText("Frequency ID", 0xFFFF, 7, 141, 100, 8),
    r::Control("", IDC_FQID_TABLE, "STATIC", SS_BLACKFRAME, 7, 151, 150, 60),
    r::LText("IF", 0xFFFF, 164, 141, 100, 8),
    r::Control("", IDC_IF_TABLE, "STATIC", SS_BLACKFRAME, 164, 151, 120, 60),
    r::DefPushButton("OK", IDOK, 179, 218, 50, 14),
    r::PushButton("Cancel", IDCANCEL, 234, 218, 50, 14),
};

// The controls correspond to the fields of AFqViewChoice. The height of 100 on the combo boxes
// includes the dropped list, so it may overlap the controls below; a small value would leave no
// room for the choices. The degree label has its own ID, unlike the other labels, so code can
// reach it along with its edit field. The valid times are read-only because they show the range
// available, while the start and stop below them are the user's choice. "Done" sends IDCANCEL, so
// it ends the dialog the way Escape does.
const r::DialogItemDef kFqParItems[] = {
    r::LText("Frequency channels", 0xFFFF, 7, 5, 120, 8),
    r::Control("", IDC_FQ_CHANNELS, "STATIC", SS_BLACKFRAME, 7, 15, 150, 110),
    r::LText("Baselines", 0xFFFF, 164, 5, 120, 8),
    r::Control("", IDC_FQ_BASELINES, "STATIC", SS_BLACKFRAME | WS_GROUP | WS_TABSTOP, 164, 15, 130, 110),
    r::LText("Visibility: ", 0xFFFF, 7, 134, 50, 8),
    r::Control("", IDC_FQ_PART, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 132, 97, 100),
    r::LText("Stokes: ", 0xFFFF, 164, 134, 40, 8),
    r::Control("", IDC_FQ_STOKES, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 207, 132, 87, 100),
    r::Control("SNR weight", IDC_FQ_SNR, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 151, 70, 10),
    r::LText("Min. view freq. [MHz]: ", 0xFFFF, 7, 168, 80, 8),
    r::EditText(IDC_FQ_MIN, 90, 166, 67, 13),
    r::LText("Max. view freq. [MHz]: ", 0xFFFF, 7, 185, 80, 8),
    r::EditText(IDC_FQ_MAX, 90, 183, 67, 13),
    r::PushButton("Auto", IDC_FQ_AUTO, 90, 200, 67, 14),
    r::Control("Approximation", IDC_FQ_APPROX, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 164, 151, 70, 10),
    r::Control("", IDC_FQ_TYPE, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 207, 166, 87, 100),
    r::LText("Type: ", 0xFFFF, 164, 168, 40, 8),
    r::LText("Power: ", IDC_FQ_DEGREE_LABEL, 164, 185, 40, 8),
    r::EditText(IDC_FQ_DEGREE, 207, 183, 40, 13),
    r::LText("Valid start tine: ", 0xFFFF, 7, 223, 62, 8),
    r::EditText(IDC_FQ_VALID_START, 72, 221, 85, 13, ES_READONLY | ES_AUTOHSCROLL),
    r::LText("Vaild stop tine: ", 0xFFFF, 164, 223, 58, 8),
    r::EditText(IDC_FQ_VALID_STOP, 224, 221, 70, 13, ES_READONLY | ES_AUTOHSCROLL),
    r::LText("Start time: ", 0xFFFF, 7, 240, 62, 8),
    r::EditText(IDC_FQ_START, 72, 238, 85, 13),
    r::LText("Stop time: ", 0xFFFF, 164, 240, 58, 8),
    r::EditText(IDC_FQ_STOP, 224, 238, 70, 13),
    r::DefPushButton("OK", IDOK, 189, 258, 50, 14),
    r::PushButton("Done", IDCANCEL, 244, 258, 50, 14),
};

// There is no default button, and "Close" sends IDCANCEL, so Escape closes the view as well. The
// graph pane has WS_TABSTOP so that it can be reached from the keyboard.
const r::DialogItemDef kFqViewItems[] = {
    r::LText("Current page: ", 0xFFFF, 7, 9, 50, 8),
    r::Control("", IDC_FQ_PAGE, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 60, 7, 50, 150),
    r::PushButton("Close", IDCANCEL, 343, 6, 50, 14),
    r::Control("", IDC_FQ_GRAPH, "STATIC", SS_BLACKFRAME | WS_GROUP | WS_TABSTOP, 7, 26, 386, 230),
};

// Sizes are in dialog units, which scale with the font given at the end of each entry, so another
// font or point size would resize the whole dialog. When items are moved, the size here has to
// follow: in the open dialog the rightmost button ends at 262 + 50 = 312, and a margin of 7 makes
// 319.
const r::DialogDef kDialogs[] = {
    {IDD_ABOUTBOX, "About Qel_Editor", 0, 0, 170, 62, kDialog, kAboutItems, "MS Shell Dlg", 8},
    {IDD_OPEN, "Open file", 0, 0, 319, 89, kDialog, kOpenItems, "MS Shell Dlg", 8},
    {IDD_COPY, "Copying", 0, 0, 309, 54, kDialog, kCopyItems, "MS Shell Dlg", 8},
    {IDD_TIME_STEP, "Time step", 0, 0, 140, 49, kDialog, kStepItems, "MS Shell Dlg", 8},
    {IDD_TIME_DELETE, "Select delete time interval(s)", 0, 0, 214, 214, kDialog, kDeleteItems, "MS Shell Dlg", 8},
    {IDD_WEIGHT_FLAG, "Weight flaging", 0, 0, 197, 63, kDialog, kFlagItems, "MS Shell Dlg", 8},
    {IDD_GRAPH_TIME, "Graph vs time", 0, 0, 382, 276, kDialog | WS_THICKFRAME, kGraphItems, "MS Shell Dlg", 8},
    {IDD_STATISTICS, "Statistics", 0, 0, 260, 297, kDialog, kStatisticsItems, "MS Shell Dlg", 8},
    {IDD_BASELINES, "Baselines selection", 0, 0, 190, 174, kDialog, kBaselineItems, "MS Shell Dlg", 8},
    {IDD_DIFF_PHASE, "Differential phase (reference channel)", 0, 0, 220, 134, kDialog, kDiffPhaseItems,
     "MS Shell Dlg", 8},
    {IDD_SRC_POL_EDIT, "Edit sources and stokes", 0, 0, 291, 239, kDialog, kSrcPolItems, "MS Shell Dlg", 8},
    {IDD_FQ_VIEW_PAR, "Frequency editing", 0, 0, 301, 279, kDialog, kFqParItems, "MS Shell Dlg", 8},
    {IDD_FQ_VIEW, "Frequency graph", 0, 0, 400, 263, kDialog, kFqViewItems, "MS Shell Dlg", 8},
};

}  // namespace

// Designated initialisers must keep the order in which the members are declared, so a new table
// has to be inserted at its proper place. A table that is defined above but not listed here would
// not be registered. This module is the program itself, while the baseline editor's resources are
// registered as a library.
PLAT_RESOURCES(datadesk, plat::res::ModuleKind::Program,
               {.strings = kStrings,
                .menus = kMenus,
                .bitmaps = kBitmaps,
                .icons = kIcons,
                .dialogs = kDialogs,
                .toolbars = kToolBars,
                .accelerators = kAccels})
