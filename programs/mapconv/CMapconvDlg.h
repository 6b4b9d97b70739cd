// The main dialog of mapconv: the parts and header of one input, the conversion chosen for it, the output path,
// and a conversion on a worker thread with its progress and message log.
#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include <platgui/CDialog.h>
#include <platgui/CFont.h>
#include <platgui/CListBox.h>

#include "MapconvConvert.h"

class CWinThread;

class CMapconvDlg : public CDialog, public MapconvReport {
public:
  explicit CMapconvDlg(CWnd* parent = nullptr);
  ~CMapconvDlg() override;

  // Menu commands and their helpers; each opening or closing is ignored while a conversion runs.
  bool OpenInput();
  void CloseInput();
  void ShowHeader(int index);
  void DetectMode();

  // MapconvReport, called by the conversions on the worker thread.
  void ShowMessage(const std::string& text) override;
  void AppendLog(const std::string& text) override;
  void ClearLog() override;
  void SetProgress(int percent) override;
  bool Cancelled() override { return cancel_.load(); }

  static UINT conversionWorker(LPVOID dialog);
  void RunConversion();
  void ConvertExmToFits();
  void ConvertFitsToExm();
  void ConvertToAipsUv();

  int mode() const { return mode_; }
  std::string logText() {
    std::lock_guard<std::mutex> g(logLock_);
    return log_;
  }
  bool busy() const { return busy_.load(); }

protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;  // Done, "Cansel" and Exit
  void OnOK() override {}    // Enter starts nothing by itself

  afx_msg void OnOpenInput();
  afx_msg void OnCloseInput();
  afx_msg void OnSelectPart();
  afx_msg void OnConvert();
  afx_msg void OnBrowse();
  afx_msg LRESULT OnWorkerEnded(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

private:
  std::string outputPath() const;
  void setConvertMode(bool on);
  // Joins the thread of the last conversion and lets it go; the next Convert starts a new one.
  void waitForWorker();
  void showLog(const std::string& all);

  std::string input_;
  int mode_ = mapconv::kNoInput;
  std::mutex logLock_;
  std::string log_;
  std::string header_;
  std::atomic<bool> busy_{false}, cancel_{false};
  CWinThread* worker_ = nullptr;
  std::string output_;  // the output path as the conversion read it
  CFont font_;
  HICON icon_ = nullptr;
  CListBox parts_;
  static int lastSelection_;
};
