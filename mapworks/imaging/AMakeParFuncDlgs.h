// The gridding dialogs of the make-map sheet: weighting, taper, kernel and regularisation, each with the
// dialogs that plot its function. A dialog works on the values it is given and writes them into the record
// (or the regularisation record) only on OK; the plots build the taper and kernel with the pipeline's own
// constructors.
#pragma once
#include <functional>

#include <foundation/AMatrix.h>
#include <platgui/CDialog.h>
#include <windows/AAxisWnd.h>
#include <windows/AImageListWnd.h>
#include <zid/TMnMx.h>

#include "imaging/ABMakeParameters.h"
#include "imaging/AMakeParSizeDlgs.h"

class ARegPar;

// The names the sheet and the dialogs show, by type (1 ..); empty for a type outside the list.
CString WeightingName(int type);
CString TaperName(int type);
CString KernelName(int type);

// f(u, v) on the map's grid of UV cells: mapNX x mapNY cells of 2 uMax ovrX / mapNX by 2 vMax ovrY / mapNY
// wavelengths from -mapNX / 2 and -mapNY / 2 cells (every k-th cell when a side exceeds 2048 cells, so
// the picture stays small); range gets the u, v and value spans. 0 without a UV extent.
int UVGridMap(const ABMakeParameters& p, const std::function<double(double, double)>& f, AMatrix<float>& map,
              TMinMax& range);

class AMakeParWeightDlg : public CDialog {
public:
  enum {
    IDD = IDD_MAKE_WEIGHT, IDC_LIST = 1002, IDC_FOV_RA = 1042, IDC_FOV_DEC = 1043, IDC_LABEL_RA = 1049,
    IDC_LABEL_DEC = 1050
  };
  explicit AMakeParWeightDlg(ABMakeParameters* params, CWnd* parent = nullptr);

  ABMakeParameters* params;
  int selection = 0;
  double fovRA = 1;
  double fovDEC = 1;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()
  void enableFields();
};

class AMakeParTaperDlg : public CDialog {
public:
  enum {
    IDD = IDD_MAKE_TAPER, IDC_LIST = 1002, IDC_PICTURE = 1027, IDC_WIDTH0 = 1016, IDC_WIDTH1 = 1017,
    IDC_WIDTH2 = 1018, IDC_WIDTH3 = 1045, IDC_ANGLE = 1019, IDC_LABEL0 = 1050, IDC_LABEL1 = 1051,
    IDC_LABEL2 = 1052, IDC_LABEL3 = 1053, IDC_ANGLE_LABEL = 1054, IDC_GRAPH2D = 1055, IDC_GRAPH3D = 1028
  };
  explicit AMakeParTaperDlg(ABMakeParameters* params, CWnd* parent = nullptr);

  // The record with the taper of the dialog's values (as last read from the controls).
  ABMakeParameters Edited() const;

  ABMakeParameters* params;
  int selection = 0;
  double widths[4] = {0, 0, 0, 0};
  double angle = 0;  // degrees
  AImageListWnd picture;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnSelChange();
  afx_msg void OnGraph2D();
  afx_msg void OnGraph3D();
  DECLARE_MESSAGE_MAP()
  void showSelection();
};

class AMakeParKernelDlg : public CDialog {
public:
  enum {
    IDD = IDD_MAKE_KERNEL, IDC_LIST = 1002, IDC_WIDTH_U = 1042, IDC_WIDTH_V = 1043, IDC_LABEL_U = 1049,
    IDC_LABEL_V = 1050, IDC_GRAPH = 1051
  };
  explicit AMakeParKernelDlg(ABMakeParameters* params, CWnd* parent = nullptr);

  ABMakeParameters Edited() const;

  ABMakeParameters* params;
  int selection = 0;
  double widthU = 1;
  double widthV = 1;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnSelChange();
  afx_msg void OnGraph();
  DECLARE_MESSAGE_MAP()
  void showSelection();
};

class AMakeParRegularDlg : public CDialog {
public:
  enum {
    IDD = IDD_MAKE_REGULAR, IDC_QU = 1016, IDC_RU = 1017, IDC_QV = 1018, IDC_RV = 1045, IDC_ANGLE = 1049,
    IDC_GRAPH2D = 1055, IDC_GRAPH3D = 1028
  };
  // reg: the beam's or the map's record of params.
  AMakeParRegularDlg(ABMakeParameters* params, ARegPar* reg, CWnd* parent = nullptr);

  // The regularisation of the edited values: Qu, Ru, Qv, Rv, 1, 1, the angle at 8, the rest 0.
  ARegPar Edited() const;

  ABMakeParameters* params;
  ARegPar* reg;
  double values[5] = {0, 1, 0, 1, 0};  // Qu, Ru, Qv, Rv, angle (degrees)

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnGraph2D();
  afx_msg void OnGraph3D();
  DECLARE_MESSAGE_MAP()
};

// Axis windows over the static controls of a graph dialog; the axes are given before the dialog runs.
class AMakeParGraphDlg : public CDialog {
public:
  static constexpr int kMaxWindows = 4;
  AMakeParGraphDlg(UINT templateId, std::initializer_list<int> ids, CWnd* parent);

  int Windows() const { return count; }
  AAxisWnd& Window(int i) { return windows[i]; }

protected:
  BOOL OnInitDialog() override;

  AAxisWnd windows[kMaxWindows];
  int ids[kMaxWindows] = {0, 0, 0, 0};
  int count = 0;
};

// "Taper graphics": the taper's profiles along U and V.
class AMakeParTaperGraphDlg : public AMakeParGraphDlg {
public:
  enum { IDD = IDD_MAKE_TAPER_GRAPH, IDC_U = 1028, IDC_V = 1034 };
  // p: the record with the taper to show.
  explicit AMakeParTaperGraphDlg(const ABMakeParameters& p, CWnd* parent = nullptr);
};

// "Gridding kernel graphics": the kernel's profiles along U and V and its transform along RA and DEC.
class AMakeParGridGraphDlg : public AMakeParGraphDlg {
public:
  enum { IDD = IDD_MAKE_KERNEL_GRAPH, IDC_U = 1028, IDC_V = 1034, IDC_RA = 1029, IDC_DEC = 1035 };
  explicit AMakeParGridGraphDlg(const ABMakeParameters& p, CWnd* parent = nullptr);
};

// "Regularization graphics": the regularised taper weight along U and V.
class AMakeParRegularGraphDlg : public AMakeParGraphDlg {
public:
  enum { IDD = IDD_MAKE_REGULAR_GRAPH, IDC_U = 1028, IDC_V = 1034 };
  AMakeParRegularGraphDlg(const ABMakeParameters& p, const ARegPar& reg, CWnd* parent = nullptr);
};
