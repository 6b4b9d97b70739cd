// "Select parameters" of the RR/LL view: baselines, IFs, the two products, the channel range, the value, the
// x axis, the way of summing and the time intervals; OK reads the file on a worker that "Break" stops.
#pragma once
#include <foundation/ABitArray.h>
#include <zid/AUVXFqTbl.h>

#include "rrll/ARRLL_T_Data.h"
#include "workspace/CorrscopeReadDlg.h"
#include "workspace/CorrscopeViewWorkFrame.h"

class A2DAxisMultiCorrscope;

class CorrscopeRRLL_T_Dlg : public CorrscopeReaderDlg<ARRLL_T_Reader> {
public:
  enum { IDD = 11112 };
  explicit CorrscopeRRLL_T_Dlg(CWnd* parent = nullptr);
  ~CorrscopeRRLL_T_Dlg() override;

  // The file's lists and the defaults of a first showing: all baselines and IFs, RR over "1", amplitude
  // against time, the whole file in steps of at most 300 s.
  void Prepare(AUVXFile& file, int source, const ABaseLine& baselines, const AUVXAntenns& antennas) override;

  AUVXFqTbl fq;
  ABitArray IFMarks;
  int visType = 0, xAxis = 0, channels = 0;

  CorrscopeVIFsTbl& IFTable() { return IFTbl_; }
  // The code of product p (0: the constant).
  int ProductCode(int p) const;
  // The graph's axis of the last results.
  A2DAxisMultiCorrscope* MakeAxis(const CString& source) const;
  // The checks of the controls' values in their order; empty when they are fine.
  CString ReadControls() override;

protected:
  BOOL OnInitDialog() override;
  void StartRead() override;
  DECLARE_MESSAGE_MAP()

private:
  CorrscopeVIFsTbl IFTbl_;
};
