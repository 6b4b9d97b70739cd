// The print dialog on its template: printers, range, copies, print to file and the printer properties; the
// hook procedure sees every message before the standard handling.
#include <cstring>

#include "platcore/uihooks.h"
#include "platgui/CPrintDialog.h"
#include "platgui/resources.h"

namespace {

HINSTANCE layerModule() { return plat::res::FindModule("platgui"); }

// A control the template lacks is skipped, so the same code serves a caller's template with fewer
// controls; show below does likewise.
void enable(HWND dlg, int id, bool on) {
  if (HWND c = ::GetDlgItem(dlg, id)) ::EnableWindow(c, on ? TRUE : FALSE);
}

void show(HWND dlg, int id, bool on) {
  if (HWND c = ::GetDlgItem(dlg, id)) ::ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}

// Text of the selected entry, empty if nothing is selected. The buffer has one byte more than the
// reported length because CB_GETLBTEXT also writes the terminator.
CString comboText(HWND combo) {
  int sel = (int)::SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (sel < 0) return CString();
  int n = (int)::SendMessage(combo, CB_GETLBTEXTLEN, (WPARAM)sel, 0);
  if (n < 0) return CString();
  std::string buf((size_t)n + 1, '\0');
  ::SendMessage(combo, CB_GETLBTEXT, (WPARAM)sel, (LPARAM)buf.data());
  return CString(buf.c_str());
}

// A number typed into a field, within [lo, hi]; otherwise a message, the focus on the field, false.
bool fieldNumber(HWND dlg, int id, int lo, int hi, const char* what, int& value) {
  BOOL ok = FALSE;
  // Read as unsigned, so a minus sign makes it fail. A number above INT_MAX turns negative in the
  // cast and fails the lower bound, as the callers pass lo = 1. On failure value is left as it
  // was.
  UINT v = ::GetDlgItemInt(dlg, id, &ok, FALSE);
  if (ok && (int)v >= lo && (int)v <= hi) {
    value = (int)v;
    return true;
  }
  CString text;
  text.Format("Enter %s from %d to %d.", what, lo, hi);
  ::MessageBox(dlg, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
  if (HWND c = ::GetDlgItem(dlg, id)) {
    ::SetFocus(c);
    ::SendMessage(c, EM_SETSEL, 0, -1);
  }
  return false;
}

// The settings behind "&Properties": paper, orientation and resolution of the printer.
class PropertiesDialog : public CDialog {
public:
  // Keeps a reference to the caller's DEVMODE, which must outlive the dialog. Only OnOK writes to
  // it, so cancelling leaves it unchanged.
  explicit PropertiesDialog(DEVMODE& dm, CWnd* parent) : CDialog(IDD_PRINT_PROPERTIES, parent), dm_(dm) {
    m_hTemplateModule = layerModule();
  }

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CString caption;
    caption.Format("%s Properties", dm_.dmDeviceName);
    SetWindowText(caption);
    HWND paper = ::GetDlgItem(m_hWnd, IDC_PROPERTIES_PAPER);
    int i = 0;
    // The position in the list is the only link between an entry and its paper: OnOK uses the
    // selected index on PaperNames() again, so the combo box must keep the order of insertion.
    for (const plat::PaperName& p : plat::PaperNames()) {
      ::SendMessage(paper, CB_ADDSTRING, 0, (LPARAM)p.name);
      if (p.code == dm_.dmPaperSize) ::SendMessage(paper, CB_SETCURSEL, (WPARAM)i, 0);
      ++i;
    }
    // A paper size not in the list selects the first entry.
    if (::SendMessage(paper, CB_GETCURSEL, 0, 0) < 0) ::SendMessage(paper, CB_SETCURSEL, 0, 0);
    CheckRadioButton(IDC_PROPERTIES_PORTRAIT, IDC_PROPERTIES_LANDSCAPE,
                     dm_.dmOrientation == DMORIENT_LANDSCAPE ? IDC_PROPERTIES_LANDSCAPE : IDC_PROPERTIES_PORTRAIT);
    HWND res = ::GetDlgItem(m_hWnd, IDC_PROPERTIES_RESOLUTION);
    i = 0;
    for (int dpi : kResolutions) {
      CString s;
      s.Format("%d dpi", dpi);
      ::SendMessage(res, CB_ADDSTRING, 0, (LPARAM)s.GetString());
      if (dpi == dm_.dmPrintQuality) ::SendMessage(res, CB_SETCURSEL, (WPARAM)i, 0);
      ++i;
    }
    // A quality that matches no entry, such as the negative DMRES values, selects index 1, 600
    // dpi.
    if (::SendMessage(res, CB_GETCURSEL, 0, 0) < 0) ::SendMessage(res, CB_SETCURSEL, 1, 0);
    return TRUE;
  }
  void OnOK() override {
    int paper = (int)SendDlgItemMessage(IDC_PROPERTIES_PAPER, CB_GETCURSEL);
    auto papers = plat::PaperNames();
    // With no selection CB_GETCURSEL gives a negative index, and the old paper size stays; the
    // resolution below is treated the same way.
    if (paper >= 0 && paper < (int)papers.size()) dm_.dmPaperSize = papers[(size_t)paper].code;
    dm_.dmOrientation = IsDlgButtonChecked(IDC_PROPERTIES_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    int res = (int)SendDlgItemMessage(IDC_PROPERTIES_RESOLUTION, CB_GETCURSEL);
    if (res >= 0 && res < (int)std::size(kResolutions)) dm_.dmPrintQuality = (short)kResolutions[res];
    EndDialog(IDOK);
  }

private:
  static constexpr int kResolutions[] = {300, 600, 1200};
  DEVMODE& dm_;
};

}  // namespace

IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)

