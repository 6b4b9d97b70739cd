/*
 * Reads a map file into pixels the dialog owns and hands them to the base map view; the axis draws
 * from those pixels, so it is detached before they are freed or replaced.
 */
#include "views/ZorFFMapViewDlg.h"

#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/uihooks.h>

#include "res/resource.h"
#include "run/ZorFFRun.h"

ZorFFMapViewDlg::ZorFFMapViewDlg(const CString& t, const CString& p, CWnd* parent, ZorFFRun* maps)
    : AMapViewDlg(parent), path(p), maps_(maps) {
  title = t;
}

ZorFFMapViewDlg::~ZorFFMapViewDlg() {
  mapWnd.SetAxis(nullptr);  // the axis draws from the pixels freed below
}

int ZorFFMapViewDlg::Load(TMinMax& range, CString& unit) {
  mapWnd.SetAxis(nullptr);
  pixels_.reset();
  ZorFFMapsLock lock(maps_);
  // Busy map files give -1 rather than 0, so OnInitDialog closes the view without the message box.
  // The lock lasts until the return and so covers the whole read.
  if (!lock.Locked()) return -1;
  AMapFile f;
  if (path.IsEmpty() || !f.Open(path, 0)) return 0;
  AMapHeader header;
  if (!header.Load(f)) return 0;
  range = f.GetMinMax();
  pixels_.reset(f.GetMatrix());
  f.Close();
  unit = header.Unit();
  return pixels_ ? 1 : 0;
}

BOOL ZorFFMapViewDlg::OnInitDialog() {
  TMinMax range;
  CString unit;
  const int loaded = Load(range, unit);
  if (loaded == 1) SetParameters(*pixels_, range, unit, 256);
  else if (loaded == 0) AfxMessageBox("ZorFFMapViewDlg::OnInitDialog()");
  AMapViewDlg::OnInitDialog();
  mapWnd.menuId = IDR_MAP_MENU;
  if (loaded != 1) EndDialog(IDCANCEL);
  return TRUE;
}
