// The work of task kind 7 on "Calibration process" (template 145): the gain file read, its products matched
// against the data's, then the copy that applies its gains to the ticked sources.
#pragma once
#include <foundation/ABitArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

class AFile;
class AUVXFile;
class AUVXSources;

class AmpfixExtGainRunDlg : public AThreadDialog {
public:
  explicit AmpfixExtGainRunDlg(CWnd* parent = nullptr);

  AFile* m_gainFile = nullptr;  // open for reading
  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  int m_writeErrno = 0;  // the system's reason of a failed write of m_out
  int refSource = -1;
  int useAmpl = 0;
  int usePhase = 1;
  AUVXSources* m_sources = nullptr;
  ABitArray* m_marks = nullptr;  // one per source index
  AProgressCtrl m_progress;
  AStatic m_status;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
};
