// The work dialog of a run (template 129 "Progress"): on its worker the optional model step, the statistics for
// the automatic reference, the fringe search of every checked source, setup and solution interval, the delay
// table, the gain file and the corrected ZID. Every output goes through a scratch file beside it and replaces
// the old one only when the whole run succeeded.
#pragma once
#include <functional>

#include <foundation/AArray.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CString.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>
#include <zid/AUVXFile.h>

#include "DelayfitBLVisArray.h"
#include "DelayfitParams.h"
#include "DelayfitSearch.h"
#include "DelayfitSrcParArray.h"

class DelayfitModelWorkArray;

class DelayfitWorkDlg : public AThreadDialog {
public:
  // reference: the telescope number, -1 for "auto".
  DelayfitWorkDlg(const CString& input, const CString& output, const DelayfitParams& params,
                  DelayfitSrcParArray* sources, int reference, CWnd* parent = nullptr);
  ~DelayfitWorkDlg() override;

  // Takes the model phase out of the stamp's items (model ZID records, else the components); 0 on a failed read.
  int ApplyModel(DelayfitBLVisArray& stamp, DelayfitModelWorkArray& models, int source, int setup,
                 AUVXFile* modelFile);

  // Called on the worker with each status text as it is shown (tests stop a run at a step through it).
  std::function<void(const CString& status)> onStatus;
  // Called on the worker with the solution store as the search left it, before the averaging.
  std::function<void(const DelayfitCorrectArray& store)> onSearched;

  CString m_error;        // the message that ended a failed run
  CString m_notes;        // what passed unchanged, for the last status line
  int m_lastReference = 0;   // the last reference telescope used

  AProgressCtrl m_read;    // 1005
  AProgressCtrl m_stage;   // 1015
  AProgressCtrl m_source;  // 1013
  AProgressCtrl m_freq;    // 1014
  AStatic m_reference;     // 1012

protected:
  int Working() override;
  void EndThread(int result) override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

private:
  // The failure of the run: its box (shown once) and 0.
  int Fail(const CString& text);
  void Status(const CString& text);
  bool Stopped() const;
  void RemoveScratch();
  int Run();

  CString m_Input, m_Output;
  DelayfitParams m_Params;
  DelayfitSrcParArray* m_Sources;
  int m_Reference;
  AUVXFile m_In;
  AUVXFile* m_Model = nullptr;
  AObjArray<CString> m_Temps{0, 0, 8};
  DelayfitMatrixSet m_Maps;
  bool m_BaselineOnly = false;
};
