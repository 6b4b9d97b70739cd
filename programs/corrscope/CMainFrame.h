// corrscope's main frame: the opened ZID files with the current file and source, the tool bars with the file,
// source and visibility-kind combos, the status bar, the region bar and the "Workspace" bar with the
// Stokes products, IFs and baselines of the current source.
#pragma once
#include <frames/AMDIChildFrame.h>
#include <frames/AMDIFrameWnd.h>
#include <frames/AStatusBar.h>
#include <frames/AToolBar.h>
#include <platgui/CCJMDIFrameWnd.h>
#include <windows/AComboBox.h>

#include <functional>

#include "frmap/CorrscopeFRMap.h"
#include "workspace/CorrscopeViewWorkFrame.h"
#include "workspace/CorrscopeWorkspace.h"

class ABAxis;
class CorrscopeReadDlg;

class CMainFrame : public AMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  int OpenZidFile(const CString& path);
  void SelectSource(int index);
  void LoadWorkspace(const CString& prefix);
  // The file the program was started with, opened by LoadWorkspace in place of the profile's current file.
  CString startFile;
  void SaveWorkspace(const CString& prefix);
  void CheckCurrentFileChanged();
  void AddFirstWnd() override;
  void DeleteLastWnd() override;
  // The delay and fringe-rate dialog in its loop; the number of map children it opened.
  int RunDelayFR();
  int OpenMapChild(const CString& path, int xType, int yType, int mapType, const CString& title);
  ABaseLineItem SearchedBaseline();
  // The IF marks of the workspace for the analysis commands; 0 when none is marked.
  int MarkedIFs(ABitArray& IFs);
  // Correlation result of kind 0..10 on the current baseline; 1 when a result child opened.
  int RunResult(int kind);
  int OpenResultChild(const CString& path, int kind, const CString& title);
  // The spectrum view's dialog and graph until the dialog is cancelled; the number of graphs shown.
  int RunFreqView();
  // The RR/LL view's dialog and graph likewise.
  int RunRRLL();
  // The cross spectrum (0) or correlation (1) view of the current baseline; 1 when it was shown.
  int RunCorrSpec(int funcType);
  // Weak-pulse dropping on the one marked IF; 1 when the weights were written.
  int RunDropWeak();
  int ResultChannel() const { return resultChannel_; }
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
  CorrscopeViewWorkFrame& WorkFrame() { return m_wndWorkFrame; }
  ZorWVBLTbl& BaselineTable() { return m_wndWorkFrame.BaselineTable(); }
  CorrscopeVIFsTbl& IFTable() { return m_wndWorkFrame.IFTable(); }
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
  afx_msg void OnShowBand() { RunFreqView(); }
  afx_msg void OnRRLL() { RunRRLL(); }
  afx_msg void OnCrossSpectrum() { RunCorrSpec(0); }
  afx_msg void OnCorrelation() { RunCorrSpec(1); }
  afx_msg void OnDropWeak() { RunDropWeak(); }
  afx_msg BOOL OnResultCommand(UINT id);
  afx_msg void OnUpdateLaterCommand(CCmdUI* ui);
  afx_msg void OnViewWorkspace();
  afx_msg void OnUpdateViewWorkspace(CCmdUI* ui);
  afx_msg void OnUpdateWindowsCommand(CCmdUI* ui);
  DECLARE_MESSAGE_MAP()

private:
  // The current file's current source; null without one.
  const AUVXSourceItem* CurrentSourceItem() const;
  // A view's parameter dialog on the current source, and its graph after each accepted read until the dialog is
  // cancelled; the number of graphs shown.
  int RunReadView(CorrscopeReadDlg& dlg, const std::function<void(const CString& source)>& showGraph);
  int CreateBars();
  int CreateBarCombo(AToolBar& bar, AComboBox& combo, int index, UINT id, int width);
  void FillFileCombo();
  void FillTables();

  corrscope::CorrscopeWorkspace work_;
  AStatusBar m_wndStatusBar;
  // The frame's bars take the command-UI pass, unlike the library's bars: a button without a command is greyed.
  class CommandBar : public AToolBar {
  public:
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override {
      CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
    }
  };
  CommandBar m_wndMainBar, m_wndWorkBar;
  AComboBox m_cbFile, m_cbSource, m_cbVisKind;
  CCJControlBar m_wndWorkspace;
  CorrscopeViewWorkFrame m_wndWorkFrame;
  bool asking_ = false;
  corrscope::FRMapParams frParams_;  // the map-search block handed to the dialog
  int resultChannel_ = 0;            // the channel of the one-channel results, kept while the program runs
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
