// The print dialog: the layer's print hook (scripted in tests), Qt's print dialog otherwise. The answer is the
// printer's name, the page range and the copies; the printing layer makes the device context from them.
#pragma once
#include <functional>

#include "platcore/CString.h"
#include "platcore/CWnd.h"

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
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

namespace plat {
struct PrintDialogCall {
  HWND owner = nullptr;
  DWORD flags = 0;
  int fromPage = 1, toPage = 1, minPage = 1, maxPage = 1;
  int copies = 1;
  CString printerName;  // the answer: the chosen printer (empty: the default one)
};
using PrintDialogHandler = std::function<bool(PrintDialogCall&)>;
void SetPrintDialogHandler(PrintDialogHandler handler);
bool PrintDialog(PrintDialogCall& call);
}  // namespace plat

struct PRINTDLG {
  DWORD lStructSize = sizeof(PRINTDLG);
  HWND hwndOwner = nullptr;
  HDC hDC = nullptr;
  DWORD Flags = 0;
  WORD nFromPage = 1, nToPage = 1, nMinPage = 1, nMaxPage = 1, nCopies = 1;
  HINSTANCE hInstance = nullptr;  // the module of a custom template
  LPCSTR lpPrintTemplateName = nullptr;
};

class CPrintDialog : public CWnd {
  DECLARE_DYNAMIC(CPrintDialog)
public:
  explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                             PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  BOOL GetDefaults();  // the default printer without asking
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  int GetCopies() const { return m_pd.nCopies; }
  BOOL PrintAll() const { return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  CString GetDeviceName() const { return device_; }
  HDC GetPrinterDC() const { return m_pd.hDC; }
  PRINTDLG m_pd;

private:
  CString device_;
  CWnd* parent_;
};
