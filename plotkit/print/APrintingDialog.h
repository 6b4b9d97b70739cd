// The progress dialog of a running print job. 100 ms after it opens it starts the page loop on a worker thread
// at below-normal priority; Cancel and closing only raise the abort flag, and the dialog ends when the worker
// reports its result (WM_USER+206): 1 when every page was printed.
#pragma once
#include <platcore/CWinThread.h>
#include <platgui/CDialog.h>

class APrintOut;
class CDC;
class CPrintInfo;

#define WM_APRINT_DONE (WM_USER + 206)

class APrintingDialog : public CDialog {
public:
  // output: the file to print to, or empty for the printer itself.
  APrintingDialog(CWnd* parent, CPrintInfo* info, CDC* dc, APrintOut* out, const CString& output);
  ~APrintingDialog() override;

protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnPrintDone(WPARAM result, LPARAM);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  static UINT PrintThread(LPVOID self);
  int PrintPages();  // the document: 1 when every page was printed and the document ended
  int PrintDocument(int& started);  // the page loop; 1 when every page was printed
  void StopWorker();

  CPrintInfo* info;
  CDC* dc;
  APrintOut* printOut;
  CString output;
  CWinThread* worker = nullptr;
};
