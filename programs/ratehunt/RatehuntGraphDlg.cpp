/*
 * Shows the result tables of one product as four panels and replaces them when another product is
 * picked. ShowProduct builds a new axis with its graphs and hands it to m_graph; the tables
 * themselves are read later, when AItemGraph is asked for ranges or drawn.
 */
#include "RatehuntGraphDlg.h"

#include <algorithm>

#include <axes/A2DAxisMulti.h>
#include <platgui/CComboBox.h>
#include <platgui/winapi.h>

#include "AItemGraph.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(RatehuntGraphDlg, AResizeDlg)
  ON_CBN_SELCHANGE(IDC_PRODUCT, OnProductChange)
END_MESSAGE_MAP()

RatehuntGraphDlg::RatehuntGraphDlg(const AObjArray<CString>* prefixes, const CString& folder, CWnd* parent)
    : AResizeDlg(IDD_RATEHUNT_GRAPH, parent), prefixes_(prefixes), folder_(folder) {}

RatehuntGraphDlg::~RatehuntGraphDlg() = default;

A2DAxisMulti* RatehuntGraphDlg::Axis() const { return dynamic_cast<A2DAxisMulti*>(m_graph.GetAxis()); }

BOOL RatehuntGraphDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  const HWND combo = ::GetDlgItem(m_hWnd, IDC_PRODUCT);
  for (int k = 0; prefixes_ && k < prefixes_->count(); ++k)
    ::SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)(*prefixes_)(k).GetString());
  ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  ShowProduct(0);
  m_graph.UpDateControl("", this, IDC_GRAPH, WS_BORDER);
  ShowWindow(SW_MAXIMIZE);
  return TRUE;
}

void RatehuntGraphDlg::ShowProduct(int index) {
  // CB_GETCURSEL gives -1 when nothing is selected; that ends here and the current panels stay.
  if (!prefixes_ || index < 0 || index >= prefixes_->count()) return;
  auto* axis = new A2DAxisMulti(2, 1, nullptr, 1);
  const CString base = folder_ + (*prefixes_)(index);
  // No pointer is kept, since each graph registers with the axis in its constructor. Folder
  // "/out/" and prefix "a_" give "/out/a_fr.txt".
  new AItemGraph(axis, base + "fr.txt", "Fringe [Hz]");
  new AItemGraph(axis, base + "dl.txt", "Delay [%ss]");
  // AItemGraph compares this name with "SNR" to start y at 0, so both texts must change together.
  new AItemGraph(axis, base + "SNR.txt", "SNR");
  new AItemGraph(axis, base + "ed.txt", "D. Earth");
  axis->setNameOX("Time");
  m_graph.SetAxis(axis);
  // OnInitDialog calls this before UpDateControl, when there may be no window to refresh.
  if (m_graph.m_hWnd) {
    m_graph.RefreshWindow();
    m_graph.Invalidate(FALSE);
  }
}

void RatehuntGraphDlg::OnProductChange() {
  ShowProduct((int)::SendDlgItemMessage(m_hWnd, IDC_PRODUCT, CB_GETCURSEL, 0, 0));
}

// dx and dy are changes in size: with 40 and 20 the graph grows by both, the button moves by both,
// and the combo only moves down 20.
void RatehuntGraphDlg::ReSizeChilds(int dx, int dy) {
  auto rectOf = [this](int id, CRect& r) -> CWnd* {
    CWnd* c = GetDlgItem(id);
    if (!c) return nullptr;
    c->GetWindowRect(&r);
    ScreenToClient(&r);
    return c;
  };
  CRect r;
  if (CWnd* g = rectOf(IDC_GRAPH, r))
    g->MoveWindow(r.left, r.top, std::max(0, r.Width() + dx), std::max(0, r.Height() + dy), TRUE);
  if (CWnd* b = rectOf(IDCANCEL, r)) b->SetWindowPos(nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (CWnd* c = rectOf(IDC_PRODUCT, r)) c->SetWindowPos(nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
