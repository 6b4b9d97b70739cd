// "Draw vs time": the work items as a tree, the baselines of the chosen item's source to mark, its channels'
// frequencies to pick one from (or frequency averaging), the quantity and the files to show; "View..." reads
// them and shows the graphs.
#pragma once
#include <memory>
#include <vector>

#include <interaction/tables/ABLSelectCmnWnd.h>
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>
#include <tree/ATree.h>
#include <zid/AUVXAntenns.h>

#include "dialogs/ZorFFParTreeFrm.h"
#include "views/ZorFFBLTime.h"

class AUVXFqTbl;
class ZorFFParFile;
class ZorFFProject;

class ZorFFBLTTree : public ATree {
public:
  ATreeItem* GetNewItem(int kind) override { return new ZorFFBLTTreeItem((uint32_t)kind); }
};

// The tree over an information pane without room.
class ZorFFBLTFrm : public ZorFFParTreeFrm {
public:
  ZorFFBLTFrm() : ZorFFParTreeFrm(-10) {}
  ATree* GetTree() override { return &tree; }

  ZorFFBLTTree tree;
};

// The frequencies of the item's channels, one row each; the selected row is the item's channel.
class ZorFFBLTFreqTbl : public ATableWnd {
public:
  ZorFFBLTFreqTbl();
  void SetChannels(ZorFFBLTTreeItem* item, AUVXFqTbl* fq);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

  int* offset = nullptr;
  std::vector<double> freqs;
};

class ZorFFBLTimeDlg : public CDialog {
public:
  enum {
    IDD = 171,
    IDC_MODEL = 1000,
    IDC_CORRECTED = 1001,
    IDC_INPUT = 1002,
    IDC_VIEW = 1006,
    IDC_TYPE = 1011,
    IDC_AVERAGING = 1013,
    IDC_TREE_PLACE = 1033,
    IDC_BASELINES = 1035,
    IDC_FREQS = 1036,
  };

  ZorFFBLTimeDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent = nullptr);
  ~ZorFFBLTimeDlg() override;

  void SelectItem(ATreeItem* item);
  int SelectRunning(int running);
  // The chosen files (empty where not chosen).
  void ChosenPaths(CString (&paths)[3]) const;
  // The axis of the arrays read; null when no baseline is marked or nothing was read.
  A2DAxisMulti* MakeView(std::unique_ptr<ZorFFBLTArray> (&arrays)[3], int* noBaselines);

  ZorFFBLTFrm frame;
  ZorFFBLTTreeItem* selected = nullptr;
  AUVXAntenns antennas;
  std::unique_ptr<AUVXFqTbl> fq;
  ABLSelectCmnWnd baselineWnd;
  ZorFFBLTFreqTbl freqTbl;
  std::vector<std::unique_ptr<ABaseLine>> baselines;  // one per selected source
  int type = 0;
  int model = 0, corrected = 0, input = 0;
  int averaging = 0;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnFile();
  afx_msg void OnAveraging();
  afx_msg void OnType();
  afx_msg void OnView();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateView();

  ZorFFParFile& file_;
  const ZorFFProject& project_;
};
