// The graph window of the spectrum and RR/LL views: their panels four to a page, a menu that saves the panels
// of the page or of all pages as text, and the resizable dialog it is shown in.
#pragma once
#include <axes/A2DAxisMulti.h>
#include <axes/AGraph.h>
#include <interaction/dialogs/AMultiAxisDlgWnd.h>
#include <platcore/CString.h>

class CWnd;

// The axis of a view's panels with the header line it was made with.
class A2DAxisMultiCorrscope : public A2DAxisMulti {
public:
  using A2DAxisMulti::A2DAxisMulti;
  using A2DAxisMulti::getHeaderString;
  CString getHeaderString() override { return header; }
  CString header;
};

// The y range of a panel's values ylo..yhi (none when ylo > yhi): amplitudes from 0 to 5 % above the largest,
// phases over the whole circle when wholeCircle, anything else with 10 % to spare on both sides.
void CheckPanelY(TMinMax& r, double ylo, double yhi, bool amplitude, bool wholeCircle);

class CorrscopePagesWnd : public AMultiAxisDlgWnd {
public:
  enum { IDR_MENU = 12003, ID_SAVE_PAGE = 32827, ID_SAVE_ALL = 32828 };
  int GetMenuID() override { return IDR_MENU; }

  // The text blocks of the panels of the current page (or of all pages) through a scratch file; 1 when written.
  int SaveText(const CString& path, bool allPages);
  // The save dialog with the page's default name, then SaveText; "Can`t create text file: " on failure.
  void AskAndSave(bool allPages);

protected:
  // The default names: stem + "_page<n>.txt" and stem + "_page_all.txt".
  explicit CorrscopePagesWnd(const char* stem) : stem_(stem) {}
  // The text block of one panel.
  virtual CString PanelText(AAxisItem& panel) = 0;

  afx_msg void OnSavePage() { AskAndSave(false); }
  afx_msg void OnSaveAll() { AskAndSave(true); }
  DECLARE_MESSAGE_MAP()

private:
  const char* stem_;
};

// The resizable graph dialog (template 10016) under the caption over the window, which it takes, with the axis;
// run modally.
int ShowPagesGraph(CorrscopePagesWnd* window, A2DAxisMultiCorrscope* axis, const char* caption, CWnd* parent);