CPrintDialog::CPrintDialog(BOOL setupOnly, DWORD flags, CWnd* parent) : CDialog(IDD_PRINT_STANDARD, parent) {
  m_pd.Flags = flags | (setupOnly ? PD_PRINTSETUP : 0);
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
  // Without a DEVMODE from the caller, the dialog's own m_dm is used, so the code running under
  // the dialog can dereference hDevMode without a test.
  if (!m_pd.hDevMode) {
    m_dm = plat::DefaultDevMode();
    m_pd.hDevMode = &m_dm;
  }
  m_nIDHelp = IDD_PRINT_STANDARD;
  m_hTemplateModule = layerModule();
  // A caller's template replaces the built-in one and is looked up in the caller's module. The
  // name may be an integer resource or text such as "#120", which gives 120.
  if ((m_pd.Flags & PD_ENABLEPRINTTEMPLATE) && m_pd.lpPrintTemplateName) {
    LPCSTR name = m_pd.lpPrintTemplateName;
    m_nIDHelp = IS_INTRESOURCE(name) ? (UINT)(ULONG_PTR)name : name[0] == '#' ? (UINT)atoi(name + 1) : 0;
    m_hTemplateModule = m_pd.hInstance;
  }
  // The owner handle counts only if the constructor was given no parent.
  if (m_pd.hwndOwner && !m_pParentWnd) m_pParentWnd = CWnd::FromHandle(m_pd.hwndOwner);
  // Kept for Cancel: choosing a printer or confirming the properties writes into the DEVMODE while
  // the dialog is still open.
  saved_ = *m_pd.hDevMode;
  INT_PTR r = CDialog::DoModal();
  if (r == IDOK && (m_pd.Flags & PD_RETURNDC)) CreatePrinterDC();
  return r;
}

// Fills in the default printer without showing a dialog. A DEVMODE supplied by the caller is
// overwritten in place.
BOOL CPrintDialog::GetDefaults() {
  if (!m_pd.hDevMode) m_pd.hDevMode = &m_dm;
  *m_pd.hDevMode = plat::DefaultDevMode();
  if (m_pd.Flags & PD_RETURNDC) CreatePrinterDC();
  return TRUE;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (!m_pd.hDevMode) return nullptr;
  HDC dc = plat::CreatePrinterDC(*m_pd.hDevMode);
  // The new DC is made before the old one is deleted, so a failure leaves m_pd.hDC valid. The
  // returned handle is the one kept there, and the next successful call deletes it.
  if (!dc) return nullptr;
  if (m_pd.hDC) DeleteDC(m_pd.hDC);
  m_pd.hDC = dc;
  return dc;
}

