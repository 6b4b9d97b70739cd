// The window of one delay and fringe-rate map: a plain map window on the run's scratch map, which goes with
// the window.
#pragma once
#include <maps/Framekit_BaseMapWnd.h>

class CorrscopeMapWnd : public Framekit_BaseMapWnd {
public:
  // The map at `path` drawn with the axes of the run's kinds; colour when mapType is 0.
  CorrscopeMapWnd(const CString& path, int xType, int yType, int mapType);
  ~CorrscopeMapWnd() override;
  const CString& MapPath() const { return path_; }
  int CreateCrossWindow(const CString& file, const CString& xName, const CString& yName, const CString& title,
                        const CString& header, int order) override;
  int CreateProjectiveWnd(ABAxis* axis, const CString& title) override;

private:
  CString path_;
};
