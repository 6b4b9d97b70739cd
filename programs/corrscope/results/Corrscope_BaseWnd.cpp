/*
 * Registers the window and tracker classes for creation at run time and forwards a map's requests
 * for cross-section and projection windows to the main frame, returning its result.
 */
#include "results/Corrscope_BaseWnd.h"

#include <platcore/CWinApp.h>

#include "CMainFrame.h"

IMPLEMENT_DYNCREATE(Corrscope_RectTracker, Framekit_RectTracker)
IMPLEMENT_DYNCREATE(Corrscope_BaseWnd, Framekit_BaseWnd)
IMPLEMENT_DYNCREATE(Corrscope_BaseMapWnd, Framekit_BaseMapWnd)

BEGIN_MESSAGE_MAP(Corrscope_BaseWnd, Framekit_BaseWnd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(Corrscope_BaseMapWnd, Framekit_BaseMapWnd)
END_MESSAGE_MAP()

namespace {
// Null without an application object or when its main window is not a CMainFrame; both callers
// then return 0 and open nothing.
CMainFrame* mainFrame() { return dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr); }
}  // namespace

int Corrscope_BaseMapWnd::CreateCrossWindow(const CString& file, const CString& xName, const CString& yName,
                                            const CString& title, const CString& header, int order) {
  CMainFrame* main = mainFrame();
  return main ? main->OpenCrossSectionWindow(file, xName, yName, title, header, order) : 0;
}

int Corrscope_BaseMapWnd::CreateProjectiveWnd(ABAxis* axis, const CString& title) {
  CMainFrame* main = mainFrame();
  return main ? main->OpenProjectionWindow(axis, title) : 0;
}
