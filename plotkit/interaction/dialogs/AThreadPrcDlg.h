// A worker-thread dialog with a ready-made progress window (template 10000, "Progress"): a text line above a
// progress bar and Cancel. Working() reports through SetPos and SetText, or hands progress and text to an engine.
#pragma once
#include <platcore/CStatic.h>

#include "interaction/dialogs/AThreadDialog.h"
#include "windows/AProgressCtrl.h"

class AThreadPrcDlg : public AThreadDialog {
  DECLARE_DYNAMIC(AThreadPrcDlg)
public:
  enum { IDD = 10000, IDC_PROGRESS = 1000, IDC_TEXT = 1001 };
  explicit AThreadPrcDlg(CWnd* parent = nullptr);

  AProgressCtrl progress;  // control 1000
  CString title;           // the caption when not empty; else the template's "Progress"
  CStatic text;            // control 1001
  int32_t lastPos = -1;    // the last percentage sent to the bar

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Moves the bar to percent, sending only a change; callable from the worker.
  void SetPos(int percent);
  // The text line; callable from the worker.
  void SetText(const CString& s);
};
