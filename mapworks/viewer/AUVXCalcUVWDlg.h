// "Calculate... ": recomputes u, v, w of every record of an open ZID file from its antenna and source tables on
// a worker thread, rewriting the records and the header's ranges in place.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include <platcore/CProgressCtrl.h>
#include <platcore/CString.h>
#include <platgui/CDialog.h>

#include "viewer/ViewerIds.h"

class AUVXFile;

// What a run did: the records rewritten, those of them that kept their u, v, w because an antenna or the source
// is missing from the tables, and why nothing was done.
struct AUVXCalcUVWResult {
  int done = 0;  // 1 once the records were walked (also when stopped), 0 when nothing was written
  int records = 0;
  int kept = 0;
  CString error;
};

// Stations given in the array's own frame: the telescope text starts with "VLA", "GMRT" or "ATCA".
int AUVXArrayFrame(const char* telescope);

// The recomputation itself. status(text) hears the status text, percent(p) every new percentage; cancel is
// polled before each record.
AUVXCalcUVWResult AUVXCalculateUVW(AUVXFile& file, const std::atomic<uint8_t>& cancel,
                                   const std::function<void(const CString&)>& status,
                                   const std::function<void(int)>& percent);

class AUVXCalcUVWDlg : public CDialog {
public:
  enum { IDD = IDD_UV_CALC_UVW, IDC_PROGRESS = 1011, IDC_TEXT = 1050 };
  explicit AUVXCalcUVWDlg(CWnd* parent = nullptr);

  AUVXFile* file = nullptr;  // set before DoModal
  AUVXCalcUVWResult result;  // of the last run

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnOK() override {}
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

  static unsigned Worker(void* dialog);
  std::atomic<uint8_t> cancel{0};
  CProgressCtrl progress;
};
