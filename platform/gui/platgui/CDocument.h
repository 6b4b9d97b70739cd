// Documents, views and the single-document template, as far as a program with an empty document uses them: the
// template makes the document, the main frame and its view; the command line asks for a new document or names a
// file that is opened as the document.
//
//   AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CMyDoc), RUNTIME_CLASS(CMainFrame),
//                                         RUNTIME_CLASS(CMyView)));
//   CCommandLineInfo cmd;
//   ParseCommandLine(cmd);
//   if (!ProcessShellCommand(cmd)) return FALSE;   // m_pMainWnd is the new frame
#pragma once
#include "platcore/CCmdTarget.h"
#include "platcore/CString.h"
#include "platcore/CWnd.h"

class CDC;
class CFrameWnd;

class CDocument : public CCmdTarget {
  DECLARE_DYNCREATE(CDocument)
public:
  CDocument() = default;
  ~CDocument() override = default;
  virtual BOOL OnNewDocument();
  // The base only checks that the file can be read (a message when it cannot).
  virtual BOOL OnOpenDocument(LPCSTR path);
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCSTR path) { m_strPathName = path; }
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR title) { m_strTitle = title; }

protected:
  CString m_strPathName;
  CString m_strTitle;
};

class CView : public CWnd {
  DECLARE_DYNCREATE(CView)
public:
  CView() = default;
  ~CView() override = default;
  CDocument* GetDocument() const { return m_pDocument; }

  CDocument* m_pDocument = nullptr;

protected:
  virtual void OnDraw(CDC*) {}
  void PostNcDestroy() override;  // deletes the object
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
public:
  CDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view);
  ~CDocTemplate() override;
  // path null: a new document. Makes the document and, the first time, the frame (loaded from the id) with its
  // view; null when either fails.
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
  UINT GetResourceID() const { return m_nIDResource; }

protected:
  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  CDocument* OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
  CDocument* GetDocument() const { return m_pOnlyDoc; }

protected:
  CDocument* m_pOnlyDoc = nullptr;  // owned
};

class CCommandLineInfo {
public:
  enum { FileNew, FileOpen, FileNothing = 5 };
  virtual ~CCommandLineInfo() = default;
  // One argument: a switch (flag, without its "-" or "/") or a file name.
  virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

  BOOL m_bShowSplash = TRUE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
};
