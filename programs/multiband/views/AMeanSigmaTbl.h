// The statistics of areas as a table: one row per frequency, two columns per area ("Mean (%d)" and
// "RMS (%d)"), the frequency in MHz in the header column. The matrices and frequencies stay the caller's.
#pragma once
#include <vector>

#include <foundation/AMatrix.h>
#include <platgui/CDialog.h>
#include <tables/ATableWnd.h>

class AMeanSigmaTbl : public ATableWnd {
public:
  // first and second have one row per area and one column per frequency.
  void SetParameters(const AMatrix<double>* first, const AMatrix<double>* second, const std::vector<double>* freqs);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int GetMenuID() override;

private:
  const AMatrix<double>* first_ = nullptr;
  const AMatrix<double>* second_ = nullptr;
  const std::vector<double>* freqs_ = nullptr;
};

// Dialog 136: the table in place of static 1004, "Print..." and "Done".
class AMeanSigmaTblDlg : public CDialog {
public:
  AMeanSigmaTblDlg(const AMatrix<double>* first, const AMatrix<double>* second, const std::vector<double>* freqs,
                   CWnd* parent = nullptr);
  AMeanSigmaTbl table;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPrint();
  DECLARE_MESSAGE_MAP()

private:
  const AMatrix<double>* first_;
  const AMatrix<double>* second_;
  const std::vector<double>* freqs_;
};
