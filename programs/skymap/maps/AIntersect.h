// "Intersect/united" of the imager: framekit's dialog with a filter of the listed windows by window type, and
// "Select current palette" with its preview.
#pragma once
#include <frames/Framekit_Intersect.h>
#include <platgui/CDialog.h>
#include <platgui/CListBox.h>
#include <windows/ABWindow.h>

class AIntersect : public Framekit_Intersect {
public:
  enum { IDD = 176, IDC_FILTER = 1015 };
  struct Filter {
    const char* name;
    int first, last;  // window types, inclusive
  };
  static const Filter kFilters[4];

  explicit AIntersect(CWnd* parent = nullptr);

  int filterIndex = 0;

protected:
  BOOL OnInitDialog() override;
  void CreateWorkListFromFilter() override;
  afx_msg void OnFilterChange();
  DECLARE_MESSAGE_MAP()
};

// The colour scale of a palette file as bands from top to bottom; nothing for a file that is not a palette.
class AIShowPalWnd : public ABWindow {
public:
  AIShowPalWnd();
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  // The scale entries (without the ten work colours) of a palette file; empty when it is none.
  static std::vector<COLORREF> ScaleColours(const CString& path);

  CString palettePath;
};

class AIPalSelDlg : public CDialog {
public:
  enum { IDD = 184, IDC_LIST = 1017, IDC_PREVIEW = 1076, IDC_EDIT = 1077, IDC_REFRESH = 1011 };
  explicit AIPalSelDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}

  // The palette file of the selected line, empty without a selection.
  CString SelectedPath();

  AIShowPalWnd preview;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChange();
  afx_msg void OnEdit();
  afx_msg void OnRefresh();
  DECLARE_MESSAGE_MAP()

  CListBox list;
};
