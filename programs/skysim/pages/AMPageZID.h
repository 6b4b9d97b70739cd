// The base of the "Errors" and "Sensitivity modeling" pages: an input and an output ZID path with their labels,
// the output's save dialog, and the checks of an input against the page's telescope rows.
#pragma once
#include <foundation/AArray.h>
#include <platcore/uihooks.h>
#include <platgui/CDialog.h>
#include <windows/AStatic.h>
#include <zid/AUVXFile.h>

class AMPageZID : public CDialog {
public:
  AMPageZID(UINT templateId, UINT taskString, const char* suffix)
      : CDialog(templateId, nullptr), task(taskString), sectionSuffix(suffix) {}
  void SetTitle();

  // The section of the page's profile keys.
  CString Section() const;
  // The antenna numbers and names of the file's "AN" table equal those of the rows given.
  template <class Rows>
  static bool SameTelescopes(AUVXFile& file, const Rows& rows);
  // The file opens as ZID, its integration time is positive and its telescopes are the rows'; else a message.
  template <class Rows>
  static bool CheckInput(const CString& path, const Rows& rows);

  CString zidIn, zidOut;
  UINT task;
  const char* sectionSuffix;  // after "SKYSIM"

  enum { IDC_OUT_BROWSE = 1017, IDC_IN_BROWSE = 1018, IDC_OUT_PATH = 1022, IDC_IN_PATH = 1026, IDC_APPLY = 1036,
         IDC_TABLE = 1001 };
  static const char kZidFilter[];
  static const char kCantOpen[], kBadStep[], kOtherTelescopes[];

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override {}
  void OnCancel() override {}
  void ShowPaths();
  // The open dialog of the input; the chosen path or "" after Cancel.
  CString ChooseInput();
  static bool TimeStepOK(AUVXFile& file);
  static bool Telescopes(AUVXFile& file, AArray<int>& numbers, AObjArray<CString>& names);

  afx_msg void OnOutBrowse();
  DECLARE_MESSAGE_MAP()

  AStatic inLabel, outLabel;
};

template <class Rows>
bool AMPageZID::SameTelescopes(AUVXFile& file, const Rows& rows) {
  AArray<int> numbers;
  AObjArray<CString> names;
  if (!Telescopes(file, numbers, names) || numbers.count() != rows.count()) return false;
  for (int i = 0; i < rows.count(); ++i)
    if (numbers(i) != rows(i).number || names(i) != rows(i).name) return false;
  return true;
}

template <class Rows>
bool AMPageZID::CheckInput(const CString& path, const Rows& rows) {
  AUVXFile f;
  if (!f.Open(path, 0)) return AfxMessageBox(kCantOpen, MB_OK), false;
  if (!TimeStepOK(f)) return AfxMessageBox(kBadStep, MB_OK), false;
  if (!SameTelescopes(f, rows)) return AfxMessageBox(kOtherTelescopes, MB_OK), false;
  return true;
}
