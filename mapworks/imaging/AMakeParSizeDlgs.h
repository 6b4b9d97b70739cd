// The small dialogs of the make-map sheet's first page: field of view, angular resolution and oversampling
// (each with the two map size selectors) and the map shift. Each works on the values it is given and is
// read back by its caller on OK.
#pragma once
#include <platgui/CDialog.h>

// Dialog templates and texts of the make-map sheet and its dialogs.
#define IDD_MAKE_PAGE1 11050
#define IDD_MAKE_PAGE2 11051
#define IDD_MAKE_PAGE3 11052
#define IDD_MAKE_PAGE4 11053
#define IDD_MAKE_FOV 11060
#define IDD_MAKE_ANGULAR 11061
#define IDD_MAKE_OVR 11062
#define IDD_MAKE_SHIFT 11063
#define IDD_MAKE_WEIGHT 11070
#define IDD_MAKE_TAPER_GRAPH 11071
#define IDD_MAKE_TAPER 11072
#define IDD_MAKE_KERNEL_GRAPH 11073
#define IDD_MAKE_KERNEL 11074
#define IDD_MAKE_REGULAR_GRAPH 11075
#define IDD_MAKE_REGULAR 11076
#define IDS_MAKE_ERROR_FOVX 11005
#define IDS_MAKE_ERROR_FOVY 11006
// The taper pictures, one per taper type (magenta is transparent).
#define IDB_MAKE_TAPER_FIRST 157

// Two values with the map size selectors: index k of a selector means 16 << k.
class AMakeParSizeDlg : public CDialog {
public:
  enum { IDC_RA = 1006, IDC_DEC = 1007, IDC_SIZE_RA = 1008, IDC_SIZE_DEC = 1009 };
  static constexpr int kSizes = 11;  // 16 .. 16384
  AMakeParSizeDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

  // The selector index of a map size: round(log2 n) - 4, within the list.
  static int SizeIndex(int n);
  static int SizeOf(int index) { return 16 << index; }

  int sizeX = 0;  // selector indices
  int sizeY = 0;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
};

class AMakeFOVDlg : public AMakeParSizeDlg {
public:
  enum { IDD = IDD_MAKE_FOV };
  explicit AMakeFOVDlg(CWnd* parent = nullptr) : AMakeParSizeDlg(IDD, parent) {}

  // The oversampling a field of view (arcseconds) gives with n pixels over an extent.
  static double Oversampling(double fov, int n, double extent);

  double fovX = 0;  // arcseconds
  double fovY = 0;
  double uMax = 0;
  double vMax = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Refuses a field of view whose oversampling would fall below 1, with "Error fovx" / "Error fovy".
  void OnOK() override;
};

class AMakeParAngularDlg : public AMakeParSizeDlg {
public:
  enum { IDD = IDD_MAKE_ANGULAR };
  explicit AMakeParAngularDlg(CWnd* parent = nullptr) : AMakeParSizeDlg(IDD, parent) {}

  double pixelX = 0;  // arcseconds
  double pixelY = 0;
  double uMax = 0;
  double vMax = 0;

protected:
  // Each pixel size between those of oversampling 1000 and 1.
  void DoDataExchange(CDataExchange* pDX) override;
};

class AMakeParOVRDlg : public AMakeParSizeDlg {
public:
  enum { IDD = IDD_MAKE_OVR };
  explicit AMakeParOVRDlg(CWnd* parent = nullptr) : AMakeParSizeDlg(IDD, parent) {}

  double ovrX = 1;
  double ovrY = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class AMakeParShiftDlg : public CDialog {
public:
  enum { IDD = IDD_MAKE_SHIFT, IDC_RA = 1006, IDC_DEC = 1007 };
  explicit AMakeParShiftDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  double shiftX = 0;  // arcseconds
  double shiftY = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
