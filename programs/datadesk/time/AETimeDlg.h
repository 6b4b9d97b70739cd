// "Time editing parameters": the sheet that edits an AETimeSelection before each pass of a time-editing loop.
// Pages "Time" (window, bin, part, approximation, leveling), "Polarization&&Baselines" and "Frequencies".
//
//   AETimeDlg sheet(AETimeSelection::kGraph);
//   RefreshSelection(sel, file, source, setup);
//   LoadSheet(sheet, sel, antennas);
//   if (sheet.DoModal() == IDOK) StoreSheet(sheet);
#pragma once
#include <platgui/CComboBox.h>
#include <platgui/CListBox.h>
#include <platgui/CPropertySheet.h>

#include "interaction/tables/AFreqTable.h"
#include "time/AETimeSelection.h"
#include "time/ATlscTlscTable.h"

class AUVXAntenns;

// Reads a time text: format 1 plain seconds (the whole text a number), format 0 [days/]h[:m[:s]].
int ParseTimeText(const CString& text, int format, double& seconds);
// A time as the page shows it in the format.
CString FormatTimeText(double seconds, int format);

class AETPage1 : public CPropertyPage {
public:
  AETPage1();

  // start, stop, interval, dataStart, dataStop, native
  double times[6] = {0, 0, 0, 0, 0, 0};
  int format = 0;  // 0 h:mm:ss, 1 seconds
  int mode = 0;    // 0 graph, 1 table
  int part = 0;
  int approximation = 0;
  int leveling = 0;
  int power = 7;
  int type = 0;

  // The three edits in the format against the data window and the native interval; 1 when all are valid.
  int ReadTimeFields(int fmt, double& start, double& stop, double& interval);
  void ShowTimes();

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFormat(UINT id);
  afx_msg void OnPartChange();
  afx_msg void OnApproximation();
  afx_msg void OnParameters();
  DECLARE_MESSAGE_MAP()
  void EnableControls();

  CComboBox partCombo;
};

class AETPage2 : public CPropertyPage {
public:
  AETPage2();

  AEPolarisationList polarisations;
  ATlscTlscTable table;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  // The list's line of an entry: one Stokes by its long label, two by their short labels joined by "-".
  static CString EntryText(const AEPolarisation& p);

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPolarisationChange();
  DECLARE_MESSAGE_MAP()
  void ShowEntry(int k);

  CListBox list;
};

class AETPage3 : public CPropertyPage {
public:
  AETPage3();

  AFreqTable table;
  long frequencyIndex = 0;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
};

class AETimeDlg : public CPropertySheet {
public:
  explicit AETimeDlg(int mode, CWnd* parent = nullptr);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  AETPage1 page1;
  AETPage2 page2;
  AETPage3 page3;
  AETimeSelection* selection = nullptr;  // set by LoadSheet, not owned
};

// Copies the selection into the pages; the sheet keeps the selection for StoreSheet.
void LoadSheet(AETimeDlg& sheet, AETimeSelection& selection, AUVXAntenns* antennas);
// After OK: the page values back into the selection (baselines and frequencies are freed).
void StoreSheet(AETimeDlg& sheet);
