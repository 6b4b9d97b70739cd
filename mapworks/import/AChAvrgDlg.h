// "Frequency averaging": channel and IF groups of a ZID file averaged into a copy, and its progress window.
#pragma once
#include <platgui/CDialog.h>

#include "import/ImportDlgItems.h"
#include "import/ImportIds.h"
#include "interaction/dialogs/AThreadDialog.h"
#include "windows/AProgressCtrl.h"
#include "windows/AStatic.h"

// Gathers the choices for averaging a ZID file in one dialog and carries them out behind another.
// AChAvrgDlg keeps the choices in public members that DoDataExchange ties to the controls.
// AAverageProgressDlg takes file names, group sizes and modes through its constructor and does the
// job in Working.
class AChAvrgDlg : public CDialog {
public:
  enum {
    IDD = IDD_CH_AVERAGE, IDC_IFS = 1002, IDC_CHANNELS = 1004, IDC_JUSTIFY = 1006, IDC_MODE = 1007,
    IDC_CH_GROUP = 1008, IDC_OUTPUT = 1009, IDC_IF_GROUP = 1010, IDC_IF_AVERAGE = 1013, IDC_JUSTIFY_LABEL = 1014,
    IDC_CH_AVERAGE = 1018, IDC_BROWSE = 1028, IDC_IFS_LABEL = 1050, IDC_IF_GROUP_LABEL = 1051,
    IDC_CH_LABEL = 1052, IDC_CH_GROUP_LABEL = 1053,
  };
  explicit AChAvrgDlg(const CString& input, CWnd* parent = nullptr);
  // The input's folder, name, "_fav" and extension.
  static CString DefaultOutput(const CString& input);

  CString input, output;
  int channels = 0, ifs = 0;
  // A new dialog starts with both averaging flags off and groups of one.
  int chAverage = 0, chGroup = 1, ifAverage = 0, ifGroup = 1;
  int justify = 0, mode = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnChAverage();
  afx_msg void OnIfAverage();
  afx_msg void OnModeChange();
  afx_msg void OnBrowse();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  void enableCommon();
  AValueBackground values{50, {IDC_CHANNELS, IDC_IFS}};
};

class AAverageProgressDlg : public AThreadDialog {
public:
  // Control numbers count only within their own dialog: 1050 is IDC_TEXT here but IDC_IFS_LABEL in
  // AChAvrgDlg.
  enum { IDD = IDD_AVERAGE_PROGRESS, IDC_PROGRESS = 1011, IDC_TEXT = 1050 };
  AAverageProgressDlg(const CString& input, const CString& output, int chGroup, int ifGroup, int centre, int mode,
                      CWnd* parent = nullptr);

  CString input, output;
  // None of these has a default, so the constructor must set all four.
  int chGroup, ifGroup, centre, mode;
  AStatic text;
  AProgressCtrl progress;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int Working() override;
};
