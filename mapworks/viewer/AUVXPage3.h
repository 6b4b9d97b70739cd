// "Data": the records of the viewed file, all or those of one source, with the shown record's values and header;
// both can be changed and reach the file when another record is shown or the page goes.
#pragma once
#include <platgui/CPropertySheet.h>

#include "viewer/AURecordTables.h"
#include "viewer/ViewerIds.h"
#include "zid/AUVXSources.h"

class AUVXFile;

class AUVXPage3 : public CPropertyPage {
public:
  enum {
    IDD = IDD_UV_PAGE3, IDC_ALL = 1002, IDC_ONE_SOURCE = 1003, IDC_HEADER = 1012, IDC_DATA_AS = 1017,
    IDC_SOURCE = 1018, IDC_RECORDS = 1028, IDC_VALUES = 1034,
  };
  AUVXPage3();

  // Reads the source list and the index and loads record 0; the file stays the caller's.
  void SetFile(AUVXFile* file);
  // Shows record n after writing back the shown one's changes; 0 ("seek err" shown) keeps the shown record.
  int ShowRecord(int n);
  // Writes the shown record's pending changes.
  int WriteBack();
  // Reads the shown record again (after the file was rewritten under it).
  void Reload();
  int Record() const { return values.Record(); }
  int Mode() const { return mode; }

  AUPosTable& List() { return list; }
  AUVisTable& Values() { return values; }
  AUUVGTable& Header() { return header; }

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnMode();
  afx_msg void OnSource();
  afx_msg void OnDataAs();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  AUPosTable list;
  AUVisTable values;
  AUUVGTable header;
  AUVXFile* file = nullptr;
  AUVXSources sources;
  int firstSource = 0;
  int currentSource = 0;  // in the combo
  int mode = 0;           // 0 all records, 1 one source
};
