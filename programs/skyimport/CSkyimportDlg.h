// The main dialog of skyimport: an input FITS image and an output EXM map, each in a path box with its browse
// button, a message box, a progress bar, and the conversion on a worker thread.
#pragma once
#include <atomic>
#include <string>

#include <platcore/CString.h>
#include <platgui/CDialog.h>

#include "CEditFile.h"
#include "SkyimportConvert.h"

class CWinThread;

class CSkyimportDlg : public CDialog, public SkyimportReport {
public:
  explicit CSkyimportDlg(CWnd* parent = nullptr);
  ~CSkyimportDlg() override;

  CString m_inPath, m_outPath;

  // SkyimportReport, called by the conversion on the worker thread.
  void AppendMessage(const std::string& text) override;
  void SystemBox(const std::string& text) override;
  void SetProgress(int percent) override;

  void Convert();
  static UINT convertWorker(LPVOID dialog);
  bool busy() const { return busy_.load(); }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  void OnCancel() override;
  afx_msg void OnConvert();
  DECLARE_MESSAGE_MAP()

private:
  void waitForWorker();

  CEditFile input_, output_;
  std::string messages_;
  CWinThread* worker_ = nullptr;
  std::atomic<bool> busy_{false};
  HICON icon_ = nullptr;
};
