// The map children of the main frame: the delay and fringe-rate search shown in a loop with a map child after
// each accepted run, and the cross-section and projection windows the map windows ask for.
#include <algorithm>

#include <axes/ABAxis.h>
#include <maps/Framekit_CrossSecWnd.h>
#include <maps/Framekit_PrjMapWnd.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AStokesMix.h>

#include "CMainFrame.h"
#include "frmap/Corrscope_FqTimeWnd.h"
#include "frmap/Corrscope_DelayFRDlg.h"

// The baseline of the table's current row, else the first one.
ABaseLineItem CMainFrame::SearchedBaseline() {
  // The table's current row counts from 1 for the first baseline, so anchor row 3 gives bl(2). Row
  // 0, a row past the end and a table without a window yet all fall back to bl(0). An empty list
  // gives a default item, so callers that need a real baseline must have a non-empty list.
  const ABaseLine& bl = work_.Baselines();
  if (bl.count() < 1) return ABaseLineItem();
  ZorWVBLTbl& table = BaselineTable();
  const int row = table.m_hWnd ? table.getSelectRect().anchorRow : 0;
  return bl(row >= 1 && row <= bl.count() ? row - 1 : 0);
}

// Resizes the caller's array to the IF count of the frequency table and clears it before copying
// the marks, so its old content does not matter. The copy stops at the shorter of the two arrays,
// which keeps both indexes in range when the table's marks and the frequency table differ in
// length.
int CMainFrame::MarkedIFs(ABitArray& IFs) {
  const CorrscopeVIFsTbl& table = IFTable();
  IFs.reSize(work_.FqTable().GetIFs());
  IFs = 0;
  const ABitArray& marks = table.Marks();
  int n = 0;
  for (int i = 0; i < IFs.count() && i < marks.count(); ++i)
    if (marks(i)) {
      IFs(i, 1);
      ++n;
    }
  return n;
}

// The window gets its map before any frame exists, so a file that cannot be shown leaves no empty
// child behind. The last argument of SetParameters is 1 for map type 0 and 0 for the other types.
int CMainFrame::OpenMapChild(const CString& path, int xType, int yType, int mapType, const CString& title) {
  auto* w = new Corrscope_FqTimeWnd;
  if (!w->SetParameters(path, xType, yType, mapType == 0 ? 1 : 0)) {
    delete w;  // takes the map with it
    return 0;
  }
  auto* f = new AMDIChildFrame;
  f->SetChild(w);
  if (!f->Create(nullptr, title, GetNewChildStyle(), CFrameWnd::rectDefault, this)) return 0;
  f->ShowWindow(SW_SHOW);
  MDIActivate(f);
  return 1;
}

// The source and the IF marks are checked before the file is opened, so a run with nothing to
// search ends without a message. The dialog holds pointers to the local file and IF array and to
// tables of the workspace, which must therefore stay alive and unchanged until the loop ends.
int CMainFrame::RunDelayFR() {
  const AUVXSourceItem* srcItem = CurrentSourceItem();
  if (!srcItem) return 0;
  ABitArray IFs;
  if (!MarkedIFs(IFs)) return 0;
  AUVXFile file;
  if (!file.Open(work_.CurrentFile(), 0)) {
    AfxMessageBox("Can`t open file: " + work_.CurrentFile());
    return 0;
  }
  AUVXHeader header;
  header.load(file);

  Corrscope_DelayFRDlg dlg(this);
  const AUVXSourceItem& src = *srcItem;
  dlg.in.file = &file;
  dlg.in.source = src.ID;
  dlg.in.fq = &work_.FqTable();
  dlg.in.IFs = &IFs;
  dlg.in.sourceName = src.Name();
  // The header's text fields have a fixed width and may fill it without a closing zero, so strnlen
  // bounds the length by the field size.
  dlg.in.unit = CString(header.info.bunit, (int)strnlen(header.info.bunit, sizeof header.info.bunit));
  dlg.in.unit.TrimRight();
  // A negative index, when no product is selected, becomes the first product.
  dlg.in.stokesIndex = std::max(0, m_wndWorkFrame.StokesIndex());
  dlg.in.stokesCode = m_wndWorkFrame.StokesCode();
  dlg.stokesName = AStokesItem(dlg.in.stokesIndex, dlg.in.stokesCode).asShortString();
  dlg.integration = header.minTimeStep;
  dlg.baseline = SearchedBaseline();
  dlg.baselines = &work_.Baselines();
  dlg.antennas = &work_.Antennas();
  dlg.path = work_.CurrentFile();
  dlg.observer = CString(header.info.observer, (int)strnlen(header.info.observer, sizeof header.info.observer));
  dlg.jd = header.info.obsDate;
  // The whole parameter block is copied first and the five kinds are laid over it afterwards. In
  // the reverse order the copy would overwrite the kinds kept in the workspace.
  dlg.p = frParams_;
  dlg.p.stepMode = 0;
  const corrscope::FRKinds& k = work_.kinds;
  dlg.p.xType = k.xType;
  dlg.p.yType = k.yType;
  dlg.p.visAs = k.visAs;
  dlg.p.gridAs = k.gridAs;
  dlg.p.mapType = k.mapType;
  int maps = 0;
  // The same dialog object serves each pass, so its settings carry over from one run to the next.
  for (;;) {
    if (dlg.DoModal() != IDOK) break;
    // The accepted kinds go back to the workspace at once, so the next call starts with them even
    // if this map gets no window.
    work_.kinds = {dlg.p.xType, dlg.p.yType, dlg.p.visAs, dlg.p.gridAs, dlg.p.mapType};
    const CString title = dlg.in.sourceName + " " + dlg.baseline.asString() + " delay and fringe rate";
    if (OpenMapChild(dlg.mapFile, dlg.p.xType, dlg.p.yType, dlg.p.mapType, title))
      ++maps;
    else
      std::remove(dlg.mapFile.GetString());
    // The name is cleared so that the next pass does not start with the file of a map already
    // handled.
    dlg.mapFile.Empty();
    if (!dlg.returnToDialog) break;
  }
  return maps;
}

void CMainFrame::OnDelayRate() { RunDelayFR(); }

// Unlike OpenMapChild, this shows the new child without calling MDIActivate for it.
int CMainFrame::OpenCrossSectionWindow(const CString& file, const CString& xName, const CString& yName,
                                       const CString& suffix, const CString& header, int kind) {
  auto* w = new Framekit_CrossSecWnd;
  w->SetParameters(file, header, kind);
  w->GetAxis()->setNameOX(xName);
  w->GetAxis()->setNameOY(yName);
  auto* f = new AMDIChildFrame;
  f->SetChild(w);
  if (!f->Create(nullptr, "CrossSecton, " + suffix, GetNewChildStyle(), CFrameWnd::rectDefault, this)) return 0;
  f->ShowWindow(SW_SHOW);
  return 1;
}

// The axis is handed to the window before the frame is created, so a return of 0 does not give it
// back to the caller.
int CMainFrame::OpenProjectionWindow(ABAxis* axis, const CString& suffix) {
  auto* w = new Framekit_PrjMapWnd;
  w->SetAxis(axis);
  w->text = suffix;
  auto* f = new AMDIChildFrame;
  f->SetChild(w);
  if (!f->Create(nullptr, "Projection, " + suffix, GetNewChildStyle(), CFrameWnd::rectDefault, this)) return 0;
  f->ShowWindow(SW_SHOW);
  return 1;
}
