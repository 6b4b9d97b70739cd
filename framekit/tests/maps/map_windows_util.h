// Helpers of the map window tests: a colour map of an EXM file on a new axis, and the profile window opened
// in a child frame as the programs open it from their hook.
#pragma once
#include <string>

#include <axes/A2_3DAxis.h>
#include <frames/AMDIChildFrame.h>
#include <frames/AMDIFrameWnd.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>
#include <maps/Framekit_CrossSecWnd.h>

namespace mapstest {

inline A2_3DAxis* newMapAxis(const std::string& path, const char* xName, const char* yName, int options) {
  auto* a = new A2_3DAxis(1, 1, nullptr, options);
  a->setNameOX(xName);
  a->setNameOY(yName);
  a->setNameOZ("[Jy/Beam]");
  auto* g = new AMapGraph(a, 0);
  g->SetColorType(0);
  g->SetAccess(new AMapAccess(path.c_str()));
  return a;
}

inline Framekit_CrossSecWnd* openProfile(AMDIFrameWnd* frame, const CString& file, const CString& xName,
                                         const CString& yName, const CString& title, const CString& header, int order,
                                         const RECT& place, DWORD style) {
  auto* w = new Framekit_CrossSecWnd;
  w->SetParameters(file, header, order);
  w->GetAxis()->setNameOX(xName);
  w->GetAxis()->setNameOY(yName);
  auto* f = new AMDIChildFrame;
  f->SetChild(w);
  f->Create(nullptr, "CrossSecton, " + title, style, place, frame);
  return w;
}

}  // namespace mapstest
