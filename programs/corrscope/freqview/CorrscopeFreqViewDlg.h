// "Select parameters" of the spectrum view: baselines, products, IF and channel ranges, the kind of value and
// the time intervals; OK reads the file on a worker that "Break" stops.
#pragma once
#include <interaction/tables/AStokesTbl.h>

#include "freqview/AFV_Data.h"
#include "workspace/CorrscopeReadDlg.h"

class CorrscopeFreqViewDlg : public CorrscopeReaderDlg<AFV_Reader> {
public:
  enum { IDD = 154 };
  explicit CorrscopeFreqViewDlg(CWnd* parent = nullptr);
  ~CorrscopeFreqViewDlg() override;

  // The file's lists and the defaults of a first showing: all baselines, the first product, the whole file.
  void Prepare(AUVXFile& file, int source, const ABaseLine& baselines, const AUVXAntenns& antennas) override;

  // The range check of the controls' values; empty when they are fine.
  CString ReadControls() override;

protected:
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()

private:
  AStokesTbl stokesTbl_;
};
