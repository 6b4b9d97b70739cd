// The print dialog: a dialog from a template (the layer's own, or a caller's that extends it with the same
// standard control ids), with an optional hook procedure that sees the dialog's messages first. Printers are the
// system's (QPrinterInfo) and the layer's PDF file printer; the device context for the chosen printer comes
// from CreatePrinterDC. In tests the fixture answers print dialogs through their controls.
#pragma once
#include <array>
#include <vector>

#include "platcore/CString.h"
#include "platgui/CDialog.h"

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

// The standard controls of the print dialog (a caller's template keeps these ids).
#define IDC_PRINT_PRINTER_GROUP 1075
#define IDC_PRINT_NAME_LABEL 1093
#define IDC_PRINT_PRINTER 1139  // the printer list
#define IDC_PRINT_PROPERTIES 1025
#define IDC_PRINT_STATUS_LABEL 1095
#define IDC_PRINT_STATUS 1099
#define IDC_PRINT_TYPE_LABEL 1094
#define IDC_PRINT_TYPE 1098
#define IDC_PRINT_WHERE_LABEL 1097
#define IDC_PRINT_WHERE 1101
#define IDC_PRINT_COMMENT_LABEL 1096
#define IDC_PRINT_COMMENT 1100
#define IDC_PRINT_TO_FILE 1040
#define IDC_PRINT_RANGE_GROUP 1072
#define IDC_PRINT_ALL 1056
#define IDC_PRINT_SELECTION 1057
#define IDC_PRINT_PAGES 1058
#define IDC_PRINT_FROM_LABEL 1089
#define IDC_PRINT_TO_LABEL 1090
#define IDC_PRINT_FROM 1152
#define IDC_PRINT_TO 1153
#define IDC_PRINT_COPIES_GROUP 1073
#define IDC_PRINT_COPIES_LABEL 1092
#define IDC_PRINT_COPIES 1154
#define IDC_PRINT_COLLATE 1041

// Templates of the layer: the print dialog, the printer properties behind "&Properties", the progress dialog
// of a running job (document 201, printer 202, port 203, page 204, Cancel).
#define IDD_PRINT_STANDARD 1538
#define IDD_PRINT_PROPERTIES 1539
#define AFX_IDD_PRINTDLG 30721
#define AFX_IDC_PRINT_DOCNAME 201
#define AFX_IDC_PRINT_PRINTERNAME 202
#define AFX_IDC_PRINT_PORTNAME 203
#define AFX_IDC_PRINT_PAGENUM 204
// Controls of the printer properties dialog.
#define IDC_PROPERTIES_PAPER 1137
#define IDC_PROPERTIES_PORTRAIT 1056
#define IDC_PROPERTIES_LANDSCAPE 1057
#define IDC_PROPERTIES_RESOLUTION 1138

// The framework's print texts (string resources of the layer). "%1" stands for the inserted text.
#define AFX_IDS_PRINTONPORT 0xF040       // "on %1"
#define AFX_IDS_PRINTTOFILE 0xF041       // "to %1"
#define AFX_IDS_PRINTPAGENUM 0xF042      // "Page %1"
#define AFX_IDS_PREVIEWPAGEDESC 0xF043   // the page description of a preview
#define AFX_IDS_PRINTFILTER 0xF044       // the print-to-file dialog's filter
#define AFX_IDS_PRINTCAPTION 0xF045      // the print-to-file dialog's title
#define AFX_IDS_PRINTDEFAULTEXT 0xF046
#define AFX_IDS_PRINTDEFAULT 0xF047
#define AFX_IDP_FAILED_TO_START_PRINT 0xF048
#define AFX_IDP_FAILED_TO_END_PRINT 0xF049

// Device modes.
#define CCHDEVICENAME 32
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_COPIES 0x00000100
#define DM_PRINTQUALITY 0x00000400
#define DM_COLLATE 0x00008000
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMCOLLATE_FALSE 0
#define DMCOLLATE_TRUE 1

// The settings of one printer: its name, paper, orientation, resolution (dots per inch), copies.
struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME] = {0};
  DWORD dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLLATE;
  short dmOrientation = DMORIENT_PORTRAIT;
  short dmPaperSize = DMPAPER_A4;
  short dmCopies = 1;
  short dmPrintQuality = 600;
  short dmCollate = DMCOLLATE_TRUE;
};
typedef DEVMODE* LPDEVMODE;

