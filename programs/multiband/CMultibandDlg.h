// The main dialog of multiband (template 102): the ZID files with their selected frequency setups, the
// imaging and CLEAN parameters, and the run: spectral beams and dirty maps on the dialog's thread, then
// the CLEAN of spectral terms behind its own dialog, the restored maps and the spectral-index map. The
// settings live in "MULTIBAND.ini" (the application's profile) and "MULTIBAND.bin" beside the program.
#pragma once
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <imaging/ABMakeParameters.h>
#include <platcore/CString.h>
#include <platgui/CComboBox.h>
#include <platgui/CDialog.h>
#include <platgui/CListBox.h>
#include <windows/AProgressCtrl.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFqTbl.h>

#include "AFqIDTable.h"

class ATrackerArrayInAxis;
class MultibandMakeWork;
class MultibandRun;

class CMultibandDlg : public CDialog {
public:
  explicit CMultibandDlg(CWnd* parent = nullptr);
  ~CMultibandDlg() override;

  // Selects a listed path (1) or adds the file.
  int FindOrAddFile(const CString& path);
  // 1 when the file was added; a file that does not open is passed over silently.
  int AddZIDFile(const CString& path);
  // The frequency range, the count of selected (setup, IF) pairs and the u and v extents from the marks.
  void UpdateRanges();
  // The CLEAN of the run's maps behind its dialog, then the restored maps; 0 when nothing was written.
  int RunClean(MultibandRun& run, MultibandMakeWork& work);

  // The spectra of the run's restored maps over areas drawn on term 0: as a graph (1) or a table (0). 1 when
  // the result was shown.
  int AnalyseResults(int graph);

  void LoadSettings();
  void SaveSettings();
  // "MULTIBAND.bin": the selections, then the make parameters.
  CString BinPath() const { return programFolder + "MULTIBAND.bin"; }

  AObjArray<CString> paths;
  AObjArray<AUVXFqTbl> tables;
  AObjArray<ABitArray> selections;
  AObjArray<AStokesMix> mixes;
  AArray<int> sources;
  ABMakeParameters params;
  CString workFolder;
  CString prefix = "MFS";
  int iterations = 2000;
  double threshold = 0.01;
  double minIndex = -3.0, maxIndex = 3.0;
  int order = 2;
  double gain = 0.1;
  double refFreq = 0;  // MHz
  int nonNegative = 0;
  int variableGain = 0;
  double lowestFreq = 1e38, highestFreq = -1e38;
  int freqCount = 0;
  double uExtent = -1e38, vExtent = -1e38;
  int points = 8;
  // The areas of the analysis, kept until the next "Run" (owned).
  ATrackerArrayInAxis* areas = nullptr;
  int invert = 0, xScale = 0, yScale = 0;
  int priority = 1;  // "Low"

  // The folder of "MULTIBAND.bin" and of the imager's hand-off: the program's own.
  CString programFolder;

  CListBox m_list;
  AProgressCtrl m_barRecords, m_barPasses, m_barFiles;
  CComboBox m_priority;
  AFqIDTable m_table;
  HICON m_hIcon = nullptr;
  // The CLEAN dialog of a running CLEAN (tests and "Close" reach it).
  class MultibandCleanDlg* cleanDlg = nullptr;
  // "Close" came during the CLEAN: the dialog ends when the run has written its maps.
  int closeAfterRun = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;  // Close
  void OnOK() override {}    // Enter does not close the dialog
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnReRead();
  afx_msg void OnBrowse();
  afx_msg void OnZIDInfo();
  afx_msg void OnMakePar();
  afx_msg void OnCenter();
  afx_msg void OnUVPlane();
  afx_msg void OnMapAreas();
  afx_msg void OnGraph();
  afx_msg void OnTable();
  afx_msg void OnRun();
  DECLARE_MESSAGE_MAP()

  void EnableFileControls();
  void ShowRanges();
  void Status(const CString& text);
  int SetupParameters();
};
