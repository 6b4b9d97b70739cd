// The state of one print job: its print dialog (owned; deleting the record deletes the dialog and the printer's
// device context), the page range, the page being printed and the drawing rectangle of that page.
#pragma once
#include "platcore/CString.h"
#include "platcore/geometry.h"
#include "platgui/CPrintDialog.h"

class CPrintInfo {
public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = (WORD)page; }
  void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = (WORD)page; }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
  UINT GetOffsetPage() const { return m_nOffsetPage; }

  CPrintDialog* m_pPD;  // owned
  BOOL m_bDocObject = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 0;
  UINT m_nOffsetPage = 0;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;
};
