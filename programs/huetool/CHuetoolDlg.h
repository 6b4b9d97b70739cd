// The palette editor's dialog: the ten reserved colours, the palette view, the current marker, the marker strip
// and the numbers of the colour and grey parts, with the file commands of its menu and the save prompt.
#pragma once
#include <colour/APalette.h>
#include <platcore/CString.h>
#include <platgui/CDialog.h>
#include <platgui/CMenu.h>
#include <windows/AColorShowEditWnd.h>

#include "APalEditWnd.h"
#include "APalViewWnd.h"
#include "PaletteFile.h"

class CHuetoolDlg : public CDialog {
public:
  explicit CHuetoolDlg(CWnd* parent = nullptr);

  // The default palette (the strip's modified mark is left as it was).
  void ResetPalette();
  // A new palette of the scale and the reserved colours; the caller owns it.
  HPALETTE BuildPalette();
  // View, strip, part-number fields and title from the current state.
  void ShowPalette();
  BOOL IsModified();
  // The part numbers entered are acceptable; otherwise their message was shown.
  BOOL CheckParts();
  // The caller may go on: nothing to save, the user declined, or the palette was saved.
  BOOL AskSave();
  BOOL WritePalette(const CString& path);
  BOOL ReadPalette(const CString& path);
  CString Title() const;

  APalEditWnd m_strip;
  AColorShowEditWnd m_reserved[kReservedColors];
  AColorShowEditWnd m_markerColor;
  AColorShowEditWnd m_mouseColor;
  APalViewWnd m_view;
  CString m_path;      // given on the command line
  CString m_fileName;  // empty: untitled
  APaletteParameters m_parts{};
  int m_colorStart = 0, m_colorEnd = 0, m_colorZero = 0;
  int m_greyStart = 0, m_greyEnd = 0, m_greyZero = 0;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnClose();
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();
  afx_msg void OnAppExit();
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()

private:
  // The save dialog; false when cancelled.
  bool AskFileName(bool open, CString& path);
  // Writes to path; on success the marks are cleared and path is the current file.
  bool SaveTo(const CString& path);
  void ClearReservedMarks();
  int Field(int id, bool& ok) const;

  HICON icon_ = nullptr;
  CMenu menu_;
};
