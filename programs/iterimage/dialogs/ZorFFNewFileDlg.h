// "New parameters": the input ZID file (or a UV-FITS file converted to one), the work folder and the prefix of a
// new project, the sources that take part with their frequency groups and baselines, and the polarisation
// products. The dialog edits a copy of a project; nothing is written to disk but a conversion's ZID file.
#pragma once
#include <platcore/CString.h>
#include <platgui/CDialog.h>
#include <interaction/tables/ABLSelectCmnWnd.h>
#include <interaction/tables/AFreqGroupsWnd.h>
#include <interaction/tables/AStokesSelectCmnWnd.h>
#include <windows/AStatic.h>

#include "dialogs/ZorFFSourcesTbl.h"
#include "project/ZorFFProject.h"

class ZorFFNewFileDlg : public CDialog {
public:
  explicit ZorFFNewFileDlg(const ZorFFProject& project, CWnd* parent = nullptr);

  // The prefix proposed for an input file: its name without folder and extension, and "_SC".
  static CString ProposedPrefix(const CString& zidPath);
  // An input file loaded: its sources, the windows of the first source, the prefix, the folder. 0 (nothing
  // changed) when the file does not open or has no sources.
  int LoadZID(const CString& path);
  // The source of a row (from 0) made current: its groups and baselines shown when it takes part.
  void SelectSource(int row);
  void OnAsSource();
  void OnApplyAll();
  void OnDefault();
  // The checks of OK; IDOK is ended with when they pass.
  void OnOK() override;
  int IsShrunk() const { return m_shrunk; }

  ZorFFProject m_project;
  CString m_defFolder;
  int m_current = 0;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnBrowseZID();
  afx_msg void OnFromFITS();
  afx_msg void OnBrowseFolder();
  DECLARE_MESSAGE_MAP()

  void Shrink();
  void Grow();
  // The four selection windows for the current source, made the first time.
  void BuildWindows();
  void ShowSourceWindows();
  void ShowPaths();
  void Enable(int id, bool on);

  CRect m_fullRect;
  int m_shrunk = 0;
  AStatic m_zidText, m_folderText;
  ZorFFSourcesTbl m_sources;
  AFreqGroupsWnd m_groups;
  ABLSelectCmnWnd m_baselines;
  AStokesSelectCmnWnd m_products;
};
