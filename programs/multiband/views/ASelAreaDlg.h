// "Select area(s)" of multiband: the kit's area dialog with the number of model points, the x and y scales
// ("Logarifmic", "Normal") and "Invert colors" at the bottom. Also the area step shared by the map comparison and
// the analysis of a run: the map shown on an axis, a working copy of the areas edited, kept on OK.
#pragma once
#include <foundation/AMatrix.h>
#include <interaction/dialogs/AAreaSelectDlg.h>
#include <platgui/CComboBox.h>
#include <zid/TMnMx.h>

class ATrackerArrayInAxis;

class ASelAreaDlg : public AAreaSelectDlg {
public:
  enum { IDD = 10017 };
  explicit ASelAreaDlg(CWnd* parent = nullptr) : AAreaSelectDlg(parent, IDD) {}
  void ReSizeChilds(int dx, int dy) override;

  int points = 8;  // 2 to 128
  int xScale = 0, yScale = 0;  // 0 logarithmic, 1 normal
  int invert = 0;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  CComboBox xCombo, yCombo;
};

// The display options the area step reads and keeps.
struct AreaViewOptions {
  int points = 8;
  int xScale = 0, yScale = 0, invert = 0;
};

// Shows map over range (x and y of axisRange, the map's value range) with areas to edit; on OK the edits end and
// replace areas and the options are kept (1); otherwise nothing changes (0).
int RunAreaStep(CWnd* parent, AMatrix<float>& map, TMinMax mapRange, TMinMax axisRange, const CString& unit,
                ATrackerArrayInAxis& areas, AreaViewOptions& options);
