// The work of task 12 on "Progress": the solution pass (leakage terms of every antenna from the calibrator's four
// circular products, interval by interval) and the apply pass that removes them from the cross hands of the
// sources marked "Apply to".
#pragma once
#include <complex>
#include <memory>
#include <vector>

#include <foundation/ABitArray.h>
#include <platcore/CStatic.h>
#include <platcore/CString.h>

#include "polar/AmpfixPage12GainArray.h"
#include "tasks/AmpfixProgressDlg.h"

class AUVXFile;
class AUVXSources;

class AmpfixPage12WorkDlg : public AmpfixProgressDlg {
public:
  using AmpfixProgressDlg::AmpfixProgressDlg;

  // The solution pass into m_gains; 0 (after its message) when the input lacks a product, a record's setup is not
  // in the table, or the pass was stopped.
  int SolveLeakage();
  // The apply pass from m_in into m_out with m_gains; 0 when stopped or failed.
  int ApplyLeakage();

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  int m_sourceID = -1;
  double m_interval = 120;
  ABitArray* m_applyTo = nullptr;
  AUVXSources* m_sources = nullptr;

  std::unique_ptr<AmpfixPage12GainArray> m_gains;
  int m_intervals = 0;  // intervals met in this run
  int m_solved = 0;     // intervals solved in this run
  int m_shortRank = 0;  // systems solved with free unknowns
  std::vector<std::complex<double>> m_polarisation;  // P of the calibrator, per system solved
  CString m_statusText;  // lines about systems without a solution and records passed or left out

  static constexpr const char* kIncomplete = "RR + LL + RL + LR. The set of four is not complete";
  static constexpr const char* kBadFreqID = "Invalid freqID number in record #";

protected:
  int Working() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CStatic m_status;  // 1002, hidden
};
