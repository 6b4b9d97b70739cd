// The docking MDI main frame.
#include "platgui/CCJMDIFrameWnd.h"

IMPLEMENT_DYNCREATE(CCJMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CCJMDIFrameWnd, CMDIFrameWnd)
END_MESSAGE_MAP()

CCJMDIFrameWnd::CCJMDIFrameWnd() = default;
CCJMDIFrameWnd::~CCJMDIFrameWnd() = default;

void CCJMDIFrameWnd::RecalcLayout(BOOL notify) { CMDIFrameWnd::RecalcLayout(notify); }
