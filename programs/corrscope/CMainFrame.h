// corrscope's main frame: the opened ZID files with the current file and source, the tool bars with the file,
// source and visibility-kind combos, the status bar, the region bar and the "Workspace" bar with the
// baselines of the current source.
#pragma once
#include <frames/AMDIChildFrame.h>
#include <frames/AMDIFrameWnd.h>
#include <frames/AStatusBar.h>
#include <frames/AToolBar.h>
#include <interaction/tables/ABLTable.h>
#include <platgui/CCJMDIFrameWnd.h>
#include <windows/AComboBox.h>

#include "frmap/CorrscopeFRMap.h"
#include "workspace/CorrscopeWorkspace.h"

class ABAxis;
class AUVXAntenns;

// The baseline table: each row "a1-a2 (name1-name2)".
class ZorWVBLTbl : public ABLTable {
public:
  void SetAntennas(const AUVXAntenns* antennas) { antennas_ = antennas; }
  CString RowText(int row) const;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

private:
  const AUVXAntenns* antennas_ = nullptr;
};

class CMainFrame : public AMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  int OpenZidFile(const CString& path);
  void SelectSource(int index);
  void LoadWorkspace(const CString& prefix);
  void SaveWorkspace(const CString& prefix);
  void CheckCurrentFileChanged();
  void AddFirstWnd() override;
  void DeleteLastWnd() override;
  // The delay and fringe-rate dialog in its loop; the number of map children it opened.
  int RunDelayFR();
  int OpenMapChild(const CString& path, int xType, int yType, int mapType, const CString& title);
  ABaseLineItem SearchedBaseline();
  // Child windows the map windows ask for; 1 when made. The projection takes over the axis.
  int OpenCrossSectionWindow(const CString& file, const CString& xName, const CString& yName, const CString& suffix,
                             const CString& header, int kind);
  int OpenProjectionWindow(ABAxis* axis, const CString& suffix);

  corrscope::CorrscopeWorkspace& Workspace() { return work_; }
  AComboBox& FileCombo() { return m_cbFile; }
  AComboBox& SourceCombo() { return m_cbSource; }
  AComboBox& VisKindCombo() { return m_cbVisKind; }
  AToolBar& MainBar() { return m_wndMainBar; }
  AToolBar& WorkBar() { return m_wndWorkBar; }
  AStatusBar& StatusBar() { return m_wndStatusBar; }
  ZorWVBLTbl& BaselineTable() { return m_wndBL; }
  // The INI file of the profile.
  static CString ProfilePath();

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnClose();
  afx_msg void OnActivateApp(BOOL active, DWORD threadId);
  afx_msg void OnFileOpen();
  afx_msg void OnReread();
  afx_msg void OnZidInfo();
  afx_msg void OnSelChangeFile();
  afx_msg void OnSelChangeSource();
  afx_msg void OnPrintWindows();
  afx_msg void OnIntersect();
  afx_msg void OnNewChild();
  afx_msg void OnAppAbout();
  afx_msg void OnResultsDrop();
  afx_msg void OnDelayRate();
  afx_msg BOOL OnLaterCommand(UINT id);
  afx_msg void OnUpdateLaterCommand(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

private:
  int CreateBars();
  int CreateBarCombo(AToolBar& bar, AComboBox& combo, int index, UINT id, int width);
  void FillFileCombo();
  void FillTables();

  corrscope::CorrscopeWorkspace work_;
  AStatusBar m_wndStatusBar;
  AToolBar m_wndMainBar, m_wndWorkBar;
  AComboBox m_cbFile, m_cbSource, m_cbVisKind;
  CCJControlBar m_wndWorkspace;
  ZorWVBLTbl m_wndBL;
  bool asking_ = false;
  corrscope::FRMapParams frParams_;  // the map-search block handed to the dialog
};

// A plain child frame (Ctrl+N) with a view that paints nothing.
class CChildView : public CWnd {
public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
public:
  CChildView view;
protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnFileClose();
  DECLARE_MESSAGE_MAP()
};
