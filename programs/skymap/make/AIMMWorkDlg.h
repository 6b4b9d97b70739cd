// The progress dialog of a make: runs the map-making pipeline on its worker thread and writes the four maps
// under the names it is given.
#pragma once
#include <interaction/dialogs/AThreadPrcDlg.h>

struct AIMMPar;

class AIMMWorkDlg : public AThreadPrcDlg {
  DECLARE_DYNAMIC(AIMMWorkDlg)
public:
  explicit AIMMWorkDlg(CWnd* parent = nullptr);

  void SetParameters(AIMMPar& p, int freqSel);

  CString gridMapName, gridBeamName, beamMapName, dirtyMapName;
  CString workFolder;  // with its trailing separator

protected:
  // AMakeWork::Run over the parameters' channels, baselines and Stokes combination.
  int Working() override;

  AIMMPar* params = nullptr;
  int freqSel = 1;
};
