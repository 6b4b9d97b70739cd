// "Gain View": a gain file's items in one table and the parameters of the selected item in another, with editing,
// averaging over longer intervals, the fringe-rate copy between IFs, the gain graph, saving and a text list.
#pragma once
#include <cstdint>

#include <gains/AGainFileHdr.h>
#include <platcore/CString.h>
#include <platgui/CDialog.h>

#include "interaction/dialogs/AGainTbl.h"

class AGainArray;

class SolpeekDlg : public CDialog {
public:
  enum {
    IDD = 10019,
    IDC_ITEMS = 1003,
    IDC_VALUES = 1005,
    IDC_VIEW = 1032,
    IDC_AVERAGE = 1008,
    IDC_GRAPH = 1025,
    IDC_AS_TEXT = 1026,
    IDC_FRATE = 1027,
    IDC_RESET = 1038,
    IDC_SAVE_AS = 1039,
    IDC_SAVE_EXIT = 1040,
  };
  explicit SolpeekDlg(CWnd* parent = nullptr);
  ~SolpeekDlg() override;

  // Reads the gain file; 1 on success. A file that cannot be read leaves the loaded data as they were.
  int SetParameters(const CString& path);
  // Writes header and array to a scratch file beside path, which replaces path only when complete; 1 on success.
  int SaveData(const CString& path);
  // Writes one line per item, the same way; 1 on success.
  int SaveText(const CString& path);
  // Copies term 2 of the reference IF (0-based) to the IFs listed (1-based, "2,3,5") of every item of model
  // type 1, scaled by the ratio of the reference frequencies; the number of destinations parsed.
  static int FRateTo(AGainArray& gains, int refIF, const CString& dest);

  AGainArray* GetGains() const { return gains; }
  int IsChanged() const { return changed; }
  const CString& GetPath() const { return path; }
  AGainItemTbl& ItemTable() { return itemTable; }
  AGainValsTbl& ValsTable() { return valsTable; }

protected:
  BOOL OnInitDialog() override;
  // Both tables show the array anew from the first item.
  void ShowGains();
  void EnableSave(int on);

  afx_msg void OnTypeChange();
  afx_msg void OnReset();
  afx_msg void OnSaveAs();
  afx_msg void OnSaveExit();
  afx_msg void OnAverraging();
  afx_msg void OnGraph();
  afx_msg void OnAsText();
  afx_msg void OnFRateTo();
  DECLARE_MESSAGE_MAP()

  CString path;
  AGainFileHdr header;
  AGainArray* gains = nullptr;
  int32_t changed = 0;
  AGainItemTbl itemTable;
  AGainValsTbl valsTable;
};
