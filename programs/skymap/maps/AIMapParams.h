// "Parameters..." of a map window: areas drawn over the map in the area dialog, and the texts of the map
// parameters table (every area together) or of the per-area table, shown in a table of ready-made texts.
#pragma once
#include <vector>

#include <foundation/ABitArray.h>
#include <interaction/dialogs/AAreaSelectDlg.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <maps/AMapHeader.h>
#include <maps/AMatrixRect.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>
#include <zid/TMnMx.h>

class AMatrixAccess;

// What the tables know of the map: its header, whole ranges and size, the cell sizes, the beam in cells, and the
// cells of the shown region.
struct AIMapGeometry {
  AMapHeader header;
  TMinMax whole;
  int rows = 0, columns = 0;
  double dx = 0, dy = 0;
  double beamCells = 1;
  int perBeam = 1;  // the values are per beam: the flux divides by the beam area
  AMatrixRect rect;
};

// Sums over the counted cells: the cell's bit is set in the mask and its value finite.
struct AIAreaSums {
  double sum = 0, sumX = 0, sumY = 0;
  double peak = -1e38, peakX = 0, peakY = 0;
  int count = 0;
  double Flux(const AIMapGeometry& g) const { return g.perBeam ? sum / g.beamCells : sum; }
};

// The geometry of the map file over the region, with the region loaded into the access; 0 when the file does not
// open or the map is smaller than 2 x 2.
int MapGeometry(AMatrixAccess& access, const CString& file, TMinMax& region, AIMapGeometry& g);
AIAreaSums SumCells(AMatrixAccess& access, const AIMapGeometry& g, const ABitMatrix& mask);

// The 20 row names and their 20 values.
std::vector<CString> MapParameterTexts(const AIMapGeometry& g, const AIAreaSums& s);
// The 9 row names, then 9 values for each area.
std::vector<CString> AreaParameterNames();
std::vector<CString> AreaParameterValues(const AIMapGeometry& g, const AIAreaSums& s, double centreX, double centreY);

// A table of ready-made texts: R rows, the first R texts the row names, then a column per R texts.
class AIStrsTbl : public ATableWnd {
public:
  AIStrsTbl() = default;
  int GetMenuID() override { return 177; }
  void SetData(std::vector<CString>* texts, int rows, int centred);
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override { return cellAsStr(row, col, nullptr); }
  CString hdrCellAsStr(int row, int col, void* spare) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  std::vector<CString>* texts = nullptr;  // not owned
  int rowCountR = 0;
  int centred = 0;
};

class AIStrsDlg : public CDialog {
public:
  enum { IDD_ALL = 1006, IDD_EVERY = 11018, IDC_PLACE = 1011 };
  AIStrsDlg(UINT templateId, CWnd* parent = nullptr) : CDialog(templateId, parent) {}
  ~AIStrsDlg() override;
  AIStrsTbl table;

protected:
  BOOL OnInitDialog() override;
};

// "Select area(s)" with the choice of one table for all areas or a column per area.
class AIAreaDlg : public AAreaSelectDlg {
public:
  enum { IDD = 11017, IDC_MODE = 1015 };
  explicit AIAreaDlg(CWnd* parent = nullptr) : AAreaSelectDlg(parent, IDD) {}
  void ReSizeChilds(int dx, int dy) override;

  int areaMode = 0;  // 0 all areas, 1 every area
  ATrackerArrayInAxis* areas = nullptr;  // the working copy being edited

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CComboBox mode;
};

class A2_3DAxis;
// The area dialog on a working copy of the areas over the axis; on OK the copy and the mode are taken, 1.
int RunAreaDialog(CWnd* parent, A2_3DAxis* axis, ATrackerArrayInAxis& areas, int& areaMode);
// The map parameters table (every area together, or one column per area with mode 1) over the region.
void ShowParameterTables(CWnd* parent, AMatrixAccess& access, const CString& file, TMinMax region,
                         ATrackerArrayInAxis& areas, int areaMode);
