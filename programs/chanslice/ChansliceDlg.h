// chanslice's windows: the IF table (use mark and start channel per IF), the main dialog and the About box.
#pragma once
#include <interaction/tables/AMarkTable.h>
#include <platgui/CDialog.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

#include "ChansliceCut.h"

class ChansliceTbl : public AMarkTable {
public:
  void SetParameters(AArray<ChansliceItem>* items);
  int IsUsed(int row) const;  // 1-based

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  CString strCell(int row, int col) override;
  int setCellStr(int row, int col, const CString& text) override;
  int isEnableAutoEdit(int row, int col) override;
  void changeCell(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

  AArray<ChansliceItem>* m_items = nullptr;
};

class CAboutDlg : public CDialog {
public:
  explicit CAboutDlg(CWnd* parent = nullptr);

protected:
  BOOL OnInitDialog() override;
};

class CChansliceDlg : public CDialog {
public:
  explicit CChansliceDlg(const CString& input = CString(), CWnd* parent = nullptr);

  CString m_input, m_output;
  AArray<ChansliceItem> m_items;
  ChansliceTbl m_table;
  AProgressCtrl m_progress;
  AStatic m_inputText, m_maxText;
  int m_channels = 0;
  CString m_lastMessage;  // of the last run, empty when it succeeded or was stopped
  int32_t m_stop = 0;     // raised by "Break" (the Cancel button during a run) or the close box
  int32_t m_running = 0;  // 1 while a run's worker works
  HICON m_hIcon = nullptr;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // During a run: "Break", the run stops and the dialog stays; else the dialog closes.
  void OnCancel() override;
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnInfo();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
