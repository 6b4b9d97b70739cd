// The colour dialog: the layer's colour hook (scripted in tests), Qt's colour dialog otherwise.
#pragma once
#include <functional>

#include "platcore/CWnd.h"

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_PREVENTFULLOPEN 0x00000004
#define CC_ANYCOLOR 0x00000100
#define CC_SOLIDCOLOR 0x00000080

namespace plat {
struct ColorDialogCall {
  HWND owner = nullptr;
  COLORREF initial = 0;
  DWORD flags = 0;
  COLORREF chosen = 0;  // the answer
};
using ColorDialogHandler = std::function<bool(ColorDialogCall&)>;
// A handler replaces the window system's dialog (null restores it); it runs on the GUI thread.
void SetColorDialogHandler(ColorDialogHandler handler);
bool ColorDialog(ColorDialogCall& call);  // true with call.chosen set
}  // namespace plat

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;
  DWORD Flags = 0;
};

class CColorDialog : public CWnd {
  DECLARE_DYNAMIC(CColorDialog)
public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF c) { m_cc.rgbResult = c; }
  CHOOSECOLOR m_cc;

private:
  CWnd* parent_;
};
