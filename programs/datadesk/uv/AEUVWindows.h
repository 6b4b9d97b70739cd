// The windows and dialogs of the spatial editors: the graph windows with rectangle selection, zoom stack and
// flag commands; the graph dialogs; the parameter dialogs; and the RMS table of the fit.
#pragma once
#include <memory>

#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>

#include "interaction/dialogs/AResizeDlg.h"
#include "interaction/tables/ABLSelectCmnWnd.h"
#include "interaction/tables/AMarkFreqTable.h"
#include "tables/ATableWnd.h"
#include "windows/AAxisWnd.h"
#include "windows/AProgressCtrl.h"
#include "foundation/ABitArray.h"
#include "zid/AUVXStokes.h"
#include "zid/TMnMx.h"

class ABaseLine;
class ABitArray;
class AMeanIntervals;
class ARSearch;
class AUVXAntenns;
class AUVXFreqs;
class AEUVPlane;
class AEUVRadius;

// Commands of the graph windows.
#define IDR_UV_PLANE_MENU 157
// Menu ids and dialog ids are separate sets: 160 is both this menu and AEUVPlaneDlg::IDD, and
// uv_res.cpp registers them in different arrays. A new id therefore has to be unique only among
// its own kind.
#define IDR_UV_RADIUS_MENU 160
#define IDR_UV_RMS_MENU 183
#define ID_UV_SEL_ON 32793
#define ID_UV_SEL_CLEAR 32794
#define ID_UV_UNFLAG_POINTS 32795
#define ID_UV_FLAG_POINTS 32796
#define ID_UV_TABLE 32802
#define ID_UV_ZOOM 32803
#define ID_UV_UNZOOM 32804
#define ID_UV_COPY 32831
#define ID_UV_BEAM 32836
#define ID_UV_INTEGRAL 32840
#define ID_UV_RMS_TABLE 32841
#define ID_UV_SIGMA 32846

// The selection, zoom stack and commands both graph windows share.
class AEUVSelWnd : public AAxisWnd {
public:
  AEUVSelWnd();

  void amMenuParse(CMenu* popup) override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  void PrintWindow(CDC& dc, CRect& area, int page) override;
  void SetUpWindow() override;

  // A selection at least width pixels wide.
  int HasSelection(int width = 1) const;
  // The selection in data values, each pair ascending; 0 without a selection of 2 pixels.
  int RealSelection(double& x0, double& y0, double& x1, double& y1);
  void EraseSelection();
  void RedrawSelection();
  void ClearSelection();
  // Switches rectangle selection on: plot rectangle, no selection.
  void SelectionOn();

  // Each window carries its own stack. depth starts at 0, and code that changes it has to keep it
  // within the eight entries, because the array cannot grow.
  TMinMax zoom[8];
  int depth = 0;

protected:
  // The plane and radius menus send their common commands under the same ids, so this one message
  // map serves every window derived from here. What differs between the windows goes into the
  // virtual hooks below.
  afx_msg void OnSelOn();
  afx_msg void OnSelClear();
  afx_msg void OnFlag();
  afx_msg void OnUnflag();
  afx_msg void OnZoom();
  afx_msg void OnUnzoom();
  afx_msg void OnTable();
  afx_msg void OnBeam();
  afx_msg void OnCopy();
  DECLARE_MESSAGE_MAP()

  virtual void Flag(int unflag) = 0;
  // Pure, like Flag and Beam, so a new graph window cannot be created until it defines all three.
  virtual void Table() = 0;
  virtual void Beam() = 0;
  // Whether unzoom restores the z pair too.
  virtual bool ZoomKeepsZ() const { return true; }
  // Commands enabled by the derived window's own rules.
  virtual void EnableOwn(CMenu*) {}
  // Shows a failed walk's message.
  void Report(int walkResult, const CString& path);
};