CString CPrintDialog::GetDeviceName() const { return m_pd.hDevMode ? CString(m_pd.hDevMode->dmDeviceName) : CString(); }

CString CPrintDialog::GetDriverName() const {
  plat::PrinterInfo p;
  if (!plat::FindPrinter(GetDeviceName(), p)) return CString();
  return p.pdfFile ? "PDF" : "CUPS";
}

CString CPrintDialog::GetPortName() const {
  plat::PrinterInfo p;
  if (!plat::FindPrinter(GetDeviceName(), p)) return CString();
  return p.pdfFile ? CString("FILE:") : p.name;
}

// With PD_USEDEVMODECOPIES the DEVMODE holds the number. takeControls sets nCopies to 1 in that
// case, so code that reads nCopies directly would miss the user's choice.
int CPrintDialog::GetCopies() const {
  if ((m_pd.Flags & PD_USEDEVMODECOPIES) && m_pd.hDevMode) return m_pd.hDevMode->dmCopies;
  return m_pd.nCopies;
}

BOOL CPrintDialog::PrintCollate() const {
  if ((m_pd.Flags & PD_USEDEVMODECOPIES) && m_pd.hDevMode) return m_pd.hDevMode->dmCollate == DMCOLLATE_TRUE;
  return (m_pd.Flags & PD_COLLATE) != 0;
}

// A snapshot of the call for the outside; the owner handle in m_pd takes precedence over the
// parent window.
plat::PrintDialogCall CPrintDialog::Describe() const {
  plat::PrintDialogCall c;
  c.owner = m_pd.hwndOwner ? m_pd.hwndOwner : CWnd::SafeHwnd(m_pParentWnd);
  c.templateId = m_nIDHelp;
  c.flags = m_pd.Flags;
  c.fromPage = m_pd.nFromPage;
  c.toPage = m_pd.nToPage;
  c.minPage = m_pd.nMinPage;
  c.maxPage = m_pd.nMaxPage;
  c.copies = GetCopies();
  c.printerName = GetDeviceName();
  c.printToFile = PrintToFile() != FALSE;
  return c;
}

// OK and Cancel go the standard way, through the hook.
void CPrintDialog::OnOK() { Default(); }
// Default passes the current WM_COMMAND on to DefWindowProc, where the hook sees it first and
// onCommand then stores or restores the settings. Ending the dialog directly here would skip both.
void CPrintDialog::OnCancel() { Default(); }

