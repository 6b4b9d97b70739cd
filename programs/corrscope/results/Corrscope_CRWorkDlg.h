// Reduces every record of one baseline to one complex value per marked IF, by the peak of its correlation
// function, one channel or the mean of all channels, and writes them into the correlation-values file.
#pragma once
#include <functional>

#include <foundation/ABitArray.h>
#include <interaction/dialogs/AThreadPrcDlg.h>
#include <zid/AUVXBaseLines.h>

#include "results/Corrscope_CRValPosItem.h"

class AUVXFile;
class AUVXFqTbl;
namespace plat::sig {
template <class T>
class Dft1D;
}

namespace corrscope {
// The correlation function of n channel values (transformed in place): the value at the first lag of the
// greatest modulus divided by n, and that lag as a delay for channels of width Hz (lags of n/2 and above
// negative).
void CorrelationPeak(const plat::sig::Dft1D<float>& dft, std::complex<float>* work, int n, double width,
                     Corrscope_CRValPosItem& item);
}  // namespace corrscope

class Corrscope_CRWorkDlg : public AThreadPrcDlg {
public:
  explicit Corrscope_CRWorkDlg(CWnd* parent = nullptr);
  ~Corrscope_CRWorkDlg() override;

  AUVXFile* file = nullptr;
  int source = 1;
  int stokesIndex = 0;
  int fqId = 1;
  const AUVXFqTbl* fq = nullptr;
  const ABitArray* IFMask = nullptr;
  ABaseLineItem baseline;
  CString zidPath;
  CString resultPath;    // empty: a new scratch file in the user's temporary folder
  int corrMode = 1;      // 1: the peak of each record's correlation function
  int channel = 0;       // without corrMode: the channel, or -1 for the mean of all channels

  // The worker body: 1 when the file was written, 0 on failure or stop (no file is left then).
  int Working() override;
  // The marked IFs taken (at most 256) and their arrays after a run.
  const AArray<int>& IFs() const { return IFs_; }
  Corrscope_CRValPosItemArray& Items(int block) { return *arrays_(block); }
  // Set when more IFs were marked than a file holds.
  int tooManyIFs = 0;
  // Called with each taken record's number before it is reduced (tests stop the run there).
  std::function<void(int)> onRecord;

protected:
  BOOL OnInitDialog() override;

private:
  void TakeIFs();
  void FreeArrays();
  int Reduce();
  int Write();

  AArray<int> IFs_{0, 0, 16};
  APtrArray<Corrscope_CRValPosItemArray*> arrays_{0, 0, 16};
  int stokesCode_ = 0;
};
