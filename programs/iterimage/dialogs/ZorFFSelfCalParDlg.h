// "Set  selfcalibration  parameters": the self-calibration switches of a project, and per (selected source,
// marked FQ ID) pair the solution intervals, set one by one ("Set..."), for every pair at once ("Set all...") or
// previewed against the observation times ("Preview table..."). Confirmed intervals are written at once; the
// caller reads and writes the switches.
#pragma once
#include <memory>

#include <interaction/dialogs/ATimeIntervalPresent.h>
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>
#include <tree/ATree.h>
#include <tree/ATreeItem.h>

#include "dialogs/ZorFFParTreeFrm.h"
#include "gains/ZorFFTimeInfoArray.h"
#include "project/ZorFFSelfCalPar.h"

class ZorFFParFile;
class ZorFFProject;

class ZorFFTITreeItem : public ATreeItem {
public:
  explicit ZorFFTITreeItem(uint32_t kindWord) : ATreeItem(kindWord) {}
  int GetTopNodeID() override { return -1; }
  CString GetParseString() override { return title; }
  // The pair's chosen times and step, read from the open parameter file; empty for an inner node.
  CString GetInfoText() override;

  int source = 0;
  int fqId = 0;
  int index = -1;  // the pair's record; -1 for an inner node
  CString title;
  ZorFFParFile* file = nullptr;
};

class ZorFFTITree : public ATree {
public:
  ATreeItem* GetNewItem(int kind) override;
  ZorFFParFile* file = nullptr;
};

class ZorFFTIFrame : public ZorFFParTreeFrm {
public:
  ZorFFTIFrame() : ZorFFParTreeFrm(50) {}
  ATree* GetTree() override { return &tree; }

  ZorFFTITree tree;
};

// "Time intervals" of one pair; "Default" makes one interval of the whole span.
class ZorFFTISetDlg : public ATimeIntervalPresent {
public:
  enum { IDD = 166 };
  ZorFFTISetDlg();

protected:
  void OnOK() override;
  void OnCancel() override;
  void Default(double& start, double& stop, double& step) override;
};

// "Set all": every point, or a number of intervals over each pair's chosen span.
class ZorFFTISetForAllDlg : public CDialog {
public:
  enum { IDD = 147, IDC_EVERY_POINT = 1000, IDC_COUNT = 1009, IDC_COUNT_SPIN = 1032, IDC_COUNT_LABEL = 1033 };
  explicit ZorFFTISetForAllDlg(CWnd* parent = nullptr);

  int everyPoint = 0;
  int intervals = 100;
  int maximum = 1000;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnEveryPoint();
  DECLARE_MESSAGE_MAP()
};

// The solution intervals of a pair: span, number of samples and telescopes per interval.
class ZorFFInfoTimesTbl : public ATableWnd {
public:
  ZorFFInfoTimesTbl();
  void SetInfo(const ZorFFTimeInfoArray* info);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

private:
  const ZorFFTimeInfoArray* info_ = nullptr;
};

class ZorFFPreviewTimesDlg : public CDialog {
public:
  enum { IDD = 167, IDC_TABLE = 1005 };
  ZorFFPreviewTimesDlg(const ZorFFTimeInfoArray& info, CWnd* parent = nullptr);
  ZorFFInfoTimesTbl table;

protected:
  BOOL OnInitDialog() override;

private:
  const ZorFFTimeInfoArray& info_;
};

class ZorFFSelfCalParDlg : public CDialog {
public:
  enum {
    IDD = 165,
    IDC_AMPLITUDE = 1000,
    IDC_PHASE = 1001,
    IDC_SCALAR = 1003,
    IDC_VECTOR = 1004,
    IDC_PLACE = 1005,
    IDC_SET_ALL = 1006,
    IDC_POSITIVE = 1013,
    IDC_SET = 1029,
    IDC_TIME_AVERAGE = 1039,
    IDC_FREQ_AVERAGE = 1040,
    IDC_PREVIEW = 1041,
    IDC_SECOND_DERIVATIVE = 1042,
  };

  ZorFFSelfCalParDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent = nullptr);

  // The switches shown; the record's reserved field is always 0 in Switches().
  void SetSwitches(const ZorFFSelfCalPar& par);
  ZorFFSelfCalPar Switches() const;

  // The info text of a pair's intervals.
  static CString InfoText(const AUVXTIntervalPM& ti);
  // "Set all..." applied to every pair: every point, or the chosen span cut into the given number of intervals.
  // A span of 0 keeps the step it had. 0 when a record did not read or write.
  int SetAll(int everyPoint, int intervals);
  // The tree's selection: the buttons follow it (the frame's call).
  void SelectItem(ATreeItem* item);
  // Selects the pair with the record index; 0 when there is none.
  int SelectIndex(int index);
  int ReadRecord(int index, AUVXTIntervalPM& ti);
  int WriteRecord(int index, const AUVXTIntervalPM& ti);
  // The intervals of the selected pair over its times in the parameter file; none when they do not read.
  std::unique_ptr<ZorFFTimeInfoArray> PreviewInfo();

  ZorFFTIFrame frame;
  ZorFFTITreeItem* selected = nullptr;
  int amplitude = 0, phase = 1, timeAverage = 1, freqAverage = 1, averageType = 1, positiveOnly = 0,
      secondDerivative = 0;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnSet();
  afx_msg void OnSetAll();
  afx_msg void OnPreview();
  DECLARE_MESSAGE_MAP()

private:
  void ShowInfo();

  ZorFFParFile& file_;
  const ZorFFProject& project_;
};
