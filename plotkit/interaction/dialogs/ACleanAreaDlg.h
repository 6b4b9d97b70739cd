// "CLEAN boxes": the regions of a map in which CLEAN may look for components, drawn as polygons over the map,
// edited, zoomed, saved and loaded. The caller's box array holds the boxes in map pixel indices, before and after.
#pragma once
#include <cstdint>

#include <platgui/CDialog.h>

#include "interaction/dialogs/ACleanAreaWnd.h"

class ACleanAreaDlg : public CDialog {
public:
  enum {
    IDD = 10006,
    IDC_AREA = 1008,
    IDC_GAIN = 1010,
    IDC_NEW_BOX = 1011,
    IDC_BOX_LIST = 1012,
    IDC_DELETE_BOX = 1013,
    IDC_THRESHOLD = 1014,
    IDC_MAKE_CONTOUR = 1015,
    IDC_ZOOM = 1016,
    IDC_UNZOOM = 1017,
    IDC_EXECUTE_ZOOM = 1018,
    IDC_CANCEL_ZOOM = 1019,
    IDC_LOAD_BOXES = 1020,
    IDC_SAVE_BOXES = 1021,
    IDC_ITERATIONS = 1022
  };
  explicit ACleanAreaDlg(CWnd* parent = nullptr, int templateId = IDD);

  void SetParameters(A2_3DAxis* axis, AAreaArray* boxes);

  A2_3DAxis* axis = nullptr;
  double gain = 0.1;
  double threshold = 0;
  int32_t iterations = 5000;
  ACleanAreaWnd area;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnNewBox();
  afx_msg void OnSelectBox();
  afx_msg void OnDeleteBox();
  afx_msg void OnMakeContour();
  afx_msg void OnZoom();
  afx_msg void OnExecuteZoom();
  afx_msg void OnCancelZoom();
  afx_msg void OnUnzoom();
  afx_msg void OnLoadBoxes();
  afx_msg void OnSaveBoxes();
  DECLARE_MESSAGE_MAP()
};
