// The bases of the viewer's result windows on framekit's axis and map windows, and their selection rectangle.
#pragma once
#include <maps/Framekit_BaseMapWnd.h>
#include <maps/Framekit_BaseWnd.h>
#include <maps/Framekit_RectTracker.h>

class Corrscope_RectTracker : public Framekit_RectTracker {
  DECLARE_DYNCREATE(Corrscope_RectTracker)
public:
  Corrscope_RectTracker() = default;
  ABTracker* Duplicate() override { return new Corrscope_RectTracker(*this); }
};

class Corrscope_BaseWnd : public Framekit_BaseWnd {
  DECLARE_DYNCREATE(Corrscope_BaseWnd)
public:
  Framekit_RectTracker* NewRectTracker() override { return new Corrscope_RectTracker; }

protected:
  DECLARE_MESSAGE_MAP()
};

// The map windows hand their cross sections and projections to the main frame.
class Corrscope_BaseMapWnd : public Framekit_BaseMapWnd {
  DECLARE_DYNCREATE(Corrscope_BaseMapWnd)
public:
  Framekit_RectTracker* NewRectTracker() override { return new Corrscope_RectTracker; }
  int CreateCrossWindow(const CString& file, const CString& xName, const CString& yName, const CString& title,
                        const CString& header, int order) override;
  int CreateProjectiveWnd(ABAxis* axis, const CString& title) override;

protected:
  DECLARE_MESSAGE_MAP()
};
