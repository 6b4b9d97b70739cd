// The main dialog of phasebin (template 101): the input (ON) and pattern (OFF) ZID files, the interval table and
// the calibrate type; Execute runs the engine on a worker while the dialog keeps dispatching, "Break" stops it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <foundation/AArray.h>
#include <platgui/CDialog.h>
#include <windows/AProgressCtrl.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>

#include "engine/PhasebinTimeItem.h"
#include "table/PhasebinTimeTbl.h"

class CPhasebinDlg : public CDialog {
public:
  explicit CPhasebinDlg(CWnd* parent = nullptr);
  ~CPhasebinDlg() override;

  // Opens the input and resets the intervals to its default; false (box) leaves the current input as it was.
  bool OpenInput(const CString& path);
  // An input chosen by the button or dropped: opened, shown, and its output path made.
  bool ChooseInput(const CString& path);
  // The worker: pattern, engine, boxes. Returns 0.
  unsigned RunCalibration();

  static const char* const kCalTypes[3];

  CString inputPath;
  CString patternPath;
  CString outputPath;
  std::unique_ptr<AUVXFile> inputFile;  // the current input, open from its choice until another replaces it
  AUVXHeader inputHeader;
  AUVXSources inputSources;
  AUVXAntenns inputAntennas;
  AUVXFqTbl inputFqTable;
  char abortFlag = 0;
  char running = 0;
  PhasebinTimeTbl timeTable;
  AArray<PhasebinTimeItem> intervals{0, 0, 256};
  AArray<PhasebinTimeItem> runIntervals{0, 0, 256};  // the worker's copy of the marked intervals
  HICON iconHandle = nullptr;
  AProgressCtrl calcProgress, applyProgress;
  int32_t calType = 0;
  // Called on the dialog's thread after every wait step of a run (tests look at the running dialog).
  std::function<void()> onWaitStep;

  afx_msg void OnInputFile();
  afx_msg void OnPatternFile();
  afx_msg void OnExecute();
  afx_msg void OnDropFiles(HDROP drop);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // Return does nothing
  void OnCancel() override;  // Close, or Break during a run
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  DECLARE_MESSAGE_MAP()

private:
  static unsigned Worker(void* self);
  // The controls that change the input, its intervals or the pattern: off during a run.
  void EnableInputs(bool on);
};