LRESULT CPrintDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  bool hooked = (m_pd.Flags & PD_ENABLEPRINTHOOK) && m_pd.lpfnPrintHook;
  // The order is reversed for this message: the controls are filled first, so the hook finds them
  // ready and can change them. It receives the address of m_pd as lParam, and its result replaces
  // the standard one.
  if (message == WM_INITDIALOG) {
    LRESULT r = CDialog::DefWindowProc(message, wParam, lParam);
    initControls();
    if (hooked) r = (LRESULT)m_pd.lpfnPrintHook(m_hWnd, WM_INITDIALOG, wParam, (LPARAM)&m_pd);
    return r;
  }
  // For other messages the hook goes first, and a nonzero result ends the handling. WM_NCDESTROY
  // is kept from it.
  if (hooked && message != WM_NCDESTROY)
    if (UINT_PTR r = m_pd.lpfnPrintHook(m_hWnd, message, wParam, lParam)) return (LRESULT)r;
  // Commands stop here, handled or not; the base class procedure does not get them.
  if (message == WM_COMMAND) {
    onCommand(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}

void CPrintDialog::initControls() {
  // Setting the page fields below raises EN_CHANGE, which onCommand would take for typing and
  // answer by selecting the page range. The flag suppresses that until the end of this method.
  filling_ = true;
  DEVMODE& dm = *m_pd.hDevMode;
  HWND combo = ::GetDlgItem(m_hWnd, IDC_PRINT_PRINTER);
  std::vector<plat::PrinterInfo> printers = plat::Printers();
  plat::PrinterInfo chosen;
  // A printer name that is not found is replaced in the DEVMODE itself by the default printer, so
  // the list, the details and the result agree.
  if (!plat::FindPrinter(dm.dmDeviceName, chosen)) snprintf(dm.dmDeviceName, sizeof dm.dmDeviceName, "%s",
                                                            plat::DefaultDevMode().dmDeviceName);
  for (size_t i = 0; i < printers.size(); ++i) {
    ::SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)printers[i].name.GetString());
    if (printers[i].name == dm.dmDeviceName) ::SendMessage(combo, CB_SETCURSEL, (WPARAM)i, 0);
  }
  showPrinter();

  // the range
  bool single = m_pd.nMinPage >= m_pd.nMaxPage;
  // A range of at most one page, such as 1 to 1, leaves nothing to choose, so the page controls
  // are disabled even without PD_NOPAGENUMS.
  bool noPages = (m_pd.Flags & PD_NOPAGENUMS) || single;
  // A page range wins over a selection, and each counts only if it is allowed; otherwise all pages
  // are chosen.
  int choice = (m_pd.Flags & PD_PAGENUMS) && !noPages ? IDC_PRINT_PAGES
               : (m_pd.Flags & PD_SELECTION) && !(m_pd.Flags & PD_NOSELECTION) ? IDC_PRINT_SELECTION
                                                                              : IDC_PRINT_ALL;
  // CheckRadioButton clears every button between the two ids, so the id of the selection button
  // must lie between those of "all" and "pages".
  CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, choice);
  // The count is shown only if the caller gave a maximum other than 0xffff: pages 3 to 12 read
  // "All 10 pages".
  if (!noPages && m_pd.nMaxPage != 0xffff) {
    CString all;
    all.Format("&All %d pages", m_pd.nMaxPage - m_pd.nMinPage + 1);
    SetDlgItemText(IDC_PRINT_ALL, all);
  }
  for (int id : {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO, IDC_PRINT_FROM_LABEL, IDC_PRINT_TO_LABEL})
    enable(m_hWnd, id, !noPages);
  enable(m_hWnd, IDC_PRINT_SELECTION, !(m_pd.Flags & PD_NOSELECTION));
  SetDlgItemInt(IDC_PRINT_FROM, m_pd.nFromPage, FALSE);
  SetDlgItemInt(IDC_PRINT_TO, m_pd.nToPage, FALSE);

  // copies
  SetDlgItemInt(IDC_PRINT_COPIES, (UINT)std::max(1, GetCopies()), FALSE);
  CheckDlgButton(IDC_PRINT_COLLATE, PrintCollate() ? BST_CHECKED : BST_UNCHECKED);
  filling_ = false;
}

