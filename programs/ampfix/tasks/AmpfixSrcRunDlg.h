// The work of task kind 3 (template 140): the factors that make every unflagged record of the calibrator its
// flux, kept in a scratch file beside the output and indexed by baseline, setup and time; then every record of
// the other sources multiplied by the factors interpolated in time from its baseline's calibrator records.
// Calibrator, flagged and autocorrelation records are left out; BUNIT "Jy".
#pragma once
#include <fstream>

#include <foundation/AArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>
#include <zid/AWork2ZID.h>

#include "amplitude/AmpfixGainArray.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;

class AmpfixSrcRunDlg : public AThreadDialog {
public:
  AmpfixSrcRunDlg(AUVXFile* in, int srcId, double flux, const CString& outPath, CWnd* parent = nullptr);
  ~AmpfixSrcRunDlg() override;

  // The calibrator's blocks into a new scratch file beside the output; 0 on failure or stop.
  int BuildGainArray();
  int SortIndex();
  // The other sources' records into outPath (a new ZID file); 0 on failure or stop.
  int WriteCalibrated(const CString& outPath);
  // Multiplies the values of weight > 0 by the factors of items i0..i1 at time t; 0 when a block cannot be read.
  int ApplyGains(double t, AUVXVisibility& vis, int i0, int i1);
  // The scratch file closed and removed.
  void RemoveScratch();

  AStatic m_status;
  AProgressCtrl m_progress;
  AUVXFile* m_in;
  int srcId;
  double flux;
  CString outPath;
  CString shown;  // the output's name in messages (the chain's output rather than its scratch file)
  AArray<ABLTimePosItem> m_items;
  AArray<ARefIndexItem> m_ranges;
  CString m_scratch;
  std::ifstream m_gains;  // the scratch file, opened once for the writing step
  int m_nStokes = 1, m_nChannels = 1, m_nIFs = 1;  // the input's shape

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
  void Status(const char* text);
};

class Ampfix2ZIDWork : public AWork2ZID {
public:
  Ampfix2ZIDWork(AmpfixSrcRunDlg* dlg, AUVXFile* in, AUVXFile* out);

protected:
  int Init() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
  AmpfixSrcRunDlg* m_dlg;
};
