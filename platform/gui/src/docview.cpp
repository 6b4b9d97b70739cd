/*
 * Brings a document, its frame and its view to life from run-time class records and starts them
 * from the command line. Templates sit in one process-wide list; the application parses arguments
 * into a command record, then hands the first template a path, or null for a new document. That
 * template creates its document once and reuses it, and builds a frame when the application's main
 * window is not one already. A template must be registered before the shell command runs, or any
 * request other than "nothing" fails.
 */
#include "platgui/CDocument.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platcore/CWinApp.h"
#include "platcore/paths.h"
#include "platcore/uihooks.h"
#include "platgui/CFrameWnd.h"
#include "platgui/CPaintDC.h"

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
IMPLEMENT_DYNCREATE(CView, CWnd)

BOOL CDocument::OnNewDocument() {
  m_strPathName.Empty();
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCSTR path) {
  // This tests that the file can be opened for reading and closes it again; the contents are not
  // read here.
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    AfxMessageBox(CString("Cannot open file ") + path + ".", MB_OK);
    return FALSE;
  }
  std::fclose(f);
  return TRUE;
}

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

// The view ends with its window, so it must live on the heap and no pointer to it may be used
// afterwards.
void CView::PostNcDestroy() { delete this; }

CDocTemplate::CDocTemplate(UINT id, CRuntimeClass* doc, CRuntimeClass* frame, CRuntimeClass* view)
    : m_nIDResource(id), m_pDocClass(doc), m_pFrameClass(frame), m_pViewClass(view) {}

CDocTemplate::~CDocTemplate() = default;

CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR path, BOOL makeVisible) {
  if (!m_pOnlyDoc) {
    CObject* o = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    // The class check makes the static_cast valid; an object of the wrong class is deleted below
    // instead of being kept.
    m_pOnlyDoc = o && o->IsKindOf(RUNTIME_CLASS(CDocument)) ? static_cast<CDocument*>(o) : nullptr;
    if (!m_pOnlyDoc) {
      delete o;
      return nullptr;
    }
  }
  CWinApp* app = AfxGetApp();
  CFrameWnd* frame = app && app->m_pMainWnd ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  if (!frame) {
    CObject* o = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    frame = o && o->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(o) : nullptr;
    if (!frame) {
      delete o;
      return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentFrame = frame;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
      // A frame whose window failed has deleted itself with the window.
      return nullptr;
    }
    // The link is set before the initial update message goes out, so view handlers can already
    // reach the document.
    if (CView* view = dynamic_cast<CView*>(context.m_pLastView)) view->m_pDocument = m_pOnlyDoc;
    if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  }
  BOOL ok = path ? m_pOnlyDoc->OnOpenDocument(path) : m_pOnlyDoc->OnNewDocument();
  if (!ok) return nullptr;
  m_pOnlyDoc->SetPathName(path ? path : "");
  (void)makeVisible;
  return m_pOnlyDoc;
}

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL) {
  if (flag) {
    CString p = param;
    if (p.CompareNoCase("Embedding") == 0 || p.CompareNoCase("Automation") == 0) m_bShowSplash = FALSE;
    if (p.CompareNoCase("nologo") == 0) m_bShowSplash = FALSE;
    return;
  }
  // The first plain argument becomes the file to open; later ones are ignored.
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    m_nShellCommand = FileOpen;
  }
}

// ---- the application's part
namespace {
std::vector<std::unique_ptr<CDocTemplate>>& templates() {
  // The list is allocated once and not destroyed at exit, so templates die when
  // ReleaseDocTemplates clears it.
  static auto* t = new std::vector<std::unique_ptr<CDocTemplate>>;
  return *t;
}
}  // namespace

void CWinApp::AddDocTemplate(CDocTemplate* t) { templates().emplace_back(t); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  std::vector<CString> args = plat::CommandArguments();
  for (size_t k = 0; k < args.size(); ++k) {
    const CString& a = args[k];
    // A lone "-" counts as a file name, while "-nologo" reaches ParseParam as "nologo" with the
    // flag set.
    bool flag = a.GetLength() > 1 && a[0] == '-';
    info.ParseParam(flag ? a.Mid(1).GetString() : a.GetString(), flag, k + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  if (info.m_nShellCommand == CCommandLineInfo::FileNothing) return TRUE;
  if (templates().empty()) return FALSE;
  CDocTemplate* t = templates().front().get();
  LPCSTR path = info.m_nShellCommand == CCommandLineInfo::FileOpen ? info.m_strFileName.GetString() : nullptr;
  return t->OpenDocumentFile(path) != nullptr;
}

void CWinApp::OnFileNew() {
  if (!templates().empty()) templates().front()->OpenDocumentFile(nullptr);
}

void CWinApp::ReleaseDocTemplates() { templates().clear(); }
