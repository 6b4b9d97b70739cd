// The work of task kind 5 on "Progress" (template 142): the calibrator's dispersive phases solved interval by
// interval against a reference antenna, kept as gain items of model 2 (and, when asked, in a gain file), then the
// copy that takes them out of every record.
#pragma once
#include <complex>
#include <vector>

#include <foundation/AArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

class AGainArray;
class AStokesMix;
class AUVXFile;
class AUVXStokes;
class AUVXAntenns;
class AUVXFqTbl;
class AUVXTimeMeanArray;

class AmpfixTask5WorkDlg : public AThreadDialog {
public:
  explicit AmpfixTask5WorkDlg(CWnd* parent = nullptr);

  CString inPath, outPath, gainPath;
  CString shown;  // the output's name in messages (the chain's output rather than its scratch file)
  int sourceId = -1;
  int refTlsc = -1;
  int writeGain = 0;
  AUVXTIntervalPM m_interval;
  AProgressCtrl m_progress;
  AStatic m_status;

  // The antenna present in every accumulator that holds baselines with the most baselines among them (the lowest
  // number on equal counts); -1 when no antenna is in all of them.
  static int AutoReference(const std::vector<AUVXTimeMeanArray*>& accumulators);
  // A of p(f) = B f + A / f through (f1, p1) and (f2, p2); 0 unless f1 < f2.
  static double Dispersive(double f1, double p1, double f2, double p2);

  // The solution pass over the open input: gains sized to its IFs and polarisation combinations (mixes, and
  // their codes in gainStokes) and filled interval by interval; stamps, when given, the time stamps read. 0 when
  // stopped or the input lacks its "AN" table.
  int SolutionPass(AUVXFile& in, AGainArray& gains, AArray<AStokesMix>& mixes, AUVXStokes& gainStokes,
                   int* stamps = nullptr);

  // The solution of one interval [s, e] from the accumulators (after CalculateMean): the reference item and one
  // model-2 item per antenna with a solved slot, appended to gains; 0 when stopped.
  struct Solve {
    std::vector<AUVXTimeMeanArray*> acc;  // one per setup of fq
    AUVXFqTbl* fq = nullptr;
    AUVXAntenns* antennas = nullptr;
    int refTlsc = -1;
    int sourceId = -1;
    int IFs = 1, combinations = 1;
    int32_t* stop = nullptr;
    int operator()(double s, double e, AGainArray& gains) const;
  };

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
  void Status(const CString& text);
};
