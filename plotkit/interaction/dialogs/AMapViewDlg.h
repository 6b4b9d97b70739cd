// Resizable dialogs that show float matrices as colour maps on a right-ascension / declination frame: one map
// (AMapViewDlg) or two side by side (AShow2MapDlg). Callers hand over a matrix with its range and unit, or give
// their own axis to the map window.
#pragma once
#include <foundation/AMatrix.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

#include "interaction/dialogs/AResizeDlg.h"
#include "windows/AAxisWnd.h"

class A2_3DAxis;

// The map view's context menu: "Play colors...", "Invert colors".
#define IDR_MAP_VIEW_MENU 10012

class AMapViewDlg : public AResizeDlg {
  DECLARE_DYNAMIC(AMapViewDlg)
public:
  enum { IDD = 10022, IDC_MAP = 10000 };
  explicit AMapViewDlg(CWnd* parent = nullptr, int templateId = IDD);

  // A colour map of the matrix over range (the map window owns the new axis); unit empty: no z name.
  void SetParameters(AMatrix<float>& map, TMinMax& range, const CString& unit, int style);
  // The colour-map axis SetParameters builds: a sky frame with the z name "[" + unit + "]".
  static A2_3DAxis* NewMapAxis(AMatrix<float>& map, TMinMax& range, const CString& unit, int style);
  // "[" + unit + "]", or empty for an empty unit.
  static CString UnitLabel(const CString& unit);

  CString title;
  AAxisWnd mapWnd;

protected:
  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;
  void DoDataExchange(CDataExchange* pDX) override;
};

class AShow2MapDlg : public AResizeDlg {
  DECLARE_DYNAMIC(AShow2MapDlg)
public:
  enum { IDD = 10023, IDC_MAP1 = 10000, IDC_MAP2 = 10001 };
  explicit AShow2MapDlg(CWnd* parent = nullptr, int templateId = IDD);

  // The first map goes to the left window, the second to the right one.
  void SetParameters(AMatrix<float>& map1, TMinMax& range1, const CString& unit1, AMatrix<float>& map2,
                     TMinMax& range2, const CString& unit2);

  int style = 0;
  AAxisWnd mapWnd1;
  AAxisWnd mapWnd2;

protected:
  BOOL OnInitDialog() override;
  // Cancel follows the corner; each map takes half of the width change, the right one moving by it.
  void ReSizeChilds(int dx, int dy) override;
  void DoDataExchange(CDataExchange* pDX) override;
};
