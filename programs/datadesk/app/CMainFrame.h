// The editor's main window: two tool bars, a menu and a status bar over a view 4 pixels high. It holds the
// editing state every tool works on (the current ZID file, the files edited so far, the current source and
// frequency setup, the two time-editing records), starts the tools and keeps their availability in step with
// the current file.
#pragma once
#include <platgui/CComboBox.h>
#include <platgui/CFrameWnd.h>

#include "AEditorState.h"
#include "frames/AStatusBar.h"
#include "frames/AToolBar.h"
#include "windows/AComboBox.h"

class AProgressCtrl;
class AUVXSources;

// A string of the program's string table.
CString ResString(UINT id);

// A pair of the availability table: whether the command may run, and its id.
struct ACommandState {
  int enabled;
  int id;
};

class CMainFrame : public CFrameWnd, public AEditorState {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  // Makes path the current file; 0 (with a message) when it does not open as ZID, and nothing changes.
  int OpenEditedFile(const CString& path);
  // index >= 0 selects that source; -1 reloads the source table from the current file and selects the first.
  int SelectSource(int index);
  // Rebuilds the setup list and combo for a source number; keep: the current setup id stays when listed.
  int FillFrequencySetups(int sourceNumber, int keep);
  // Enables and disables the commands for the current file.
  void UpdateCommandStates();

  // The Open dialog on a source path; OK makes its output the current file. 1 when a file was opened.
  int RunOpenDialog(const CString& source);
  // Writes the state file (at close and exit).
  int SaveState();

  // The source number and setup id handed to tools; 0 when there is none.
  int CurrentSourceNumber() const;
  int CurrentSetupId() const;
  // A progress bar over pane 3 of the status bar, shrunk by inset pixels (the caller deletes it).
  AProgressCtrl* CreateStatusProgress(int inset, bool xpStyle);
  // The availability the table gives a command: -1 when it is not in the table.
  int CommandState(int id) const;

  AUVXSources* sourceTable = nullptr;  // owned: "SU" of the current file
  AArray<int>* frequencySetups = nullptr;  // owned: setup ids of the current source
  AStatusBar statusBar;
  AToolBar toolsBar;
  AToolBar fileBar;
  AComboBox fileCombo;
  CComboBox sourceCombo;
  CComboBox setupCombo;
  ACommandState availability[12] = {};
  AProgressCtrl* workProgress = nullptr;  // the bar of the running time deletion
  bool fitted = false;

  // The commands whose tools are built; the others stay greyed.
  static bool IsCommandBuilt(int id);

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSizing(UINT side, LPRECT rect);
  afx_msg void OnExitSizeMove();
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  afx_msg void OnDropFiles(HDROP drop);
  afx_msg void OnClose();
  afx_msg LRESULT OnFitsConverted(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFileSelChange();
  afx_msg void OnSourceSelChange();
  afx_msg void OnSetupSelChange();
  afx_msg void OnOpen();
  afx_msg void OnSaveSq();
  afx_msg void OnSaveSqMod();
  afx_msg void OnFreqAverage();
  afx_msg void OnTimeAverage();
  afx_msg void OnMerge();
  afx_msg void OnConvertIdi();
  afx_msg void OnFitsImport();
  afx_msg void OnFitsExport();
  afx_msg void OnExit();
  afx_msg void OnTimeDelete();
  afx_msg void OnWeightFlag();
  afx_msg void OnTimeGraph();
  afx_msg void OnTimeTable();
  afx_msg void OnBaselines();
  afx_msg void OnTelescopes();
  afx_msg void OnDiffPhase();
  afx_msg void OnEditSources();
  afx_msg void OnFreqChannels();
  afx_msg void OnFileInfo();
  afx_msg void OnHelp();
  afx_msg void OnWeb();
  afx_msg void OnSpatialUVPlane();
  afx_msg void OnSpatialRadius();
  afx_msg void OnSpatialUVW();
  DECLARE_MESSAGE_MAP()

  int CreateCombos();
  void FillFromState();
  void FitHeight();
  void StartBesideProgram(const char* name);
  // The common part of both save commands; 0 when nothing is to be done.
  int AskSavePath(CString& path);
  void SaveSqueezed(bool allValues);
};
