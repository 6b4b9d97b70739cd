// "Enter history": the output name, free history lines and the choice of the SU and NX tables for the export
// of a ZID file to UV-FITS, and the progress window that writes it.
#pragma once
#include <vector>

#include <platgui/CDialog.h>
#include <platgui/CEdit.h>

#include "export/AUFWrite.h"
#include "export/ExportIds.h"
#include "interaction/dialogs/AThreadPrcDlg.h"

class AUVXFile;

class CExporterDlg : public CDialog {
public:
  enum { IDD = IDD_EXPORTER, IDC_SAVE_SUNX = 1000, IDC_HISTORY = 1016, IDC_OUTPUT = 1017, IDC_BROWSE = 1028 };
  // The longest output path the edit takes.
  static constexpr int kPathChars = 128;

  CExporterDlg();

  CString inputPath;
  CEdit historyEdit;
  CString outputPath;
  HICON icon = nullptr;
  std::vector<CString> history;   // built on "Convert", released after the run
  int lines = 0;
  AUVXFile* zid = nullptr;        // not owned
  int saveSUNX = 0;
  int exportResult = 0;           // the last run: 1 completed, 0 stopped, -1 failed

  // Line 0 the creation line with the local time, line 1 a blank, then the lines of text (none for an
  // empty text).
  static std::vector<CString> HistoryLines(const CString& text);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnBrowse();
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  DECLARE_MESSAGE_MAP()
};

// Writes the UV-FITS file on its worker: the bar follows the records, Cancel stops before the next one.
class AUFWriteDlg : public AThreadPrcDlg {
public:
  explicit AUFWriteDlg(CWnd* parent = nullptr);

  AUVXFile* zid = nullptr;
  CString outputPath;
  const CString* history = nullptr;
  int lines = 0;
  int saveSUNX = 0;
  // What the run gave: 1 completed, 0 stopped, -1 failed with the reason in result.error.
  int outcome = 0;
  AUFWriteResult result;

protected:
  // 1 only for a completed file: the dialog ends with IDOK then, else with IDCANCEL.
  int Working() override;
};
