#include "views/AGraphDlg.h"

#include <axes/A2DAxisMulti.h>

#include "res/resource.h"

int AMADWnd::GetMenuID() { return IDR_MFS_AXIS_MENU; }

AGraphDlg::AGraphDlg(A2DAxisMulti* axis, CWnd* parent) : AResizeMultiAxisDlg(parent, IDD) {
  caption = "Spectra";
  graph.SetAxis(axis);
}

AGraphDlg::~AGraphDlg() {
  // The pane is a member; the base must not delete it.
  window = nullptr;
  ownsWindow = 0;
}

void AGraphDlg::PreInitWindow() {
  graph.figureName = caption;
  window = &graph;
  ownsWindow = 0;
}
