// The result graphs of a search (template 129): four panels against time for one Stokes product (fringe rate,
// delay, SNR, baseline length), read back from the tables; combo 1001 picks the product.
#pragma once
#include <foundation/AArray.h>
#include <interaction/dialogs/AResizeDlg.h>
#include <platcore/CString.h>
#include <windows/AAxisWnd.h>

class A2DAxisMulti;

class RatehuntGraphDlg : public AResizeDlg {
public:
  // prefixes: the products' name starts (not owned); folder: where the tables are.
  RatehuntGraphDlg(const AObjArray<CString>* prefixes, const CString& folder, CWnd* parent = nullptr);
  ~RatehuntGraphDlg() override;

  // The four panels of product index, given to the axis window.
  void ShowProduct(int index);
  A2DAxisMulti* Axis() const;

  AAxisWnd m_graph;

protected:
  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;
  afx_msg void OnProductChange();
  DECLARE_MESSAGE_MAP()

private:
  const AObjArray<CString>* prefixes_;
  CString folder_;
};
