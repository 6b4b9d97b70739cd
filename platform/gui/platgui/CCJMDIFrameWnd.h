// The docking MDI main frame the suite's MDI programs derive from: an MDI frame whose bars dock along its sides
// and float in small frames of their own. RecalcLayout lays the docked bars out again and gives the rest to the
// MDI client.
//
//   class CMainFrame : public CCJMDIFrameWnd { ... };
//   BEGIN_MESSAGE_MAP(CMainFrame, CCJMDIFrameWnd) ... END_MESSAGE_MAP()
#pragma once
#include "platgui/CMDIFrameWnd.h"

class CCJMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CCJMDIFrameWnd)
public:
  CCJMDIFrameWnd();
  ~CCJMDIFrameWnd() override;

  void RecalcLayout(BOOL notify = TRUE) override;

protected:
  DECLARE_MESSAGE_MAP()
};
