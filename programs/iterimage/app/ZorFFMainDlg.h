// The main dialog of iterimage: the run's parameter file, the commands and stages of the self-calibration
// loop, the block picture, the information lines and bars that the stages report to, and the stop countdown.
// The stages run on a worker thread through the run driver it derives from.
#pragma once
#include <functional>

#include <platcore/CMutex.h>
#include <platcore/CString.h>
#include <platcore/CWinThread.h>
#include <platgui/CDialog.h>
#include <windows/AInfoTextWnd.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>

#include "project/ZorFFProject.h"
#include "run/ZorFFRun.h"
#include "views/ZorFFPicWnd.h"
#include "views/ZorFFTreeWorkFrm.h"

class ZorFFMainDlg : public CDialog, public ZorFFRun {
public:
  // A call run on the dialog's thread (lParam: a std::function<void()>*).
  static constexpr UINT kGuiCall = WM_USER + 310;
  // The named mutex of the map files, shared by every copy of the program; waits on it are bounded.
  static constexpr const char* kMapMutexName = "iterimage-maps";
  static constexpr DWORD kMapWaitMs = 30000;

  explicit ZorFFMainDlg(CWnd* parent = nullptr);
  ~ZorFFMainDlg() override;

  // Opens a parameter file: its project, the tree, the caption, the marks, the counter; nothing changes when
  // it does not open.
  int OpenParFile(const CString& path);
  // The enable rules of the run controls from the parameter file's counter and backups.
  void UpdateControls();
  // Starts a worker for the mode; 0 when one runs.
  int StartProcess(int mode);
  int IsRunning() const { return m_running; }
  // Locks the map files for a step; 0 (status "Map files are busy") after the bounded wait.
  int LockMaps() override;
  void UnlockMaps() override { m_mapMutex.Unlock(); }
  void AddConvergence(const CString& line) override;
  void ClearConvergence() override;
  // Makes the parameter file of a new project (its base path and ".sfp") and makes it the dialog's, then starts
  // the run that makes its initial files. 0 when the file was not made: the dialog keeps its project.
  int MakeNewProject(ZorFFProject& project);

  // The profile: the comparison and classic flags and the parameter file.
  void ReadProfile();
  void WriteProfile();

  CString m_profilePath;
  CString m_parPath;  // the dialog's parameter file ("" when none)
  ZorFFProject m_project;
  int m_runUpTo = 1;
  int m_mode = -1;
  int m_compare = 1;
  int m_classic = 0;
  int m_countdown = -1;
  ZorFFPicWnd m_picture;
  ZorFFTreeWorkFrm m_tree;
  DWORD m_mapWaitMs = kMapWaitMs;

  BOOL DestroyWindow() override;
  void MarkBlocks(std::initializer_list<std::pair<int, int>> marks) override;
  // The text of an information, status or stage line.
  CString LineText(int line) const { return m_lines[line].GetTextStr(); }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // Driver hooks.
  int TakeValues(int& runUpTo, int& classic) override;
  int PostponedStop() override;
  void ShowCounter(const ZorFFIterCounter& c) override;
  void SetLine(int line, const CString& text) override;
  void StageRange(int items) override;
  void StagePos(int visited) override;
  CWnd* StatusWindow() override { return &m_lines[kStatus]; }
  CProgressCtrl* PassBar() override { return &m_passBar; }
  void RefreshSelection() override;
  int CompareFlag() override { return m_compare; }
  void ClearAllMarks() override;

  // A parameter or view command of the menu (and of a double-click on a block).
  virtual void ParameterCommand(UINT id);
  // The new-parameters dialog over a copy of the dialog's project; IDOK when a new project was chosen.
  virtual int NewParameters(ZorFFProject& project);
  // "Create GAIN file...": the ratio of the initial work file to the corrected file in a chosen ZID file.
  void CreateGainFile();
  // "Time table...": the times list of the open parameter file in the "Times" dialog.
  void ShowTimeTable(ZorFFParFile& file);
  // "Invert parameters...": the make-map records of the selected sources, set up for the input file, edited in
  // one sheet and written back after OK.
  void InvertParameters(ZorFFParFile& file);
  // Runs fn on the dialog's thread (at once when called there).
  void OnGui(const std::function<void()>& fn) override;
  void RebuildTree();
  void EndOfRun();
  void RestartProject();

  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnExit();
  afx_msg void OnRestart();
  afx_msg void OnInitialize();
  afx_msg void OnRunProcess();
  afx_msg void OnBackOne();
  afx_msg void OnBreak();
  afx_msg void OnGainStep();
  afx_msg void OnClassic();
  afx_msg void OnUndoc();
  afx_msg void OnAbout();
  afx_msg void OnWeb();
  afx_msg void OnInvertPar();
  afx_msg void OnCleanPar();
  afx_msg void OnInitModelPar();
  afx_msg void OnSelfCalPar();
  afx_msg void OnGainFile();
  afx_msg void OnClosure();
  afx_msg void OnDrawCoeff();
  afx_msg void OnDrawVsTime();
  afx_msg void OnTimeTable();
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  afx_msg LRESULT OnRunEnd(WPARAM, LPARAM);
  afx_msg LRESULT OnBlockClick(WPARAM, LPARAM);
  afx_msg LRESULT OnGuiCall(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  static UINT ProcessThread(LPVOID param);

  int m_running = 0;
  int m_gainFileStop = 0;  // "Create GAIN file...": down when the command starts, raised by "Break"
  int m_restartPending = 0;  // Yes to the countdown question: restart once the worker has ended
  CWinThread* m_worker = nullptr;
  CMutex m_mapMutex;
  AStatic m_lights[3];  // 1045, 1044, 1043
  AInfoTextWnd m_lines[6];
  AProgressCtrl m_stageBar, m_passBar;
  HICON m_hIcon = nullptr;
};
