// The time-interval page: the data's own start, stop and step (read-only) and the chosen start, stop and
// interval, shown as day/time text or as seconds, with "Every point", "Set Intervals..." (a number of intervals
// instead of their length) and "Default" (the data's own values). The owner calls SaveTime when the user
// confirms.
#pragma once
#include <cstdint>

#include <platgui/CPropertySheet.h>

#include "interaction/dialogs/AUVXTIntervalPM.h"

class ATimeIntervalPresent : public CPropertyPage {
  DECLARE_DYNCREATE(ATimeIntervalPresent)
public:
  enum {
    IDD = 10013,
    IDC_TS = 10001,  // chosen start, stop, interval (edits)
    IDC_TE = 10002,
    IDC_TD = 10003,
    IDC_TSI = 10004,  // the data's start, stop, step (read-only)
    IDC_TEI = 10005,
    IDC_TDI = 10006,
    IDC_HMS = 10007,
    IDC_SECONDS = 10008,
    IDC_EVERY_POINT = 10009,
    IDC_SET_INTERVALS = 10010,
    IDC_DEFAULT = 10011,
  };
  explicit ATimeIntervalPresent(UINT templateId = IDD, UINT captionId = 0);

  // Copies the record in and shows it when the page exists.
  void SetParameters(AUVXTIntervalPM& p);
  // Checks the edits and copies them into params: 1, or 0 after a message with the focus on the field at fault
  // (params unchanged).
  int SaveTime();

  AUVXTIntervalPM params;
  int32_t showAsHMS = 1;  // 1: day/time text, 0: seconds

  // A time as shown: day/time text (a leading "-" for negative times) or plain seconds.
  static CString TimeText(double t, int hms);
  // Reads a time shown so; 1 when the text is one.
  static int ParseTime(const CString& text, int hms, double& t);

protected:
  // The values "Default" shows, given the data's start, end and step; the base keeps them.
  virtual void Default(double& start, double& end, double& step);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The three edits rewritten in the current format (a text that does not read stays as typed).
  void ConvertTime();
  void ShowAll();
  void ShowEdit(int id, double t);
  // Reads edit id; on failure a message naming the field, the focus on it, 0.
  int ReadEdit(int id, double& t);
  void FocusEdit(int id);

  afx_msg void OnShowAsHMS();
  afx_msg void OnShowAsSecond();
  afx_msg void OnAnyTime();
  afx_msg void OnTimeInterval();
  afx_msg void OnDefault();
  DECLARE_MESSAGE_MAP()
};
