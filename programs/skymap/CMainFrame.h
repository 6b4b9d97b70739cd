// skymap's main frame: the hub of the imager. It holds the work folder, the current ZID file, source and frequency
// selector with the lists of folders and files used before, creates the tool bars, the status bar with its
// progress bar and the "Workspace" bar, routes the menu and bar commands, opens the child windows and takes the
// hand-offs of other programs.
#pragma once
#include <memory>

#include <axes/AAxisColorOP.h>
#include <axes/AAxisLevelOP.h>
#include <foundation/AArray.h>
#include <vector>
#include <frames/AMDIChildFrame.h>
#include <frames/AMDIFrameWnd.h>
#include "make/AIMMPar.h"
#include <frames/AStatusBar.h>
#include <frames/AToolBar.h>
#include <platgui/CCJMDIFrameWnd.h>
#include <platgui/CEdit.h>
#include <platgui/CTreeCtrl.h>
#include <windows/AComboBox.h>
#include <windows/AProgressCtrl.h>
#include <windows/AStatic.h>
#include <zid/AUVXSources.h>

#include "workspace/AIVisParam.h"
#include "workspace/AIWorkArray.h"
#include "workspace/AMapsTreeCtl.h"
#include "maps/AIMapWnd.h"

class ABAxis;
class ABFile;
class ABWindow;
struct AIFqTimeParam;
struct AIPolMapPar;

// The child frame of every imager window.
class AChildFrame : public AMDIChildFrame {
  DECLARE_DYNCREATE(AChildFrame)
public:
  AChildFrame() = default;
};

// The place of s in list; -1 when it is not there.
inline int indexOf(const std::vector<CString>& list, const CString& s) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == s) return (int)i;
  return -1;
}

