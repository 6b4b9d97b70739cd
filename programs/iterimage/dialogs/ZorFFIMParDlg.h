// "Set Imitial Model parameters": the work items as a tree, and for the selected one its initial model (a delta
// function, the first CLEAN's components, an external map or an external component model) edited in the open
// parameter file ("Set...") or its kind given to every other item ("Apply to all"). Confirmed edits are
// written at once.
#pragma once
#include <platgui/CDialog.h>
#include <tree/ATree.h>
#include <tree/ATreeItem.h>

#include "dialogs/ZorFFParTreeFrm.h"
#include "project/ZorFFInitModelPar.h"

class ZorFFParFile;
class ZorFFProject;

class ZorFFIMTreeItem : public ATreeItem {
public:
  explicit ZorFFIMTreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return -1; }
  CString GetParseString() override { return title; }
  CString GetInfoText() override;

  int index = -1;  // the work item's number; -1 for an inner node
  CString title;
  ZorFFParFile* file = nullptr;
};

class ZorFFIMTree : public ATree {
public:
  ATreeItem* GetNewItem(int kind) override;
  ZorFFParFile* file = nullptr;
};

class ZorFFIMFrame : public ZorFFParTreeFrm {
public:
  ZorFFIMFrame() : ZorFFParTreeFrm(30) {}
  ATree* GetTree() override { return &tree; }

  ZorFFIMTree tree;
};

// "Init model parameters" of one work item.
class ZorFFIMSetDlg : public CDialog {
public:
  enum {
    IDD = 164,
    IDC_DELTA = 1003,
    IDC_MAP = 1004,
    IDC_BROWSE = 1005,
    IDC_MODEL = 1006,
    IDC_VIEW = 1007,
    IDC_COMPONENTS = 1009,
    IDC_PATH = 1030,
  };
  // The longest path the record holds.
  static constexpr int kMaxPath = 127;

  ZorFFIMSetDlg(const ZorFFInitModelPar& par, CWnd* parent = nullptr);

  ZorFFInitModelPar par;  // the working copy
  int radio = -1;
  CString path;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnKind();
  afx_msg void OnPathChange();
  afx_msg void OnBrowse();
  afx_msg void OnView();
  DECLARE_MESSAGE_MAP()

private:
  void UpdateControls();
  void PathRule();
};

class ZorFFIMParDlg : public CDialog {
public:
  enum { IDD = 163, IDC_PLACE = 1005, IDC_APPLY_ALL = 1006, IDC_SET = 1029 };

  ZorFFIMParDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent = nullptr);

  static CString InfoText(const ZorFFInitModelPar& par);
  // An unreadable record reads as a delta function without a path.
  ZorFFInitModelPar ReadRecord(int index);
  int WriteRecord(int index, const ZorFFInitModelPar& par);
  void SelectItem(ATreeItem* item);
  int SelectIndex(int index);
  // The selected item's kind into every other work item's record; their paths stay.
  int ApplyToAll();

  ZorFFIMFrame frame;
  ZorFFIMTreeItem* selected = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSet();
  afx_msg void OnApplyToAll();
  DECLARE_MESSAGE_MAP()

private:
  void ShowInfo();

  ZorFFParFile& file_;
  const ZorFFProject& project_;
};
