// Property sheets: pages from dialog templates under a tab control (AFX_IDC_TAB_CONTROL), with OK, Cancel and
// Apply (ID_APPLY_NOW) below. A page leaves only when OnKillActive agrees; OK and Apply ask every page made so far.
//
//   ATimeIntervalPresent page;            // a CPropertyPage on template 10013
//   CPropertySheet sheet("Parameters");
//   sheet.AddPage(&page);
//   if (sheet.DoModal() == IDOK) ...
#pragma once
#include <vector>

#include "platgui/CDialog.h"
#include "platgui/CTabCtrl.h"

#define AFX_IDC_TAB_CONTROL 12320
#define ID_APPLY_NOW 12321
#define ID_WIZBACK 12323
#define ID_WIZNEXT 12324
#define ID_WIZFINISH 12325

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_USEPSTARTPAGE 0x00000040
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400
#define PSH_WIZARD97 0x01000000
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  explicit CPropertyPage(UINT templateId = 0, UINT captionId = 0);
  explicit CPropertyPage(LPCSTR templateName, UINT captionId = 0);

  virtual BOOL OnSetActive();   // the page is shown; the base refreshes the controls after the first time
  virtual BOOL OnKillActive();  // the page is left (another page, OK, Apply): UpdateData(TRUE)
  virtual BOOL OnApply();       // OK or Apply: OnOK, TRUE
  virtual void OnReset();       // Cancel: OnCancel
  virtual BOOL OnQueryCancel() { return TRUE; }
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return m_bModified; }
  CPropertySheet* GetSheet() const { return m_pSheet; }
  BOOL PreTranslateMessage(MSG* msg) override;  // inside a sheet the sheet takes the keys

  CString m_strCaption;  // the tab's text: the caption string, else the template's caption

protected:
  friend class CPropertySheet;
  BOOL CreatePage(CPropertySheet* sheet, const RECT& area);
  CPropertySheet* m_pSheet = nullptr;
  BOOL m_bFirstSetActive = TRUE;
  BOOL m_bModified = FALSE;
  plat::res::DialogDef m_childTemplate{};  // the template as a child of the sheet
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  CPropertySheet() = default;
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return (int)m_pages.size(); }
  CPropertyPage* GetPage(int index) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_nActive; }
  int GetPageIndex(CPropertyPage* page) const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
  CTabCtrl* GetTabControl() const { return m_hWnd ? (CTabCtrl*)&m_tab : nullptr; }
  void SetTitle(LPCSTR title, UINT style = 0);
  BOOL PressButton(int button);
  void EndDialog(int result);

  virtual INT_PTR DoModal();
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = (DWORD)-1, DWORD exStyle = 0);
  virtual BOOL OnInitDialog() { return TRUE; }
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL IsModeless() const { return !m_bModal; }

  struct Header {
    DWORD dwFlags = PSH_DEFAULT;
    UINT nStartPage = 0;
  } m_psh;
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;

protected:
  BOOL Build(HWND owner, DWORD style, DWORD exStyle);
  BOOL LeaveActive();  // the active page's OnKillActive
  BOOL ApplyAll();
  afx_msg void OnTabChanging(NMHDR*, LRESULT* result);
  afx_msg void OnTabChange(NMHDR*, LRESULT* result);
  afx_msg void OnOK();
  afx_msg void OnCancel();
  afx_msg void OnApplyNow();
  afx_msg void OnClose();
  LRESULT HandleInitDialog(WPARAM, LPARAM);
  friend class CPropertyPage;

  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  BOOL m_bModal = FALSE;
  int m_nResult = -1;
  CTabCtrl m_tab;
  RECT m_pageArea{0, 0, 0, 0};
  HFONT m_font = nullptr;
  DECLARE_MESSAGE_MAP()
};