typedef UINT_PTR (*LPPRINTHOOKPROC)(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

// hDevMode points at settings the dialog owner keeps (the dialog's own copy unless the caller points it elsewhere);
// hDC is the printer's device context once made (the caller deletes it).
struct PRINTDLG {
  DWORD lStructSize = sizeof(PRINTDLG);
  HWND hwndOwner = nullptr;
  LPDEVMODE hDevMode = nullptr;
  HDC hDC = nullptr;
  DWORD Flags = 0;
  WORD nFromPage = 1, nToPage = 1, nMinPage = 1, nMaxPage = 1, nCopies = 1;
  HINSTANCE hInstance = nullptr;  // the module of a custom template
  LPARAM lCustData = 0;           // handed to the hook with WM_INITDIALOG (lParam is this record)
  LPPRINTHOOKPROC lpfnPrintHook = nullptr;
  LPCSTR lpPrintTemplateName = nullptr;
};
typedef PRINTDLG* LPPRINTDLG;

namespace plat {

// A printer the dialogs offer. The PDF file printer always exists and always prints to a file.
struct PrinterInfo {
  CString name;
  bool pdfFile = false;
  bool isDefault = false;
  CString status, type, location, comment;
};
std::vector<PrinterInfo> Printers();  // the PDF file printer first
CString PdfPrinterName();
bool FindPrinter(const char* name, PrinterInfo& out);
// Only the PDF file printer is offered (tests, which must not see the machine's printers).
void UseSystemPrinters(bool use);
// The application's printer settings back to the default printer's.
void ResetAppPrinterSettings();

// The paper of a device mode in millimetres, after its orientation.
SIZE PaperSizeMM(const DEVMODE& dm);
// The paper sizes of the properties dialog: DMPAPER_* code and name, in list order.
struct PaperName {
  short code;
  const char* name;
};
std::vector<PaperName> PaperNames();

// The default printer's settings.
DEVMODE DefaultDevMode();
// A device context for the printer of the settings: GetDeviceCaps answers the paper and resolution; StartDoc
// with an output file writes a PDF through a scratch file made exclusively in the file's folder, which replaces
// the file only when EndDoc succeeds (AbortDoc and failures remove it); without one a system printer prints
// and the PDF file printer refuses to start. Null for an unknown printer. Pages may be painted on any thread;
// the document is ended (EndDoc, AbortDoc) on the thread that painted them, whose fonts the output uses.
HDC CreatePrinterDC(const DEVMODE& dm);

// The print-to-file prompt: a save dialog for the output file (the overwrite question included). False when
// cancelled.
bool PromptPrintToFile(HWND owner, CString& path);

// What a print dialog was asked, as recorded by the test fixture.
struct PrintDialogCall {
  HWND owner = nullptr;
  UINT templateId = 0;
  DWORD flags = 0;
  int fromPage = 1, toPage = 1, minPage = 1, maxPage = 1;
  int copies = 1;
  CString printerName;  // the printer to choose (an answer), or the one shown (a record)
  bool printToFile = false;
};
}  // namespace plat

class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)
public:
  explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                             PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* parent = nullptr);
  ~CPrintDialog() override;

  // Runs the dialog; IDOK keeps the choice in m_pd (and makes the device context with PD_RETURNDC).
  INT_PTR DoModal() override;
  // The default printer without asking (with PD_RETURNDC also its device context).
  BOOL GetDefaults();
  // A device context for the chosen printer, kept in m_pd.hDC (a context kept there before is deleted).
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  LPDEVMODE GetDevMode() const { return m_pd.hDevMode; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;

  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  int GetCopies() const;
  BOOL PrintCollate() const;
  BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }

  PRINTDLG m_pd;
  DEVMODE m_dm;  // the settings m_pd.hDevMode points at unless the caller set it elsewhere

  // The record of the dialog as it stands (fixture).
  plat::PrintDialogCall Describe() const;

protected:
  void OnOK() override;
  void OnCancel() override;
  // The standard dialog's own handling, after the hook (which sees every message first).
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void initControls();
  void showPrinter();
  bool takeControls();
  void onCommand(UINT id, UINT code);

  DEVMODE saved_;       // the settings when the dialog opened, restored by Cancel
  bool filling_ = false;  // controls being set by the dialog itself
};

