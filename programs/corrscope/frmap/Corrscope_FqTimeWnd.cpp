/*
 * Draws a map file on a pair of axes and lets the user take a part of it out as a table or a new
 * map. SetParameters ties the axis, the graph and the file access together; the table and save
 * code then reach the cells through Access() and the ranges through the axis. From SetParameters
 * on, the window owns the map file and deletes it when destroyed.
 */
#include "frmap/Corrscope_FqTimeWnd.h"

#include <algorithm>
#include <cstdlib>

#include <axes/A2_3DAxis.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <frames/ASelRectBar.h>
#include <maps/AMapFile.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>

#include "frmap/AFqTimeAccess.h"
#include "frmap/CorrscopeFRMap.h"
#include "res/resource.h"
#include "results/ABMapTable.h"
#include "results/ABTBLDlg.h"

IMPLEMENT_DYNCREATE(Corrscope_FqTimeWnd, Corrscope_BaseMapWnd)

BEGIN_MESSAGE_MAP(Corrscope_FqTimeWnd, Corrscope_BaseMapWnd)
ON_COMMAND(ID_FK_TABLE, OnTable)
ON_COMMAND(ID_FQ_SAVE_MAP, OnSaveMap)
END_MESSAGE_MAP()

Corrscope_FqTimeWnd::~Corrscope_FqTimeWnd() {
  SetAxis(nullptr);  // the access goes with its graph
  // Comes after the access is released. path_ is empty when SetParameters was never called, and
  // then there is nothing to delete.
  if (!path_.IsEmpty()) plat::removeFile(path_);
}

int Corrscope_FqTimeWnd::GetMenuID() { return IDR_FQ_WND_MENU; }

int Corrscope_FqTimeWnd::SetParameters(const CString& path, int xType, int yType, int colour) {
  path_ = path;
  auto* a = new A2_3DAxis(1, 1, nullptr, 272);
  a->setNameOX(xType == corrscope::kXDelay ? "Delay [%ss]" : "Frequency [%sHz]");
  a->setNameOY(yType == corrscope::kYFringeRate ? "Fringe rate [%sHz]" : "Time [%ss]");
  AMapFile f;
  AMapHeader h;
  // Opened here only to test the header and closed again, since AFqTimeAccess gets the path and
  // not this file. The axis and graph are set up even when the test fails, so the caller has to
  // look at the result.
  const int ok = f.Open(path, 0) && h.Load(f);
  f.Close();
  auto* g = new AFqTimeGraph(a, 0);
  g->SetColorType(colour ? 0 : 1);
  g->SetAccess(new AFqTimeAccess(path));
  SetAxis(a);
  return ok;
}

AFqTimeAccess* Corrscope_FqTimeWnd::Access() { return dynamic_cast<AFqTimeAccess*>(FirstAccess()); }

void Corrscope_FqTimeWnd::amMenuParse(CMenu* popup) {
  if (!popup) return;
  Corrscope_BaseMapWnd::amMenuParse(popup);
  const bool ready = tracker && tracker->IsReady();
  enable(popup, ID_FK_TABLE, ready);
  // The table needs a finished rectangle, while saving works on the whole shown range and is
  // offered only without a tracker.
  enable(popup, ID_FQ_SAVE_MAP, !tracker);
}

void Corrscope_FqTimeWnd::SetSelRectInfo() {
  ASelRectBar* bar = SelRectBar();
  if (!bar) return;
  bar->SetX1Info("X (Left)");
  bar->SetX2Info("X (Right)");
  bar->SetY1Info("Y (Top)");
  bar->SetY2Info("Y (Bottom)");
  bar->SetZ1Info("Z (min)");
  bar->SetZ2Info("Z (max)");
  bar->EnableZ(1);
}

void Corrscope_FqTimeWnd::amCut(CString& x1, CString& y1, CString& x2, CString& y2, CString& z1, CString& z2) {
  rectRange.init();
  Framekit_BaseWnd::amCut(x1, y1, x2, y2, z1, z2);
}

namespace {
// Drops the slot for a unit prefix: "Delay [%ss]" becomes "Delay [s]".
CString withoutPrefix(CString name) {
  name.Replace("%s", "");
  return name;
}
}  // namespace

ABMapTable* Corrscope_FqTimeWnd::NewRegionTable() {
  AFqTimeAccess* a = Access();
  if (!a || !axis) return nullptr;
  TMinMax r = barRange();
  AMatrixRect rc = a->GetMatrixRect(r);
  auto* t = new ABMapTable;
  // The table gets a duplicate of the access, apart from the one the graph draws with.
  t->SetParameters(a->Duplicate(), rc.i0, rc.i1, rc.j0, rc.j1, withoutPrefix(axis->getNameOX()),
                   withoutPrefix(axis->getNameOY()), "Value");
  return t;
}

void Corrscope_FqTimeWnd::OnTable() {
  if (!tracker || !tracker->IsReady()) return;
  ABMapTable* t = NewRegionTable();
  if (!t) return;
  ABTBLDlg dlg(t, this);
  dlg.DoModal();
}

int Corrscope_FqTimeWnd::SaveShownMap(const CString& path) {
  AFqTimeAccess* a = Access();
  if (!a || !axis) return 0;
  TMinMax shown = axis->getMinMax();
  a->Assign(shown);
  const AMatrixRect rc = a->GetMatrixRect(shown);
  int ok = a->IsValidWork() && rc.i0 <= rc.i1 && rc.j0 <= rc.j1;
  AMatrix<float> m;
  if (ok) ok = m.reSize(rc.isize(), rc.jsize()) != 0;
  // ReturnZ takes the column first, the matrix takes the row first.
  for (int i = 0; ok && i < rc.isize(); ++i)
    for (int j = 0; j < rc.jsize(); ++j) m(i, j) = (float)a->ReturnZ(rc.j0 + j, rc.i0 + i);
  a->Close();
  if (!ok) return 0;
  AMapFile f;
  CString scratch;
  AMapHeader h;
  std::memset((void*)&h, 0, sizeof h);
  if (!OpenScratchFile(path, f, scratch)) return 0;
  ok = h.Store(f) && f.PutMinMax(shown) && f.PutMatrix(m);
  // Close runs even after a failed write, and its own failure counts too.
  ok = f.Close() && ok;
  // The scratch file gets the final name only once it is complete, so a failed write leaves no
  // partial map at path.
  if (ok) ok = plat::renameFile(scratch, path) == 0;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

void Corrscope_FqTimeWnd::OnSaveMap() { SaveAsExternalMap(); }

void Corrscope_FqTimeWnd::SaveAsExternalMap() {
  CString path = ".exm";
  if (!fnFileDialog1(path, "Qel map files (*.EXM)|*.exm", "Save MAP file", false, "exm", OFN_HIDEREADONLY)) return;
  if (!SaveShownMap(path)) AfxMessageBox("Can`t create file: " + path, MB_OK);
}
