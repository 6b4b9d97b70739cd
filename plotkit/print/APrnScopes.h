// Device context settings of printing code that hold for a scope: the print dialog's printer context (made for
// the while when the dialog has none), the printer as the attribute context of another context, and a mapping
// of the print area's printer pixels onto a device rectangle.
#pragma once
#include <algorithm>

#include <platgui/CDC.h>
#include <platgui/CPrintDialog.h>

// The print dialog's printer context, or one made for the while and removed from the dialog afterwards.
class APrnDialogDC {
public:
  explicit APrnDialogDC(CPrintDialog* pd) : pd_(pd), dc_(pd->m_pd.hDC) {
    if (!dc_) {
      dc_ = pd->CreatePrinterDC();
      temporary_ = dc_ != nullptr;
    }
  }
  ~APrnDialogDC() {
    if (!temporary_) return;
    DeleteDC(dc_);
    pd_->m_pd.hDC = nullptr;
  }
  APrnDialogDC(const APrnDialogDC&) = delete;
  APrnDialogDC& operator=(const APrnDialogDC&) = delete;
  HDC get() const { return dc_; }

private:
  CPrintDialog* pd_;
  HDC dc_;
  bool temporary_ = false;
};

// The printer context as the attribute context of dc, so that text is measured as on paper.
class APrnAttribDC {
public:
  APrnAttribDC(CDC& dc, HDC printer) : dc_(dc), old_(dc.m_hAttribDC) { dc.SetAttribDC(printer); }
  ~APrnAttribDC() { dc_.SetAttribDC(old_); }
  APrnAttribDC(const APrnAttribDC&) = delete;
  APrnAttribDC& operator=(const APrnAttribDC&) = delete;

private:
  CDC& dc_;
  HDC old_;
};

// Logical units (printer pixels of the print area) onto a device rectangle.
class APrnPageMapping {
public:
  APrnPageMapping(CDC& dc, CPoint origin, CSize device, CSize logical) : dc_(dc) {
    mode_ = dc.SetMapMode(MM_ANISOTROPIC);
    org_ = dc.SetViewportOrg(origin);
    wext_ = dc.SetWindowExt(std::max(1L, (long)logical.cx), std::max(1L, (long)logical.cy));
    vext_ = dc.SetViewportExt(std::max(1L, (long)device.cx), std::max(1L, (long)device.cy));
  }
  ~APrnPageMapping() {
    dc_.SetViewportOrg(org_);
    dc_.SetViewportExt(vext_);
    dc_.SetWindowExt(wext_);
    dc_.SetMapMode(mode_);
  }
  APrnPageMapping(const APrnPageMapping&) = delete;
  APrnPageMapping& operator=(const APrnPageMapping&) = delete;

private:
  CDC& dc_;
  int mode_;
  CPoint org_;
  CSize wext_, vext_;
};
