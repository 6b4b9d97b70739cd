// Resources of printing: the print dialog with the page decorations, the preview, the caption and first page
// number dialogs, and the preview's icon. At start-up the module is handed to the printing code as the module
// of the print dialog's template.
#include <platgui/CPrintDialog.h>
#include <platgui/resources.h>

#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "print/APrnPGNumDlg.h"
#include "print/APrnPreviewDlg.h"
#include "print/APrnSubscriptDlg.h"

namespace {

using namespace plat::res;

constexpr DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Height in dialog units of the added band. It goes both to ExtendPrintDialog and into the height
// of the print dialog below, and the two uses must stay equal. The group box takes 32 of the 34
// units.
constexpr short kDecorationsCy = 34;

// The print dialog: the standard one with a band for the caption, the page numbers, the set-up and the preview.
constexpr DialogItemDef kDecorations[] = {
    GroupBox("Page layout", 0xffff, 7, 152, 286, 32),
    CheckBox("", IDC_APRINT_SUBSCRIPT_ON, 14, 167, 10, 10, WS_GROUP),
    PushButton("Subscript...", IDC_APRINT_SUBSCRIPT, 26, 165, 58, 14),
    CheckBox("", IDC_APRINT_PGNUMBER_ON, 92, 167, 10, 10, WS_GROUP),
    PushButton("Page number...", IDC_APRINT_PGNUMBER, 104, 165, 58, 14),
    PushButton("Page setup...", IDC_APRINT_PAGE_SETUP, 170, 165, 56, 14, WS_GROUP),
    PushButton("Preview...", IDC_APRINT_PREVIEW, 232, 165, 56, 14),
};
// Built at compile time, which is why the decorations and their height are constexpr too. The
// result has static storage, so the dialog table can refer to it.
constexpr auto kPrintItems = ExtendPrintDialog(kDecorations, kDecorationsCy);

// The combo box's height of 120 includes its dropped list; the closed field is much lower. Both
// the picture and the right-hand buttons end at 313, a margin of 7 in the 320 wide dialog.
const DialogItemDef kPreviewItems[] = {
    LText("", APrnPreviewDlg::IDC_PREVIEW, 7, 7, 306, 246),
    GroupBox("", APrnPreviewDlg::IDC_GROUP, 7, 256, 196, 36),
    LText("Current page: ", APrnPreviewDlg::IDC_CURRENT_LABEL, 14, 272, 50, 8),
    ComboBox(APrnPreviewDlg::IDC_PAGES, 64, 270, 36, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
    LText("Total pages: ", APrnPreviewDlg::IDC_TOTAL_LABEL, 110, 272, 46, 8),
    CText("", APrnPreviewDlg::IDC_TOTAL, 158, 271, 36, 10, SS_CENTERIMAGE),
    PushButton("Zoom &In", APrnPreviewDlg::IDC_ZOOM_IN, 210, 260, 50, 14),
    PushButton("Zoom &Out", APrnPreviewDlg::IDC_ZOOM_OUT, 263, 260, 50, 14),
    PushButton("To ClipBoard", APrnPreviewDlg::IDC_TO_CLIPBOARD, 210, 278, 50, 14),
    DefPushButton("Close", IDOK, 263, 278, 50, 14),
};

// ES_WANTRETURN makes Enter start a new line in the text. Without it Enter would press OK, the
// default button, and close the dialog.
const DialogItemDef kSubscriptItems[] = {
    EditText(APrnSubscriptDlg::IDC_TEXT, 7, 7, 206, 52,
             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER),
    DefPushButton("OK", IDOK, 107, 66, 50, 14),
    PushButton("Cancel", IDCANCEL, 163, 66, 50, 14),
};

// UDS_AUTOBUDDY ties the spin control to the control just before it, so the edit box must stay
// directly ahead of it. UDS_SETBUDDYINT writes the number into that box, and UDS_NOTHOUSANDS keeps
// separators out of it.
const DialogItemDef kPGNumItems[] = {
    LText("First page number: ", 0xffff, 7, 10, 70, 8),
    EditText(APrnPGNumDlg::IDC_NUMBER, 80, 8, 46, 12, ES_NUMBER | ES_AUTOHSCROLL),
    Control("", APrnPGNumDlg::IDC_SPIN, UPDOWN_CLASS,
            UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 126, 8, 10, 12),
    DefPushButton("OK", IDOK, 30, 30, 50, 14),
    PushButton("Cancel", IDCANCEL, 86, 30, 50, 14),
};

const DialogDef kDialogs[] = {
    {IDD_APRINT_DIALOG, "Print", 0, 0, kPrintDialogCx, kPrintDialogCy + kDecorationsCy, kModal, kPrintItems},
    {APrnPreviewDlg::IDD, "Print preview", 0, 0, 320, 299, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
     kPreviewItems},
    {APrnSubscriptDlg::IDD, "Subscript", 0, 0, 220, 87, kModal, kSubscriptItems},
    {APrnPGNumDlg::IDD, "Page number", 0, 0, 143, 51, kModal, kPGNumItems},
};

// The preview's icon, 16 x 16: a page under a magnifying glass.
const char* const kPreviewIcon[] = {
    "..XXXXXXXXX.....", "..X.......XX....", "..X.ggg...X.X...", "..X.......XXXX..",
    "..X.gggggg...X..", "..X......KKKK...", "..X.ggg.K....K..", "..X....K..ww..K.",
    "..X....K.w....K.", "..X....K......K.", "..X....K......K.", "..X.....K....K..",
    "..X......KKKKK..", "..XXXXXXXXXXKKK.", ".............KKK", "..............KK",
};
// The dot has an entry of its own here, so the surroundings of the page are painted white like the
// glint in the lens.
const PixelLegend kIconLegend[] = {
    {'X', RGB(0, 0, 0)}, {'g', RGB(128, 128, 128)}, {'K', RGB(0, 0, 128)}, {'w', RGB(255, 255, 255)}, {'.', RGB(255, 255, 255)}};
const ImageDef kIcons[] = {{APrnPreviewDlg::IDI_PREVIEW, kPreviewIcon, kIconLegend, {}, {0, 0}, -1}};

// A named object in place of the PLAT_RESOURCES macro, because the next line needs its handle.
const Registration g_printResources("plotkit_print", ModuleKind::Library, Tables{.icons = kIcons, .dialogs = kDialogs});
// Runs during static initialisation. Objects of one source file are initialised from top to
// bottom, so this must stay below the registration whose handle it passes on. The comma expression
// just gives the call an int to initialise.
[[maybe_unused]] const int g_handedOver = (SetPrinterResource(g_printResources.handle()), 0);

}  // namespace
