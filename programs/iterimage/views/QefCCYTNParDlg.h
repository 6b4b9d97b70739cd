// "Draw calibrate coeff.": the work items as a tree, a solution kind and amplitude or phase; "View..." draws the
// chosen item's values of the run's gain table per antenna.
#pragma once
#include <vector>

#include <platgui/CDialog.h>
#include <tree/ATree.h>
#include <tree/ATreeItem.h>

#include "dialogs/ZorFFParTreeFrm.h"
#include "views/ZorFFYTNViewDlg.h"

class ZorFFParFile;
class ZorFFProject;

class ZorFFYTNTreeItem : public ATreeItem {
public:
  explicit ZorFFYTNTreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return -1; }
  CString GetParseString() override { return treePath; }

  int running = -1;  // the item number of its records; -1 for an inner node
  CString treePath;
};

class ZorFFYTNTree : public ATree {
public:
  ATreeItem* GetNewItem(int kind) override { return new ZorFFYTNTreeItem((uint32_t)kind); }
};

// The tree without an information pane.
class QefCCYTNParFrame : public ZorFFParTreeFrm {
public:
  QefCCYTNParFrame() : ZorFFParTreeFrm(0) {}
  ATree* GetTree() override { return &tree; }

  ZorFFYTNTree tree;
};

class QefCCYTNParDlg : public CDialog {
public:
  enum {
    IDD = 168,
    IDC_GAIN = 1003,
    IDC_DELAY = 1004,
    IDC_RATE = 1005,
    IDC_VIEW = 1006,
    IDC_AMPLITUDE = 1007,
    IDC_PHASE = 1008,
    IDC_FULL_GAIN = 1009,
    IDC_DELAY2 = 1010,
    IDC_DELAY_RATE = 1011,
    IDC_RATE2 = 1012,
    IDC_PLACE = 1033,
  };
  // The radio buttons of the solution kinds 0 to 6.
  static const int kKinds[7];

  // The table is open for reading with its header read.
  QefCCYTNParDlg(ZorFFYTNFile& table, const ZorFFProject& project, CWnd* parent = nullptr);

  void SelectItem(ATreeItem* item);
  int SelectRunning(int running);
  // Reads the choices from the buttons.
  void ReadControls();
  // The axis of the selected item for the chosen kind and value (null without a selection or when the table
  // does not read); the points go to lists.
  A2DAxisMulti* MakeView(std::vector<ZorFFYTNPoints>& lists);

  QefCCYTNParFrame frame;
  ZorFFYTNTreeItem* selected = nullptr;
  int value = 0;     // 0 amplitude, 1 phase
  int solution = 0;  // 0 to 6

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnView();
  DECLARE_MESSAGE_MAP()

private:
  ZorFFYTNFile& table_;
  const ZorFFProject& project_;
};
