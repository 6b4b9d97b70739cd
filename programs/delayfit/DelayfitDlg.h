// The main dialog of delayfit (template 102 "Delayfit_RL"): the input, the outputs, the source table with
// each source's setups, interval and model items, the transform sizes, the fitting switches and the
// reference telescope; "Run..." hands everything to the work dialog.
#pragma once
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>
#include <windows/AStatic.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>

#include "DelayfitParams.h"
#include "DelayfitSrcCheckTbl.h"
#include "DelayfitSrcParArray.h"

// What "Run..." hands to the work dialog.
struct DelayfitRunRequest {
  CString input;
  CString output;
  DelayfitParams params;
  int reference = -1;  // -1: "auto"
  std::vector<int> sources;  // numbers of the checked sources
};

class DelayfitDlg : public CDialog {
public:
  explicit DelayfitDlg(CWnd* parent = nullptr);
  ~DelayfitDlg() override;

  // Reads the sources, cross hands and sizes of the file and sets the default names; 0 when the file does
  // not open, has no source table or neither channels nor IFs to search.
  int InitFromFile(const CString& path);

  // The work dialog of a run, modal; its result (IDOK when the run completed).
  virtual int RunWork(const DelayfitRunRequest& request);

  DelayfitParams m_params;
  DelayfitSrcParArray m_sources;
  AArray<AStokesMix> m_mixes{0, 0, 8};
  AUVXAntenns m_antennas;
  DelayfitSrcCheckTbl m_table;
  int m_row = -1;
  int m_setup = 0;
  int m_model = 0;
  int m_channels = 0;
  int m_IFs = 0;
  HICON m_hIcon = nullptr;

  static constexpr int kCombos = 8;
  // The combo box of a control id (setups, model items and type, sizes, closings, reference).
  CComboBox& Combo(int id);

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);

  int InitControls();
  void UpdateTimeSize();
  void SetGlobalControls(int on);
  void UpdateOutputNames();
  void UpdateModelControls();
  void ShowSource(int row);
  void ShowInterval();
  void ShowModelItem();
  void ShowSizes();
  DelayfitMdlItem* CurrentModel();

  afx_msg void OnInfo();
  afx_msg void OnBrowseInput();
  afx_msg void OnBrowseOutput();
  afx_msg void OnBrowseModel();
  afx_msg void OnBrowseSaveModel();
  afx_msg void OnBrowseGain();
  afx_msg void OnBrowseMap();
  afx_msg void OnViewMap();
  afx_msg void OnSetTime();
  afx_msg void OnStepToAll();
  afx_msg void OnSetup();
  afx_msg void OnModelItem();
  afx_msg void OnModelType();
  afx_msg void OnSizes();
  afx_msg void OnGlobal();
  afx_msg void OnApply();
  afx_msg void OnWriteGain();
  afx_msg void OnWriteOutput();
  afx_msg void OnModelChecks();
  afx_msg void OnEditOutput();
  afx_msg void OnEditGain();
  afx_msg void OnEditModel();
  afx_msg void OnRun();
  DECLARE_MESSAGE_MAP()

  // Input, model path, interval, frequency size, frequency and time transform sizes, map path.
  AStatic m_statics[7];
  CComboBox m_combos[kCombos];
};
