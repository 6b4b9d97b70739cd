// The ZID viewer: a modal sheet over one open ZID file with the pages "Source(s)", "Extended tables" and "Data".
// Its OK button, "&In to FITS...", closes it and exports the file.
#pragma once
#include <functional>

#include <platgui/CPropertySheet.h>

#include "viewer/AUVXPage1.h"
#include "viewer/AUVXPage2.h"
#include "viewer/AUVXPage3.h"

class AUVXFile;

class AUVXSheet : public CPropertySheet {
public:
  explicit AUVXSheet(const CString& title, CWnd* parent = nullptr);

  void SetPath(const CString& p) { path = p; }
  const CString& Path() const { return path; }
  // Fills the pages from the open file (before the sheet is shown); the file stays the caller's.
  void SetFile(AUVXFile* file);

  // The export run by "&In to FITS..." (the library's, unless a caller sets another); its result.
  std::function<int(const CString&)> exporter;
  int exportResult = -1;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  AUVXPage1 page1;
  AUVXPage2 page2;
  AUVXPage3 page3;

protected:
  CString path;
};
