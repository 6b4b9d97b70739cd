// "Extended tables": the tables stored in the viewed file, the chosen one's cells and keywords.
#pragma once
#include <memory>

#include <platgui/CPropertySheet.h>

#include "viewer/AUExtTable.h"
#include "viewer/ViewerIds.h"
#include "zid/AUVXTableHeader.h"

class AUVXFile;
class AUVXTable;

class AUVXPage2 : public CPropertyPage {
public:
  enum { IDD = IDD_UV_PAGE2, IDC_TABLES = 1001, IDC_KEYWORDS = 1005, IDC_CELLS = 1028 };
  AUVXPage2();
  ~AUVXPage2() override;

  // Reads the file's table directory and shows its first table; the file stays the caller's.
  void SetFile(AUVXFile* file);
  // Shows the table of directory entry k; 0 (the shown table kept) when it cannot be read.
  int ShowTable(int k);
  int Current() const { return current; }
  AUVXTable* Shown() const { return shown.get(); }
  const AUVXTableHeader& Directory() const { return directory; }
  AUExtTable& Cells() { return cells; }
  AUKeywordTable& Keywords() { return keywords; }
  // The list line of an entry: "Qel  " or "FITS " and the two-letter code.
  static CString EntryText(int id);

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnTableChange();
  DECLARE_MESSAGE_MAP()

  AUVXFile* file = nullptr;
  AUVXTableHeader directory;
  std::unique_ptr<AUVXTable> shown;
  AUExtTable cells;
  AUKeywordTable keywords;
  int current = -1;
};
