// The "Source modeling" page: the model as components, one map or a series of maps; the input and output ZID
// files of the model-visibility run with the resolution of the input; the ".mdl" file of the components.
#pragma once
#include <cstdint>

#include <interaction/dialogs/AComponents.h>
#include <platgui/CDialog.h>
#include <windows/AStatic.h>
#include <zid/AUVXFqTbl.h>

#include "model/AMSIMap.h"
#include "page2/AMCompsTable.h"

class AMPage2 : public CDialog {
public:
  enum {
    IDD = 131,
    IDC_KIND = 1005,
    IDC_FOLDER = 1034,
    IDC_FOLDER_BROWSE = 1037,
    IDC_TSTEP = 1000,
    IDC_MAP = 1032,
    IDC_MAP_BROWSE = 1018,
    IDC_MAP_VIEW = 1033,
    IDC_COMPS = 1001,
    IDC_INSERT = 1020,
    IDC_DELETE = 1026,
    IDC_VIEW = 1030,
    IDC_IN = 1021,
    IDC_IN_BROWSE = 1016,
    IDC_OUT = 1022,
    IDC_OUT_BROWSE = 1017,
    IDC_SOURCE = 1029,
    IDC_RES_RA = 1027,
    IDC_RES_DEC = 1028,
    IDC_ADD_TYPE = 1035,
    IDC_FAST = 1009,
    IDC_USE_MFS = 1011,
    IDC_MFS_SET = 1019,
    IDC_IN_IFS = 1023,
    IDC_IN_CHANNELS = 1024,
    IDC_SETUPS = 1025,
    IDC_APPLY = 1036,
    IDC_MODEL_FOV = 1031,
    kTimer = 1,
  };
  AMPage2() : CDialog(IDD, nullptr) {}

  void SetModel(AComponents* c, AMUVXItem* u) {
    comps = c;
    uvx = u;
  }
  int QuerySaveModel();
  void NewModel();
  int OpenModel();
  int LoadModel(const CString& path);
  int SaveModel();
  int SaveModelAs();
  void SetTitle();
  // The controls from the run settings and the model settings.
  void RefreshControls();
  // The input file's setups, channels and largest u and v, and what depends on them.
  void RefreshFromInput();
  // A chosen input: output = input, the source and the spectral-index map from the file; 0 when refused.
  int TakeInput(const CString& path);
  // "Apply": the checks of the model kind, then the run; 1 when the run was started.
  int Apply();
  // "Model FOV": both fields of view 255 times the smaller resolution.
  void ModelFOV();
  void EnableForKind();
  void ShowResolution();

  // A resolution cut down to a multiple of half a unit of its first digit.
  static double RoundResolution(double r);
  // The resolution in arcseconds of a largest u or v in wavelengths.
  static double Resolution(double largest);

  AComponents* comps = nullptr;
  AMUVXItem* uvx = nullptr;
  CString modelPath;
  double fovRA = 1, fovDec = 1;
  CString extMdl;        // map file
  int32_t useExt = 0;    // 0 components, 1 one map file, 2 a map series
  CString extMdlPath;    // folder of the map series
  double extMdlTStep = 560;
  int32_t modified = 0;
  AUVXFqTbl fq;
  double maxU = 0, maxV = 0;  // wavelengths
  long long inputTime = 0;
  AMCompsTable table;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  void OnCancel() override {}
  int WriteModel(const CString& path);

  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnKind();
  afx_msg void OnFolderBrowse();
  afx_msg void OnMapBrowse();
  afx_msg void OnMapView();
  afx_msg void OnInsert();
  afx_msg void OnDelete();
  afx_msg void OnInBrowse();
  afx_msg void OnOutBrowse();
  afx_msg void OnAddType();
  afx_msg void OnFast();
  afx_msg void OnUseMFS();
  afx_msg void OnMFSSet();
  afx_msg void OnApply();
  afx_msg void OnModelFOV();
  afx_msg void OnView();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  AStatic statics[10];
};
