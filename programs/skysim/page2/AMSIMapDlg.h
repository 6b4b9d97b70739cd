// "Set Spectral Index Map": the map's table over the page's frequency table; the table edits the map in place.
#pragma once
#include <platgui/CDialog.h>

#include "page2/AMSIMapTbl.h"

class AMSIMapDlg : public CDialog {
public:
  enum { IDD = 145 };
  AMSIMapDlg(AMSIMap* map, AUVXFqTbl* fq, CWnd* parent = nullptr) : CDialog(IDD, parent), map(map), fq(fq) {}

  AMSIMap* map;
  AUVXFqTbl* fq;
  AMSIMapTbl table;

protected:
  BOOL OnInitDialog() override;
};
