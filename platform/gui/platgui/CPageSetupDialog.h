// The page set-up dialog: paper, orientation and margins (in hundredths of a millimetre or thousandths of an inch)
// for a printer's settings. A Qt dialog in programs, answered by the layer's page-set-up hook in tests. Its
// sample page is painted through OnDrawPage, which a subclass may take over (the default calls the paint hook
// of the record, when enabled, and otherwise paints the margins and lines of sample text).
#pragma once
#include <functional>

#include "platgui/CPrintDialog.h"

#define PSD_DEFAULTMINMARGINS 0x00000000
#define PSD_MINMARGINS 0x00000001
#define PSD_MARGINS 0x00000002
#define PSD_INTHOUSANDTHSOFINCHES 0x00000004
#define PSD_INHUNDREDTHSOFMILLIMETERS 0x00000008
#define PSD_DISABLEMARGINS 0x00000010
#define PSD_DISABLEPRINTER 0x00000020
#define PSD_DISABLEORIENTATION 0x00000100
#define PSD_RETURNDEFAULT 0x00000400
#define PSD_DISABLEPAPER 0x00000200
#define PSD_ENABLEPAGESETUPHOOK 0x00002000
#define PSD_ENABLEPAGEPAINTHOOK 0x00040000
#define PSD_DISABLEPAGEPAINTING 0x00080000

// The paint hook's messages, in the order a sample page is painted; a non-zero answer means "painted, skip".
#define WM_PSD_PAGESETUPDLG (WM_USER)
#define WM_PSD_FULLPAGERECT (WM_USER + 1)
#define WM_PSD_MINMARGINRECT (WM_USER + 2)
#define WM_PSD_MARGINRECT (WM_USER + 3)
#define WM_PSD_GREEKTEXTRECT (WM_USER + 4)
#define WM_PSD_ENVSTAMPRECT (WM_USER + 5)
#define WM_PSD_YAFULLPAGERECT (WM_USER + 6)

typedef UINT_PTR (*LPPAGEPAINTHOOK)(HWND, UINT, WPARAM, LPARAM);

struct PAGESETUPDLG {
  DWORD lStructSize = sizeof(PAGESETUPDLG);
  HWND hwndOwner = nullptr;
  LPDEVMODE hDevMode = nullptr;  // the printer's settings: paper and orientation are read and written here
  DWORD Flags = 0;
  POINT ptPaperSize{0, 0};       // the answer, in the record's units
  RECT rtMinMargin{0, 0, 0, 0};
  RECT rtMargin{0, 0, 0, 0};
  LPARAM lCustData = 0;
  LPPAGEPAINTHOOK lpfnPagePaintHook = nullptr;  // WM_PSD_* with wParam the HDC and lParam the rectangle
};
typedef PAGESETUPDLG* LPPAGESETUPDLG;

namespace plat {
struct PageSetupDialogCall {
  HWND owner = nullptr;
  DWORD flags = 0;
  DEVMODE devMode;   // paper and orientation: the question, and the answer
  RECT margins{0, 0, 0, 0};  // in the record's units: the question, and the answer
  // Paints the dialog's sample page (the whole paper) into a context of the given size (valid during the call).
  std::function<void(HDC dc, SIZE size)> paintSample;
};
using PageSetupDialogHandler = std::function<bool(PageSetupDialogCall&)>;
// A handler replaces the Qt dialog (null restores it); it runs on the GUI thread.
void SetPageSetupDialogHandler(PageSetupDialogHandler handler);
bool PageSetupDialog(PageSetupDialogCall& call);  // true when accepted
}  // namespace plat

class CPageSetupDialog : public CWnd {
  DECLARE_DYNAMIC(CPageSetupDialog)
public:
  explicit CPageSetupDialog(DWORD flags = PSD_MARGINS, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();

  void GetMargins(LPRECT margins, LPRECT minMargins) const;
  CSize GetPaperSize() const { return CSize(m_psd.ptPaperSize.x, m_psd.ptPaperSize.y); }
  LPDEVMODE GetDevMode() const { return m_psd.hDevMode; }

  // Paints one element of the sample page (a WM_PSD_* message) into dc; non-zero when it painted it.
  virtual UINT OnDrawPage(CDC* dc, UINT message, LPRECT rect);
  // Before the sample is painted; non-zero: nothing more is painted.
  virtual UINT PreDrawPage(WORD paper, WORD flags, LPPAGESETUPDLG psd);

  PAGESETUPDLG m_psd;

  // Paints the whole sample page of the current settings into dc (the paper fills size).
  void PaintSample(HDC dc, SIZE size, const DEVMODE& dm, const RECT& margins);

private:
  CWnd* parent_;
};