class AEUVGraphWnd : public AEUVSelWnd {
public:
  // The menu is given twice, through menuId and through GetMenuID, and the two have to name the
  // same id.
  AEUVGraphWnd() { menuId = IDR_UV_PLANE_MENU; }
  int GetMenuID() override { return IDR_UV_PLANE_MENU; }
  const char* GetWndClassName() override { return "AEUVGraphWnd"; }
  AEUVPlane* Plane() const;

protected:
  void Flag(int unflag) override;
  void Table() override;
  void Beam() override;
};

// Adds the commands that only the radius menu offers: the sigma flagging, the integral and the RMS
// table. They need a message map of their own; the commands shared with the plane window are still
// found in the base map.
class AEUVRWnd : public AEUVSelWnd {
public:
  AEUVRWnd() { menuId = IDR_UV_RADIUS_MENU; }
  int GetMenuID() override { return IDR_UV_RADIUS_MENU; }
  const char* GetWndClassName() override { return "AEUVRWnd__"; }
  void SendAboutRect(CRect& region) override;
  AEUVRadius* Radius() const;
  // The fit commands: amplitude, Gauss and errors on, at least ten bins.
  int FitCommands() const;

protected:
  afx_msg void OnSigma();
  afx_msg void OnIntegral();
  afx_msg void OnRmsTable();
  DECLARE_MESSAGE_MAP()

  void Flag(int unflag) override;
  void Table() override;
  void Beam() override;
  bool ZoomKeepsZ() const override { return false; }
  void EnableOwn(CMenu* popup) override;
};

// Replaces only the table. The radius menu, the window class name, the fit commands and the unzoom
// that leaves z alone all come from AEUVRWnd, so a change there also changes this window.
class AEUVWWnd : public AEUVRWnd {
protected:
  void Table() override;
};

// ---- graph dialogs
class AEUVGraphDlg : public AResizeDlg {
public:
  // uv_res.cpp registers the dialog template under this constant, so the class and its layout stay
  // linked when the number changes.
  enum { IDD = 165 };
  explicit AEUVGraphDlg(CWnd* parent = nullptr) : AResizeDlg(IDD, parent) {}
  BOOL OnInitDialog() override;

  AEUVGraphWnd graph;
  AProgressCtrl progress;
  CComboBox typeCombo;

protected:
  void ReSizeChilds(int dx, int dy) override;
  afx_msg void OnTypeChange();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};

class AEUVRDlg : public AResizeDlg {
public:
  enum { IDD = 158 };
  // The id argument lets AEUVWDlg reuse the whole class with its own template.
  explicit AEUVRDlg(CWnd* parent = nullptr, UINT id = IDD) : AResizeDlg(id, parent) {}
  BOOL OnInitDialog() override;
  // Shared code has to reach the window through this call and not through the graph member: an
  // AEUVWDlg contains both graph and wgraph, and its override returns wgraph.
  virtual AEUVRWnd& Graph() { return graph; }

  AEUVRWnd graph;
  AProgressCtrl progress;

protected:
  void ReSizeChilds(int dx, int dy) override;
  // Neither radius graph template has an IDOK button, as Close sends IDCANCEL. Pressing Enter in a
  // dialog can still raise IDOK, which arrives here.
  void OnOK() override;
  afx_msg void OnManual();
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};

// Declares no message map, so the handlers of AEUVRDlg run here as well. Its template has no
// Manual button and no controls 1002 and 1004, so base code that touches those must allow for
// their absence.
class AEUVWDlg : public AEUVRDlg {
public:
  enum { IDD = 174 };
  explicit AEUVWDlg(CWnd* parent = nullptr) : AEUVRDlg(parent, IDD) {}
  AEUVRWnd& Graph() override { return wgraph; }
  AEUVWWnd wgraph;
};

// ---- parameter dialogs
class AEUVPlaneDlg : public CDialog {
public:
  enum { IDD = 160 };
  explicit AEUVPlaneDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  // Call this before the dialog is shown, since the pointers below start as null. The dialog does
  // not own the objects, and they have to outlive it.
  void SetParameters(AUVXAntenns* antennas, ABaseLine* baselines, AUVXFreqs* freqs, ABitArray* mask,
                     AUVXStokes* stokes, int* stokesIndex);
  BOOL OnInitDialog() override;

