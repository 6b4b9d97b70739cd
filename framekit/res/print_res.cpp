// Resources of window-set printing: the print dialog with the window list, and the dialogs that add, order,
// number and caption the places.
#include <platgui/CPrintDialog.h>
#include <platgui/commctrl.h>
#include <platgui/resources.h>

#include "print/AMDIPrintOut.h"
#include "print/AMDIPrintSubscriptDlg.h"
#include "print/APrnAddDlg.h"
#include "print/APrnNewWndNum.h"
#include "print/APrnOrderDlg.h"
#include "print/APrnOrderSelDlg.h"

namespace {

using namespace plat::res;
using P = AMDIPrintOut;

constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr UINT kStatic = 0xffff;
// The group box's 80 units plus 2. The dialog's height and the lower button row grow by this
// value, but the band's own controls have fixed positions from 154 to 234 and must be moved by
// hand.
constexpr short kWindowsCy = 82;
constexpr short kButtonsY = kPrintButtonsY + kWindowsCy;
// Without LBS_NOTIFY the lists would not report selection changes and double clicks, which the
// order and select dialogs handle. LBS_SORT must stay out, because the dialogs use line numbers as
// indexes of places or frames.
constexpr DWORD kPlaceList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// The print dialog: the standard one with a band for the windows of the page; the buttons that need a place
// start disabled.
constexpr DialogItemDef kWindows[] = {
    GroupBox("Windows on the page", kStatic, 7, 154, 286, 80),
    ListBox(P::IDC_PLACES, 14, 166, 148, 62, kPlaceList),
    PushButton("Add...", P::IDC_ADD, 170, 166, 56, 14, WS_GROUP),
    PushButton("Add empty", P::IDC_ADD_EMPTY, 170, 183, 56, 14),
    PushButton("Delete", P::IDC_DELETE, 170, 200, 56, 14, WS_DISABLED),
    PushButton("Order...", P::IDC_ORDER, 232, 166, 56, 14, WS_DISABLED),
    PushButton("Subscript...", P::IDC_SUBSCRIPT, 232, 183, 56, 14, WS_DISABLED),
    PushButton("Into clipboard", P::IDC_INTO_CLIPBOARD, 232, 200, 56, 14, WS_DISABLED),
    CheckBox("Tile horizontaly", P::IDC_TILE_HORIZONTALLY, 170, 219, 118, 10),
    PushButton("Page setup...", P::IDC_PAGE_SETUP, 7, kButtonsY, 56, 14, WS_GROUP),
    PushButton("Preview...", P::IDC_PREVIEW, 66, kButtonsY, 56, 14, WS_DISABLED),
};
constexpr auto kPrintItems = ExtendPrintDialog(kWindows, kWindowsCy);

// LBS_EXTENDEDSEL is required by APrnAddDlg::OnOK: LB_GETSELCOUNT returns an error for a
// single-selection list, and OK would then do nothing.
const DialogItemDef kAddItems[] = {
    ListBox(APrnAddDlg::IDC_FRAMES, 7, 7, 186, 110, kPlaceList | LBS_EXTENDEDSEL),
    DefPushButton("OK", IDOK, 87, 124, 50, 14),
    PushButton("Cancel", IDCANCEL, 143, 124, 50, 14),
};

// The empty text IDC_PAGE marks the spot that APrnOrderDlg hands to its page drawing.
// ES_WANTRETURN makes Enter start a new caption line instead of pressing "Close".
const DialogItemDef kOrderItems[] = {
    LText("Windows:", kStatic, 7, 7, 100, 8),
    ListBox(APrnOrderDlg::IDC_PLACES, 7, 17, 110, 160, kPlaceList),
    LText("", APrnOrderDlg::IDC_PAGE, 124, 7, 150, 212),
    LText("Window subscript", kStatic, 7, 182, 110, 8),
    EditText(APrnOrderDlg::IDC_SUBSCRIPT, 7, 192, 110, 27,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER),
    DefPushButton("Close", IDOK, 224, 225, 50, 14),
};

// ES_NUMBER keeps out signs and letters while typing; the range from 1 to the number of places is
// checked by the dialog class.
const DialogItemDef kNumberItems[] = {
    LText("Number:", kStatic, 7, 9, 32, 8),
    EditText(APrnNewWndNum::IDC_NUMBER, 42, 7, 40, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER),
    DefPushButton("OK", IDOK, 7, 27, 50, 14),
    PushButton("Cancel", IDCANCEL, 62, 27, 50, 14),
};

const DialogItemDef kSelectItems[] = {
    ListBox(APrnOrderSelDlg::IDC_PLACES, 7, 7, 150, 100, kPlaceList),
    DefPushButton("OK", IDOK, 51, 114, 50, 14),
    PushButton("Cancel", IDCANCEL, 107, 114, 50, 14),
};

const DialogItemDef kSubscriptItems[] = {
    EditText(AMDIPrintSubscriptDlg::IDC_TEXT, 7, 7, 206, 52,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER),
    DefPushButton("OK", IDOK, 107, 66, 50, 14),
    PushButton("Cancel", IDCANCEL, 163, 66, 50, 14),
};

// Each id comes from the class that opens the template, so the two cannot drift apart.
const DialogDef kDialogs[] = {
    {P::IDD, "Print", 0, 0, kPrintDialogCx, kPrintDialogCy + kWindowsCy, kModal, kPrintItems},
    {APrnAddDlg::IDD, "Select addition window", 0, 0, 200, 145, kModal, kAddItems},
    {APrnOrderDlg::IDD, "Order and subscript", 0, 0, 281, 246, kModal, kOrderItems},
    {APrnNewWndNum::IDD, "New number", 0, 0, 119, 48, kModal, kNumberItems},
    {APrnOrderSelDlg::IDD, "Select window", 0, 0, 164, 135, kModal, kSelectItems},
    {AMDIPrintSubscriptDlg::IDD, "Enter subscript text", 0, 0, 220, 87, kModal, kSubscriptItems},
};

// The registration is a named object because FramekitPrintResource returns its handle. Static
// initialisers in other source files must not call that function, since their order relative to
// this object is not fixed.
const Registration g_resources("framekit_print", ModuleKind::Library, Tables{.dialogs = kDialogs});

}  // namespace

HINSTANCE FramekitPrintResource() { return g_resources.handle(); }