// Refreshes all that depends on the printer named in the DEVMODE; called at the start and after
// each selection in the list.
void CPrintDialog::showPrinter() {
  plat::PrinterInfo p;
  plat::FindPrinter(m_pd.hDevMode->dmDeviceName, p);
  SetDlgItemText(IDC_PRINT_STATUS, p.status);
  SetDlgItemText(IDC_PRINT_TYPE, p.type);
  SetDlgItemText(IDC_PRINT_WHERE, p.location);
  SetDlgItemText(IDC_PRINT_COMMENT, p.comment);
  // the PDF file printer always prints to a file
  show(m_hWnd, IDC_PRINT_TO_FILE, !(m_pd.Flags & PD_HIDEPRINTTOFILE));
  // For the PDF printer the box is ticked and locked, since takeControls sets PD_PRINTTOFILE for
  // it regardless.
  enable(m_hWnd, IDC_PRINT_TO_FILE, !p.pdfFile && !(m_pd.Flags & PD_DISABLEPRINTTOFILE));
  CheckDlgButton(IDC_PRINT_TO_FILE, p.pdfFile || (m_pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
}

// Moves the controls into m_pd. Values are collected in locals and stored only after every field
// has passed, so false leaves m_pd unchanged and the dialog open.
bool CPrintDialog::takeControls() {
  // The flags the controls decide are cleared first and set again below; the caller's other flags
  // survive.
  DWORD flags = m_pd.Flags & ~(DWORD)(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE | PD_COLLATE);
  // For "all" and "selection" the page fields are not read, and the result reports the full range
  // from minimum to maximum.
  int from = m_pd.nMinPage, to = m_pd.nMaxPage, copies = 1;
  if (IsDlgButtonChecked(IDC_PRINT_PAGES)) {
    if (!fieldNumber(m_hWnd, IDC_PRINT_FROM, 1, 0xffff, "a page number", from) ||
        !fieldNumber(m_hWnd, IDC_PRINT_TO, 1, 0xffff, "a page number", to))
      return false;
    flags |= PD_PAGENUMS;
  } else if (IsDlgButtonChecked(IDC_PRINT_SELECTION)) {
    flags |= PD_SELECTION;
  }
  // The limit of 9999 also keeps the value within the short and WORD fields it is stored in.
  if (!fieldNumber(m_hWnd, IDC_PRINT_COPIES, 1, 9999, "a number of copies", copies)) return false;
  bool collate = IsDlgButtonChecked(IDC_PRINT_COLLATE) == BST_CHECKED;
  plat::PrinterInfo p;
  plat::FindPrinter(m_pd.hDevMode->dmDeviceName, p);
  if (p.pdfFile || IsDlgButtonChecked(IDC_PRINT_TO_FILE) == BST_CHECKED) flags |= PD_PRINTTOFILE;
  // The copies go to one place only. In the DEVMODE case nCopies becomes 1, so a program that
  // repeats its output nCopies times does not multiply them again.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    m_pd.hDevMode->dmCopies = (short)copies;
    m_pd.hDevMode->dmCollate = collate ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
    m_pd.nCopies = 1;
  } else {
    m_pd.nCopies = (WORD)copies;
    if (collate) flags |= PD_COLLATE;
  }
  m_pd.Flags = flags;
  m_pd.nFromPage = (WORD)from;
  m_pd.nToPage = (WORD)to;
  return true;
}

void CPrintDialog::onCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
      // If a field is refused, fieldNumber has already shown the message and set the focus, and
      // the dialog stays open for correction.
      if (takeControls()) EndDialog(IDOK);
      return;
    case IDCANCEL:
      *m_pd.hDevMode = saved_;
      // The line before undoes the printer and property changes made while the dialog was open.
      // The other fields of m_pd need no undo, as only takeControls writes them.
      EndDialog(IDCANCEL);
      return;
    case IDC_PRINT_PRINTER:
      if (code == CBN_SELCHANGE) {
        CString name = comboText(::GetDlgItem(m_hWnd, IDC_PRINT_PRINTER));
        // Written to the DEVMODE at once, because showPrinter looks the printer up there. An empty
        // selection keeps the previous name.
        if (!name.IsEmpty()) snprintf(m_pd.hDevMode->dmDeviceName, CCHDEVICENAME, "%s", name.GetString());
        showPrinter();
      }
      return;
    case IDC_PRINT_PROPERTIES:
      if (code == BN_CLICKED) {
        // The properties are edited on a copy, which is taken over only on OK.
        DEVMODE edited = *m_pd.hDevMode;
        PropertiesDialog dlg(edited, this);
        if (dlg.DoModal() == IDOK) *m_pd.hDevMode = edited;
      }
      return;
    // Reacts only to the user's typing, not to initControls filling the fields, and only if the
    // page range button is enabled, so a range that is not on offer cannot be selected this way.
    case IDC_PRINT_FROM:
    case IDC_PRINT_TO:
      // typing a page number chooses the page range
      if (code == EN_CHANGE && !filling_ && ::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_PRINT_PAGES)))
        CheckRadioButton(IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_PAGES);
      return;
  }
}
