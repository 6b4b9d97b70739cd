// The observation times of a project as a table (one row per time, source and FQ ID, with the records and the
// antennas it holds) and the "Times" dialog that shows it.
#pragma once
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>

#include "project/ZorFFUVXTimes.h"

class ZorFFTimesTbl : public ATableWnd {
public:
  ZorFFTimesTbl();
  // The list shown (not owned); null shows no rows.
  void SetTimes(const ZorFFUVXTimes* times);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;

private:
  const ZorFFUVXTimes* times_ = nullptr;
};

class ZorFFTimesDlg : public CDialog {
public:
  explicit ZorFFTimesDlg(CWnd* parent = nullptr);
  ZorFFTimesTbl table;
  ZorFFUVXTimes times;  // filled by the caller before the dialog opens

protected:
  BOOL OnInitDialog() override;
};
