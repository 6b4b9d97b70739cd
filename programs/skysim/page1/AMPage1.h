// The "VLBI configuration" page: source, date, frequency setup, schedule, products, telescopes and the output
// ZID path of the observation, its ".obs" file, and "Create", which runs the UV coverage into the ZID file.
#pragma once
#include <cstdint>

#include <platgui/CDialog.h>
#include <windows/AStatic.h>

#include "model/AMObsPar.h"
#include "page1/AMStokesTbl.h"
#include "page1/AMTimeTable.h"
#include "page1/AMTlscTable.h"

class AMPage1 : public CDialog {
public:
  enum { IDD = 130 };
  AMPage1();

  void SetObs(AMObsPar* o) { obs = o; }
  void NewObs();
  int OpenObs();
  int LoadObs(const CString& path);
  int SaveObs();
  int SaveObsAs(const CString& initial);
  int QuerySaveObs();
  void ShowTelescope(int row);
  void SetTitle();
  // "Create": the checks in order, then the UV coverage; 1 when a ZID file was written.
  int Create();

  // The folder of "Telescopes.dat" and "Sources.dat"; the program's folder when empty.
  static CString catalogueFolder;
  static CString CatalogueFile(const char* name);
  // The output path after a change of the source name: the folder of the current one, the name, "_mdl.zid".
  static CString OutputFor(const CString& current, const CString& sourceName);

  AMObsPar* obs = nullptr;
  AMTlscInfoArray catalogue;
  CString filePath;
  int32_t modified = 0;
  AMTimeArray saved;
  int32_t current = -1;
  AMStokesTbl stokesTbl;
  AMTimeTable timeTbl;
  AMTlscTable tlscTbl;
  AStatic statics[9];

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  void OnCancel() override {}
  void Refresh();
  void RefreshFreq();
  void RefreshDate();
  void TakeSaved();
  bool ReadRA(double& ra);
  bool ReadDec(double& dec);
  void AddSource(const AMSourceInfoItem& s, int second);
  void ShowZidPath();
  // Whether the path fits the observation file's field; else a message.
  static bool PathFits(const CString& path);

  afx_msg void OnNameChange();
  afx_msg void OnRAChange();
  afx_msg void OnDecChange();
  afx_msg void OnSourceList();
  afx_msg void OnFreqSet();
  afx_msg void OnStepSet();
  afx_msg void OnDateSet();
  afx_msg void OnTlscAdd();
  afx_msg void OnTlscDelete();
  afx_msg void OnUseOrbFile();
  afx_msg void OnOrbFile();
  afx_msg void OnOrbPar();
  afx_msg void OnProductKind();
  afx_msg void OnZidBrowse();
  afx_msg void OnCreate();
  DECLARE_MESSAGE_MAP()
};
