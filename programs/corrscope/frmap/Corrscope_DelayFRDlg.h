// The delay and fringe-rate search dialog of one baseline: its map sizes and kinds, the time span with
// the "Auto" sizes, scans and baselines, and the search run on a worker that "Break" stops.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <platgui/CDialog.h>
#include <zid/AUVXBaseLines.h>

#include "frmap/CorrscopeFRMap.h"
#include "frmap/DelayFRAuto.h"

class ABaseLine;
class AUVXAntenns;

class Corrscope_DelayFRDlg : public CDialog {
public:
  enum { IDD = 140 };
  explicit Corrscope_DelayFRDlg(CWnd* parent = nullptr);
  ~Corrscope_DelayFRDlg() override;

  // Inputs of the caller (not owned).
  corrscope::FRMapInput in;
  ABaseLineItem baseline;
  const ABaseLine* baselines = nullptr;
  const AUVXAntenns* antennas = nullptr;
  CString path, observer, stokesName;
  double integration = 0, jd = 0;

  // Parameters kept between runs.
  corrscope::FRMapParams p;
  int returnToDialog = 0, storeResult = 0;

  CString mapFile;                       // the map of the last accepted run; emptied by the caller
  corrscope::FRMapResult result;         // of the last run
  corrscope::TimeSpan interval;          // of the data
  std::vector<corrscope::ScanSpan> scans;
  // Called on the worker before each record (tests stop runs through it).
  std::function<void(int record)> onRecord;

  // The text-table path of the first run with both boxes on; empty: cancelled.
  virtual CString AskTablePath();

  void AutoX();
  void AutoY();
  int IsRunning() const { return running_; }
  int Break() const { return cancel_.load(); }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnAutoX() { AutoX(); }
  afx_msg void OnAutoY() { AutoY(); }
  afx_msg void OnTimeMode();
  afx_msg void OnAxisType();
  afx_msg void OnScan();
  afx_msg void OnBaseline();
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

private:
  static unsigned Worker(void* self);
  int ReadParameters();
  void ShowInterval();
  void EnableControls();
  int Combo(int id) const;
  void SetText(int id, const CString& s);
  CString Text(int id) const;

  corrscope::FRMapWork work_;
  corrscope::RecordScan times_;
  int timesRead_ = 0, firstRun_ = 1, running_ = 0, workResult_ = 0;
  std::atomic<bool> cancel_{false};
  std::unique_ptr<corrscope::FRTextTable> table_;
};
