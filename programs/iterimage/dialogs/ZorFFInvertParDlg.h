// The invert parameters of every selected source in one sheet: the imaging engine's make-map pages and a
// "Baselines" page, with the sources listed in a panel left of the tabs. Selecting a source gives its record to
// the pages, which edit it in place; the caller writes the records back after OK.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <imaging/AMakeParDlg.h>
#include <interaction/tables/ABLSelectCmnWnd.h>
#include <interaction/tables/ASourceViewTbl.h>
#include <platcore/CStatic.h>
#include <zid/AUVXAntenns.h>

#include "project/ZorFFMakeParameters.h"

class AUVXFile;

// The baselines of the selected source's record.
class ZorFFBLPage : public CPropertyPage {
  DECLARE_DYNCREATE(ZorFFBLPage)
public:
  enum { IDD = 170, IDC_BASELINES = 1033 };
  ZorFFBLPage();
  ~ZorFFBLPage() override;

  // The record's baselines over the antennas of the file's "AN" table; the window is rebuilt when it exists.
  void SetParameters(ABaseLine* baselines, AUVXFile* file);

  ABLSelectCmnWnd blWnd;
  std::unique_ptr<AUVXAntenns> antennas;

protected:
  BOOL OnInitDialog() override;

  ABaseLine* baselines_ = nullptr;
};

// One row per record: its source name and number; no ticks. Its menu copies the selected row's imaging
// parameters to the others.
class ZorFFInvertSorceTbl : public ASourceViewTbl {
public:
  static constexpr UINT kMenu = 10055;
  static constexpr UINT kApplyToAll = 32795;

  void SetRecords(std::vector<ZorFFMakeParameters>* records);
  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int) override { return 0; }
  void SetCheck(int, int) override {}
  int IsValidSource(int) override { return 1; }
  int GetMenuID() override { return (int)kMenu; }
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

  std::function<void(int)> onRow;    // the row (from 0) moved to
  std::function<void()> onApplyAll;  // the menu's command

protected:
  afx_msg void OnApplyToAll();
  DECLARE_MESSAGE_MAP()

private:
  std::vector<ZorFFMakeParameters>* records_ = nullptr;
};

class ZorFFInvertParDlg : public AMakeParDlg {
  DECLARE_DYNAMIC(ZorFFInvertParDlg)
public:
  static constexpr int kPanelWidth = 160;
  enum { IDC_PANEL = 104, IDC_SOURCES = 105 };

  // file: the input ZID file whose antennas the "Baselines" page shows (kept open by the caller).
  explicit ZorFFInvertParDlg(AUVXFile* file, CWnd* parent = nullptr);

  // The records edited, one per selected source in item order; the first one is shown.
  void SetParameters(std::vector<ZorFFMakeParameters>& records);
  // Shows record row on the pages.
  void SelectRow(int row);
  // The imaging parameters of the selected row copied to every other row; each keeps its source number,
  // source name and baselines.
  void ApplyToAllSources();

  int Row() const { return row_; }
  // The record of the selected row (none before SetParameters).
  ZorFFMakeParameters* Record() { return records_ && row_ < (int)records_->size() ? &(*records_)[row_] : nullptr; }
  ZorFFBLPage blPage;
  CStatic panel;
  ZorFFInvertSorceTbl sources;

protected:
  int CreateAddControl() override;
  BOOL OnInitDialog() override;

private:
  AUVXFile* file_;
  std::vector<ZorFFMakeParameters>* records_ = nullptr;
  int row_ = 0;
};