// The standard print dialog's controls (dialog units), for templates that extend it.
namespace plat::res {
inline constexpr short kPrintDialogCx = 300;
inline constexpr short kPrintDialogCy = 178;
inline constexpr short kPrintButtonsY = 158;  // the row of OK and Cancel
inline constexpr DialogItemDef kPrintDialogItems[] = {
    GroupBox("Printer", IDC_PRINT_PRINTER_GROUP, 7, 4, 286, 80),
    LText("&Name:", IDC_PRINT_NAME_LABEL, 14, 18, 36, 8),
    ComboBox(IDC_PRINT_PRINTER, 54, 16, 170, 120, 0x0003u /* CBS_DROPDOWNLIST */ | 0x00200000u /* WS_VSCROLL */),
    PushButton("&Properties", IDC_PRINT_PROPERTIES, 230, 15, 56, 14),
    LText("Status:", IDC_PRINT_STATUS_LABEL, 14, 34, 36, 8),
    LText("", IDC_PRINT_STATUS, 54, 34, 232, 8, 0x0080u /* SS_NOPREFIX */),
    LText("Type:", IDC_PRINT_TYPE_LABEL, 14, 46, 36, 8),
    LText("", IDC_PRINT_TYPE, 54, 46, 232, 8, 0x0080u),
    LText("Where:", IDC_PRINT_WHERE_LABEL, 14, 58, 36, 8),
    LText("", IDC_PRINT_WHERE, 54, 58, 232, 8, 0x0080u),
    LText("Comment:", IDC_PRINT_COMMENT_LABEL, 14, 70, 36, 8),
    LText("", IDC_PRINT_COMMENT, 54, 70, 170, 8, 0x0080u),
    CheckBox("Print to fi&le", IDC_PRINT_TO_FILE, 230, 69, 58, 10),
    GroupBox("Print range", IDC_PRINT_RANGE_GROUP, 7, 88, 140, 64),
    RadioButton("&All", IDC_PRINT_ALL, 14, 100, 128, 10, 0x00020000u /* WS_GROUP */ | 0x00010000u /* WS_TABSTOP */),
    RadioButton("Pa&ges", IDC_PRINT_PAGES, 14, 116, 36, 10),
    RadioButton("&Selection", IDC_PRINT_SELECTION, 14, 132, 128, 10),
    RText("&from:", IDC_PRINT_FROM_LABEL, 50, 117, 20, 8, 0x00020000u),
    EditText(IDC_PRINT_FROM, 72, 115, 26, 12, 0x2000u /* ES_NUMBER */ | 0x0080u),
    RText("&to:", IDC_PRINT_TO_LABEL, 100, 117, 14, 8),
    EditText(IDC_PRINT_TO, 116, 115, 26, 12, 0x2000u | 0x0080u),
    GroupBox("Copies", IDC_PRINT_COPIES_GROUP, 153, 88, 140, 64),
    LText("Number of &copies:", IDC_PRINT_COPIES_LABEL, 160, 102, 70, 8, 0x00020000u),
    EditText(IDC_PRINT_COPIES, 234, 100, 32, 12, 0x2000u | 0x0080u),
    CheckBox("C&ollate", IDC_PRINT_COLLATE, 160, 120, 64, 10),
    DefPushButton("OK", 1 /* IDOK */, 186, kPrintButtonsY, 50, 14, 0x00020000u),
    PushButton("Cancel", 2 /* IDCANCEL */, 243, kPrintButtonsY, 50, 14),
};

// The items of a template that extends the print dialog: the standard ones, the extra ones (placed in the band
// of extraCy units that opens above the OK/Cancel row) and then that row, moved down by extraCy.
template <size_t N>
constexpr std::array<DialogItemDef, std::size(kPrintDialogItems) + N> ExtendPrintDialog(
    const DialogItemDef (&extra)[N], short extraCy) {
  std::array<DialogItemDef, std::size(kPrintDialogItems) + N> out{};
  size_t k = 0;
  for (const DialogItemDef& it : kPrintDialogItems)
    if (it.y < kPrintButtonsY) out[k++] = it;
  for (const DialogItemDef& it : extra) out[k++] = it;
  for (const DialogItemDef& it : kPrintDialogItems)
    if (it.y >= kPrintButtonsY) {
      out[k] = it;
      out[k++].y = (short)(it.y + extraCy);
    }
  return out;
}
}  // namespace plat::res