class CMainFrame : public AMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  static constexpr const char* kWindowClass = "QelImageFrameWnd";
  static constexpr const char* kSection = "QELIMAGE";

  // ---- current selections
  int SelectWorkFolder(const CString& folder);
  int SelectZIDFile(const CString& path);
  void SelectSource(int index);
  int FillFreqSelectors(int sourceNumber);
  // The work folder with a trailing "/", or empty when none is set.
  CString WorkFolderPrefix() const;
  // Reads the work folder into the map workspace and rebuilds the tree.
  virtual void RefreshWorkspace();

  const CString& CurrentZID() const { return m_strZIDFile; }
  const CString& CurrentWorkFolder() const { return m_strWorkFolder; }
  const CString& FitsFolder() const { return m_strFitsFolder; }
  int CurrentSourceIndex() const { return m_nSource; }
  int CurrentFreqSelIndex() const { return m_nFreqSel; }
  // The current source's number and the current selector's FQ ID; -1 when none.
  int CurrentSourceID() const;
  int CurrentFreqSelID() const;
  const AUVXSources* Sources() const { return m_pSources.get(); }
  const AArray<int>* FreqSels() const { return m_pFreqSels.get(); }
  std::vector<CString>& WorkFolders() { return m_arrDirs; }
  std::vector<CString>& ZIDFiles() { return m_arrZIDs; }
  // The combos shown newest first, from the lists.
  void FillDirCombo();
  void FillZIDCombo();

  // ---- windows
  // Puts the window into a new child frame titled so; the frame owns it from then on. 0 when it fails.
  AChildFrame* OpenChildWindow(ABWindow* wnd, const CString& title);
  void AddFirstWnd() override;
  void DeleteLastWnd() override;

  // ---- bars
  int ToggleBar(UINT id);
  // Check mark of a bar's toggle command: FALSE when no bar has the id.
  BOOL UpdateBarCheck(CCmdUI* ui);
  void SetMapButtons(int code);

  // ---- map windows
  // The file selected in the workspace tree with its project's number; null for none, a project or a group.
  const AIFileItem* SelectedFile(int* number = nullptr) const;
  // "[N] " + the selected file's kind title + " - " + own; "External [title] - " + own in a group of other maps.
  CString MapWindowTitle(const CString& own) const;
  // The levels box as a number of contour levels 1 to 32, else -1 (with report: the message, the box selected).
  int GetContourCount(BOOL report);
  // 1 when the selected project or group has its beam and dirty maps (kinds 3 and 4) in the work folder.
  int CleanAvailable() const;
  int OpenColorMap();
  int OpenContourMap();
  int OpenColorContourMap();
  AIColLevParam& ColLevParam() { return m_ColLevParam; }
  // A cross-section window on the file written by a map window ("CrossSecton, " + the map's frame title);
  // degree -1 without a fit.
  AChildFrame* OpenCrossSection(const CString& path, const CString& title, const CString& xName,
                                const CString& yName, const CString& description, int degree);
  // A projection window taking the axis: framekit's for real maps ("Projection, " + title), skymap's for complex.
  AChildFrame* OpenProjection(ABAxis* axis, const CString& title);
  AChildFrame* OpenComplexProjection(ABAxis* axis, const CString& title);

  // ---- program starts and conversions
  // Starts the program beside skymap; a failure to start shows its message.
  void StartSuiteProgram(const char* program, const std::vector<CString>& args, int show = 5);
  // The start-failure message of a program that could not be started, or empty.
  static CString StartFailureText(const CString& resolvedProgram);
  // The UV-FITS import into ZID; on success the FITS folder becomes the input's folder. The import's result.
  int ImportUVFits(const CString& path);

  // ---- hand-offs
  LRESULT OnZIDImported(WPARAM wParam, LPARAM lParam);

  // ---- parts the other windows use
  AAxisLevelOP& LevelOP() { return m_LevelOP; }
  AAxisColorOP& ColorOP() { return m_ColorOP; }
  int ColorType() const { return m_nColorType; }
  int LevelType() const { return m_nLevelType; }
  AMapsTreeCtl& Tree() { return m_wndTree; }
  AIWorkArray& Workspace() { return m_Work; }
  AStatusBar& StatusBar() { return m_wndStatusBar; }
  AProgressCtrl& Progress() { return m_wndProgress; }
  AToolBar& ZIDBar() { return m_wndZIDBar; }
  AToolBar& DirBar() { return m_wndDirBar; }
  AToolBar& MapBar() { return m_wndMapBar; }
  AToolBar& UVBar() { return m_wndUVBar; }
  AToolBar& PaletteBar() { return m_wndPaletteBar; }
  CCJControlBar& WorkspaceBar() { return m_wndWorkspace; }
  AComboBox& ZIDCombo() { return m_cbZID; }
  AComboBox& SourceCombo() { return m_cbSource; }
  AComboBox& FreqSelCombo() { return m_cbFreqSel; }
  AComboBox& DirCombo() { return m_cbDir; }
  AComboBox& VisPartCombo() { return m_cbVisPart; }
  AComboBox& GraphTypeCombo() { return m_cbGraphType; }
  CEdit& LevelsEdit() { return m_edLevels; }
  CEdit& AngleEdit() { return m_edAngle; }

  // ---- CLEAN
  // The number of the selected item's project; -1 without a selection or for the external maps.
  int SelectedProjectNumber() const;
  // CLEAN (or multi-scale CLEAN) of the selected project's dirty map with its beam map; 1 when kinds 5 to 8
  // were written.
  int RunClean(bool multiScale);

  // ---- make
  // The current make-map parameters: cleared with a new ZID file or source, updated by every make.
  AIMMPar& MMPar() { return m_MMPar; }
  // The sheet over the ZID file's current source and selector with the parameters, then the run and the
  // project; false when nothing was run (no file, no sources, no folder, or the sheet cancelled).
  virtual bool MakeProject(const CString& zidPath, const CString& folder, AIMMPar& par, int slot);
  // The project number of a sheet's slot: 0, the next free one, or the selected project's.
  int ProjectNumberForSlot(int slot);
  // The run's maps (scratch names, emptied as they are moved in) and a new project file become project
  // `number`; 0 with the message when the project file cannot be written (nothing moved then).
  int CommitProject(const CString& folder, const CString& zidPath, const AIMMPar& par, int number,
                    std::vector<CString>& maps);
  // "Open make with this parameters...": the sheet on a project file's ZID path and parameters, into the
  // selected project; 0 when the file cannot be read (with a message) or nothing was run.
  int OpenMakeWithParameters(const CString& projectFile);
  // Closes every child window whose title begins with "[number]", last found first.
  void CloseProjectWindows(int number);
  // The folder with a trailing "/"; empty stays empty.
  static CString FolderPrefix(const CString& folder);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Without a stored placement: nine tenths of the screen's work area, centred on it.
  void PlaceFirstTime();

  // The settings profile: read once at the end of the frame's creation, written when it closes.
  virtual void LoadSettings();
  virtual void SaveSettings();
  // The side file "qelimage.bin" beside the profile (in the user's configuration folder when that one is).
  static CString SettingsSideFile(bool forWriting);
  // Writes the version mark and the records through a scratch file that replaces the old one when complete.
  int WriteSideFile();
  // 1 when the file opened, carried the mark and its records were read.
  int ReadSideFile();
  // The values the profile stores for the angle box (hundredths of a degree, rounded half away from zero, 0
  // when the box holds no number) and for the levels box (1 to 32, else 8).
  int StoredAngle() const;
  int StoredLevelCount() const;

  AIVisParam& VisParam() { return m_VisParam; }
  // The frequency-time and polarisation map choices (CMainFrameAnalysis.cpp).
  static AIFqTimeParam& FqTimeParam();
  static AIPolMapPar& PolMapParam();

  // ---- visibility views (CMainFrameVis.cpp)
  // 1 when a source is loaded and the ZID file opens; the visibility parameters are then refreshed.
  int VisDataReady();
  // The angle box as a number, or -1e38 (with report, after the message).
  double GetAngle(int report);
  CString VisWindowTitle(int type, int part, double rotation);
  // A UVW-time window (type 0 to 5) or a UV-plane window (type 6, part 4 the coverage alone); null when none.
  AChildFrame* OpenVisWindow(int type, int part, double rotation);
  // Reads, deletes and shows hand-off file n (0 to 9) of the hand-off folder; 0 when n is out of range or the file
  // does not open.
  int OnMfsHandOff(long long n);
  // The folder of the hand-off files: the program folder unless another one was set (ends with "/").
  CString HandOffFolder() const;
  void SetHandOffFolder(const CString& folder) { m_strHandOffFolder = folder; }
  LRESULT OnMfsHandOffMsg(WPARAM wParam, LPARAM lParam);

