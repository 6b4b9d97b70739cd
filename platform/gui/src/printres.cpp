// The layer's print resources: the print dialog, the printer properties, the progress dialog of a print job and
// the print texts (registered with the layer's other resources).
#include "platgui/CPrintDialog.h"
#include "platgui/resources.h"
#include "wininternal.h"

namespace {

using namespace plat::res;

// The order matters: the mnemonic of a label moves the focus to the control that follows it, so
// each label stands directly before its combo box.
const DialogItemDef kPropertiesItems[] = {
    LText("Paper &size:", 0xffff, 7, 9, 50, 8),
    ComboBox(IDC_PROPERTIES_PAPER, 60, 7, 120, 90, 0x0003u | 0x00200000u),
    GroupBox("Orientation", 0xffff, 7, 26, 173, 26),
    RadioButton("P&ortrait", IDC_PROPERTIES_PORTRAIT, 14, 37, 70, 10, 0x00020000u | 0x00010000u),
    RadioButton("&Landscape", IDC_PROPERTIES_LANDSCAPE, 94, 37, 70, 10),
    LText("&Resolution:", 0xffff, 7, 61, 50, 8, 0x00020000u),
    ComboBox(IDC_PROPERTIES_RESOLUTION, 60, 59, 120, 60, 0x0003u | 0x00200000u),
    DefPushButton("OK", 1, 74, 80, 50, 14, 0x00020000u),
    PushButton("Cancel", 2, 130, 80, 50, 14),
};

// The empty texts carry ids so that they can be filled in for a running job. Cancel is the only
// button, and being the default it also answers Enter.
const DialogItemDef kPrintingItems[] = {
    CText("Printing", 0xffff, 7, 6, 166, 8),
    CText("", AFX_IDC_PRINT_DOCNAME, 7, 18, 166, 8, 0x0080u),
    CText("", AFX_IDC_PRINT_PRINTERNAME, 7, 30, 166, 8, 0x0080u),
    CText("", AFX_IDC_PRINT_PORTNAME, 7, 40, 166, 8, 0x0080u),
    CText("", AFX_IDC_PRINT_PAGENUM, 7, 52, 166, 8, 0x0080u),
    DefPushButton("Cancel", 2, 65, 66, 50, 14),
};

const DWORD kModal = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// The sizes leave a margin of 7 units: in the properties, 60 + 120 + 7 = 187 across and 80 + 14 +
// 7 = 101 down. Moving an outer control means changing them too.
const DialogDef kDialogs[] = {
    {IDD_PRINT_STANDARD, "Print", 0, 0, kPrintDialogCx, kPrintDialogCy, kModal, kPrintDialogItems},
    {IDD_PRINT_PROPERTIES, "Properties", 0, 0, 187, 101, kModal, kPropertiesItems},
    {AFX_IDD_PRINTDLG, "Printing", 0, 0, 180, 87, kModal, kPrintingItems},
};

// Texts with %1 and the one with %u need different formatting routines, so a placeholder cannot be
// changed here alone. The filter, caption, extension and file name repeat the fallbacks in
// PromptPrintToFile and should stay equal to them.
const StringDef kStrings[] = {
    {AFX_IDS_PRINTONPORT, "on %1"},
    {AFX_IDS_PRINTTOFILE, "to %1"},
    {AFX_IDS_PRINTPAGENUM, "Page %1"},
    {AFX_IDS_PREVIEWPAGEDESC, "Page %u\nPages %u-%u\n"},
    {AFX_IDS_PRINTFILTER, "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*||"},
    {AFX_IDS_PRINTCAPTION, "Print to File"},
    {AFX_IDS_PRINTDEFAULTEXT, "pdf"},
    {AFX_IDS_PRINTDEFAULT, "Output.pdf"},
    {AFX_IDP_FAILED_TO_START_PRINT, "The print job could not be started."},
    {AFX_IDP_FAILED_TO_END_PRINT, "The print job could not be completed."},
};

}  // namespace

namespace plat::win {
std::span<const plat::res::DialogDef> printDialogs() { return kDialogs; }
std::span<const plat::res::StringDef> printStrings() { return kStrings; }
}  // namespace plat::win