  AMarkFreqTable freqTable;
  ABLSelectCmnWnd blWnd;
  CComboBox stokesCombo;
  int snr = 0;
  CString title;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  AUVXAntenns* antennas = nullptr;
  ABaseLine* baselines = nullptr;
  AUVXFreqs* freqs = nullptr;
  ABitArray* mask = nullptr;
  AUVXStokes* stokes = nullptr;
  int* stokesIndex = nullptr;
};

class AEUVRParDlg : public CDialog {
public:
  enum { IDD = 159 };
  explicit AEUVRParDlg(CWnd* parent = nullptr, UINT id = IDD) : CDialog(id, parent) {}
  ~AEUVRParDlg() override;
  // The argument order differs from AEUVPlaneDlg::SetParameters. stokesIndex and typeIndex are
  // both int pointers, so swapping them would still compile.
  void SetParameters(AUVXStokes* stokes, int* stokesIndex, int* typeIndex, ABaseLine* baselines,
                     AUVXAntenns* antennas, AUVXFreqs* freqs, ABitArray* mask);
  BOOL OnInitDialog() override;

  AMarkFreqTable freqTable;
  ABLSelectCmnWnd blWnd;
  CComboBox stokesCombo, typeCombo, kindCombo;
  int kind = 0;
  int snr = 0;
  // Gauss and errors start switched on, which already meets two of the conditions
  // AEUVRWnd::FitCommands asks for.
  int gauss = 1;
  int errors = 1;
  int rmsFactor = 1;
  CString title;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnTypeChange();
  afx_msg void OnFitChange();
  DECLARE_MESSAGE_MAP()
  void EnableFit();

  // The only bit array this dialog owns; it is freed with the dialog, whereas mask below belongs
  // to the caller.
  std::unique_ptr<ABitArray> work;
  AUVXStokes* stokes = nullptr;
  int* stokesIndex = nullptr;
  int* typeIndex = nullptr;
  ABaseLine* baselines = nullptr;
  AUVXAntenns* antennas = nullptr;
  AUVXFreqs* freqs = nullptr;
  ABitArray* mask = nullptr;
};

// Runs the radius dialog on a template that has every control of the radius one plus the angle
// field, so the base code finds all the ids it uses. Overrides here have to call the base versions
// too, or the shared fields are left out.
class AEUVWParDlg : public AEUVRParDlg {
public:
  enum { IDD = 173 };
  explicit AEUVWParDlg(CWnd* parent = nullptr) : AEUVRParDlg(parent, IDD) {}
  BOOL OnInitDialog() override;
  // In degrees, as the label of its edit field says.
  double angle = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnKindChange();
  DECLARE_MESSAGE_MAP()
};

class AEUVRManualDlg : public CDialog {
public:
  enum { IDD = 170 };
  explicit AEUVRManualDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  double left = 0, right = 0;
  int unflag = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};

// ---- the fit against the bins
class AEUVRErrTbl : public ATableWnd {
public:
  // Has to run before the table is drawn, because both pointers start as null.
  void SetParameters(ARSearch* fit, AEUVRadius* graph);
  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int GetMenuID() override { return IDR_UV_RMS_MENU; }

  // Not owned. An ARSearch itself only points at its x and y arrays, so those arrays have to live
  // as long as this table too.
  ARSearch* fit = nullptr;
  AEUVRadius* graph = nullptr;  // its bins and their RMS
};

class AEUVRErrDlg : public CDialog {
public:
  enum { IDD = 182 };
  explicit AEUVRErrDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
  BOOL OnInitDialog() override;
  AEUVRErrTbl table;

protected:
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()
};

// The editors' entries: the loops of parameter and graph dialogs over the current source and setup.
void RunUVPlaneEditor(CWnd* parent, const CString& path, int source, int setup, const CString& sourceName);
// The main frame's commands call the three editors only with a nonzero source number; 0 stands for
// no current source.
void RunUVRadiusEditor(CWnd* parent, const CString& path, int source, int setup, const CString& sourceName);
void RunUVWEditor(CWnd* parent, const CString& path, int source, int setup, const CString& sourceName);
