// "Select close phases": the work items as a tree, the chosen source's triangles through its reference
// telescope, the time intervals of the item, the data file (input or corrected) and the model switch;
// "Parameters..." changes the triangles for this dialog, "View..." reads and draws the closure phases.
#pragma once
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <interaction/tables/A3TlscCmnWnd.h>
#include <platgui/CDialog.h>
#include <tree/ATree.h>
#include <windows/AStatic.h>

#include "dialogs/ZorFFParTreeFrm.h"
#include "views/ZorFFCPh.h"

class ZorFFParFile;
class ZorFFProject;
class ZorFFCPhDlg;

class ZorFFCPhTreeItem : public ATreeItem {
public:
  explicit ZorFFCPhTreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return -1; }
  CString GetParseString() override { return treePath; }
  CString GetInfoText() override;

  int sourceId = 0, fqId = 0, stokes = 0;
  int number = -1;  // the source among the selected ones, from 1; -1 for an inner node
  int first = 0, last = 0;
  AUVXTIntervalPM intervals;
  CString treePath;
  ZorFFCPhDlg* dialog = nullptr;
};

class ZorFFCPhTree : public ATree {
public:
  ATreeItem* GetNewItem(int kind) override { return new ZorFFCPhTreeItem((uint32_t)kind); }
};

class ZorFFCPhFameWnd : public ZorFFParTreeFrm {
public:
  ZorFFCPhFameWnd() : ZorFFParTreeFrm(50) {}
  ATree* GetTree() override { return &tree; }

  ZorFFCPhTree tree;
};

// "Select closure phases": copies of a source's triangles and reference telescope to change.
class ZorFFCPhSelDlg : public CDialog {
public:
  enum { IDD = 155, IDC_PLACE = 1033 };
  ZorFFCPhSelDlg(const ZorFFCPhItem& item, AUVXAntenns* antennas, CWnd* parent = nullptr);

  ZorFFCPhItem item;
  A3TlscCmnWnd triangles;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  AUVXAntenns* antennas_;
};

class ZorFFCPhDlg : public CDialog {
public:
  enum {
    IDD = 114,
    IDC_MODEL = 1000,
    IDC_INPUT = 1003,
    IDC_CORRECTED = 1004,
    IDC_PARAMETERS = 1005,
    IDC_VIEW = 1006,
    IDC_TRIANGLES = 1007,
    IDC_PLACE = 1033,
    IDC_STOP = 1036,
    IDC_START = 1035,
    IDC_STEP = 1037,
    IDC_START_LABEL = 1038,
    IDC_STOP_LABEL = 1039,
    IDC_STEP_LABEL = 1040,
    IDC_TIMES_BOX = 1041,
  };

  ZorFFCPhDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent = nullptr);

  void SelectItem(ATreeItem* item);
  int SelectNumber(int number, int stokes);
  // The source entry of the selected item, or null.
  ZorFFCPhItem* SourceEntry();
  // Reads the files of the selected item into a new store (the caller deletes it); null on failure or when no
  // triangle has a value. The title of the view goes to title.
  ZorFFClosePhaseArray* Read(CString& title);

  ZorFFCPhFameWnd frame;
  ZorFFCPhTreeItem* selected = nullptr;
  std::vector<ZorFFCPhItem> sources;  // one per selected source
  AUVXAntenns antennas;
  A3TlscCmnWnd triangles;
  AStatic texts[3];  // step, stop, start
  int data = -1;     // 0 input, 1 corrected
  int model = 0;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnParameters();
  afx_msg void OnView();
  DECLARE_MESSAGE_MAP()

private:
  void ReadControls();

  ZorFFParFile& file_;
  const ZorFFProject& project_;
};
