// Open and save dialogs over the layer's file-dialog hook (plat::FileDialog): scripted in tests, Qt's dialog
// otherwise.
#pragma once
#include <vector>

#include "platcore/CString.h"
#include "platcore/CWnd.h"
#include "platcore/uihooks.h"

// The fields of the dialog's record that callers set before DoModal.
struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  LPCSTR lpstrFilter = nullptr;
  DWORD nFilterIndex = 1;
  LPSTR lpstrFile = nullptr;  // the chosen path (the dialog's own buffer unless the caller gives one)
  DWORD nMaxFile = 0;
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  LPCSTR lpstrDefExt = nullptr;
};

class CFileDialog : public CWnd {
  DECLARE_DYNAMIC(CFileDialog)
public:
  // filter: "description|pattern;pattern|...||"; defaultExt without the dot or with it ("*.txt" works too).
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);
  virtual INT_PTR DoModal();  // IDOK or IDCANCEL

  CString GetPathName() const;
  CString GetFileName() const;   // name with its extension
  CString GetFileExt() const;    // without the dot
  CString GetFileTitle() const;  // name without its extension
  CString GetFolderPath() const;
  // Several chosen files (OFN_ALLOWMULTISELECT): a position is an index plus one, 0 after the last.
  using POSITION = void*;
  POSITION GetStartPosition() const { return chosen_.empty() ? nullptr : (POSITION)(INT_PTR)1; }
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn;
  BOOL m_bOpenFileDialog;

private:
  CString defExt_, fileName_, filter_, title_;
  std::vector<CString> chosen_;
  char file_[4096] = {};
  CWnd* parent_;
};
