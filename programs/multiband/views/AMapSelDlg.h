// "Map and areas": a list of EXM maps of one source at several frequencies, areas drawn on the current one, and
// the per-area statistics of every map as a table or as spectra with power-law fits. The list, the areas and the
// display options live as long as the dialog.
#pragma once
#include <memory>
#include <vector>

#include <platcore/CString.h>
#include <platgui/CDialog.h>
#include <platgui/CListBox.h>
#include <zid/TMnMx.h>

#include "views/ASelAreaDlg.h"

class ATrackerArrayInAxis;

class AMapSelDlg : public CDialog {
public:
  enum { IDD = 134 };
  explicit AMapSelDlg(CWnd* parent = nullptr);
  ~AMapSelDlg() override;

  // A listed path is selected; a map that opens is appended and selected; one that does not is passed over (0).
  int AddMap(const CString& path);
  void DeleteSelected();

  std::vector<CString> paths;
  int current = 0;
  TMinMax common;
  std::unique_ptr<ATrackerArrayInAxis> areas;
  AreaViewOptions options;
  // Where "Graph..." writes its trace "mfs_trace.txt" (ends with a separator); empty: no trace.
  CString traceFolder;
  CListBox m_list;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnSelect();
  afx_msg void OnTable();
  afx_msg void OnGraph();
  DECLARE_MESSAGE_MAP()

private:
  void Recompute();
  int Selected();
};