protected:
  // The bar creators: 1 when the bar and its controls exist.
  int CreateStatusBar();
  int CreateZIDBar();
  int CreateDirBar();
  int CreateMapBar();
  int CreateUVBar();
  int CreatePaletteBar();
  int CreateWorkspaceBar();
  // Common part of the tool bars: the resource, the sizes and the look.
  int CreateToolBar(AToolBar& bar, UINT resource, UINT id, CSize image, const char* title);
  // Turns button index into a separator of the width and lays the control over it.
  CRect HostRect(AToolBar& bar, int index, UINT id, int width);
  int CreateBarCombo(AToolBar& bar, AComboBox& combo, int index, UINT id, int width);
  void CenterInBar(AToolBar& bar, CWnd& control);
  // Width unit of the hosted controls and the buttons' side, from the default GUI font.
  static int FontUnit();
  static int ButtonUnit();

  // The records of the side file after its mark.
  virtual int StoreSideRecords(ABFile& f) const;
  virtual int LoadSideRecords(ABFile& f);
  // The colour-map and contour-map buttons show the colour and level types.
  void SetColorTypeImage();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnFileOpen();
  afx_msg void OnBrowseDir();
  afx_msg void OnZIDInfo();
  afx_msg void OnEditZIDList();
  afx_msg void OnEditDirList();
  afx_msg void OnSelChangeZID();
  afx_msg void OnSelChangeSource();
  afx_msg void OnSelChangeFreqSel();
  afx_msg void OnSelChangeDir();
  afx_msg void OnSelChangeGraphType();
  afx_msg void OnMake();
  afx_msg void OnClean();
  afx_msg void OnMultiScaleClean();
  // the map commands
  afx_msg void OnColorMap();
  afx_msg void OnContourMap();
  afx_msg void OnColorContourMap();
  afx_msg BOOL OnColorPart(UINT id);
  afx_msg BOOL OnContourPart(UINT id);
  afx_msg BOOL OnColorType(UINT id);
  afx_msg BOOL OnLevelType(UINT id);
  afx_msg void OnMapBarDropDown(NMHDR* hdr, LRESULT* result);
  afx_msg void OnSelectPalette();
  afx_msg void OnColorFunction();
  afx_msg void OnContourFunction();
  afx_msg void OnIntersect();
  afx_msg void OnPrintWindows();
  afx_msg void OnUpdateCleanCommands(CCmdUI* ui);
  afx_msg void OnDrawGraphic();
  afx_msg void OnUVPlaneED();
  afx_msg void OnVisParameters();
  afx_msg BOOL OnToggleBar(UINT id);
  afx_msg void OnUpdateToggleBar(CCmdUI* ui);
  afx_msg void OnToolbars();
  afx_msg void OnRefreshWorkspace();
  afx_msg void OnFreqAveraging();
  afx_msg void OnTimeAveraging();
  afx_msg void OnBandCut();
  afx_msg void OnConvertTextExm();
  afx_msg void OnConvertUvfZid();
  afx_msg void OnConvertFitsExm();
  afx_msg BOOL OnStartProgram(UINT id);
  afx_msg void OnAppAbout();
  // CMainFrameAnalysis.cpp
  afx_msg void OnMME();
  afx_msg void OnFqTimeMap();
  afx_msg void OnPolMap();
  DECLARE_MESSAGE_MAP()

  AChildFrame* OpenMapWindow(AIColorMapWnd* w);
  AChildFrame* OpenMapWindow(AICColorMapWnd* w);
  // A menu below the map bar's item at its left edge, one pixel under it.
  void PopupBelow(UINT menuId, int buttonIndex, UINT flags, CWnd* owner);

  // Asks for a ZID file as the tools' dialogs do; empty when cancelled.
  CString ChooseZIDFile();
  // The initial name of the FITS dialogs, from the FITS folder.
  CString FitsInitialName() const;

  CCoolMenuManager m_menuManager;
  AIWorkArray m_Work;
  AMapsTreeCtl m_wndTree;
  AAxisLevelOP m_LevelOP;
  AAxisColorOP m_ColorOP;
  AProgressCtrl m_wndProgress;
  AStatusBar m_wndStatusBar;
  AToolBar m_wndPaletteBar, m_wndUVBar, m_wndMapBar, m_wndZIDBar, m_wndDirBar;
  AComboBox m_cbVisPart, m_cbGraphType;
  CEdit m_edAngle, m_edLevels;
  AStatic m_stVs;
  AComboBox m_cbZID, m_cbSource, m_cbFreqSel, m_cbDir;
  CCJControlBar m_wndWorkspace;
  AIMMPar m_MMPar;
  AIColLevParam m_ColLevParam;

  std::vector<CString> m_arrDirs;  // oldest first
  std::vector<CString> m_arrZIDs;
  CString m_strZIDFile, m_strWorkFolder, m_strFitsFolder;
  int m_nSource = -1;
  std::unique_ptr<AUVXSources> m_pSources;
  std::unique_ptr<AArray<int>> m_pFreqSels;
  int m_nFreqSel = 0;
  AIVisParam m_VisParam;
  CString m_strHandOffFolder;
  int m_nColorType = 1;
  int m_nLevelType = 0;
  int m_nColorMapImage = 0, m_nContourMapImage = 0;  // the buttons' own images
  static constexpr int kGreyMapImage = 8, kColourLevelsImage = 9;
  int m_nComboHeight = 0;  // of the first combo measured, to centre the other controls
};

CMainFrame* GetMainFrame();
