/*
 * Shows one finished map in a window and passes requests for cross-section and projection windows
 * on to the main frame. The constructor links axis, graph and map access before handing the axis
 * to the base window; the destructor deletes the map file at the stored path.
 */
#include "frmap/CorrscopeMapWnd.h"

#include <cstdio>

#include <axes/A2_3DAxis.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>
#include <platcore/CWinApp.h>

#include "CMainFrame.h"
#include "frmap/CorrscopeFRMap.h"

CorrscopeMapWnd::CorrscopeMapWnd(const CString& path, int xType, int yType, int mapType) : path_(path) {
  auto* a = new A2_3DAxis(1, 1, nullptr, ABAxis::afDIB);
  a->setNameOX(xType == corrscope::kXDelay ? "Delay [%ss]" : "Frequency [%sHz]");
  a->setNameOY(yType == corrscope::kYFringeRate ? "Fringe Rate [%sHz]" : "Time [%ss]");
  auto* g = new AMapGraph(a, 0);
  g->SetColorType(mapType == 0 ? 0 : 1);
  g->SetAccess(new AMapAccess(path));
  SetAxis(a);
}

CorrscopeMapWnd::~CorrscopeMapWnd() {
  if (!path_.IsEmpty()) std::remove(path_.GetString());
}

int CorrscopeMapWnd::CreateCrossWindow(const CString& file, const CString& xName, const CString& yName,
                                       const CString& title, const CString& header, int order) {
  // Without an application object or a main window of type CMainFrame the cast gives null and the
  // request returns 0, as in CreateProjectiveWnd.
  auto* main = dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  return main ? main->OpenCrossSectionWindow(file, xName, yName, title, header, order) : 0;
}

int CorrscopeMapWnd::CreateProjectiveWnd(ABAxis* axis, const CString& title) {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  return main ? main->OpenProjectionWindow(axis, title) : 0;
}
