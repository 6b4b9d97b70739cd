// The arithmetic of the CLEAN step of a work item (the restoring kernel, the split of negative components,
// the components spread with the kernel, the running totals) and the set of maps one step writes, which
// replace the old maps only when all of them were written.
#pragma once
#include <vector>

#include <foundation/AMatrix.h>
#include <maps/AMapHeader.h>
#include <platcore/CString.h>
#include <zid/TMnMx.h>

// The elliptical Gaussian of the map's beam sampled at the map's pixel steps (odd sizes, centred); 0 when the
// map has fewer than two rows or columns or its range gives no positive step.
int CleanRestoringKernel(const ABeamPar& beam, const TMinMax& range, unsigned rows, unsigned columns,
                         AMatrix<float>& kernel);

// Moves every component that is not >= 0 (negative or NaN) from components to negatives, which is sized as
// components and zero elsewhere. The number moved.
int SplitNegativeComponents(AMatrix<float>& components, AMatrix<float>& negatives);

// Adds every non-zero component spread by the kernel (centred on it) to model; the part of the kernel outside
// the map is dropped.
void SpreadComponents(const AMatrix<float>& components, const AMatrix<float>& kernel, AMatrix<float>& model);

// A previous running total that may go on: same x range, y range and size as the map of this step.
bool SameMapFrame(const TMinMax& a, const AMatrix<float>& ma, const TMinMax& b, const AMatrix<float>& mb);

// Maps written to scratch files in their folders and moved over their targets together by Commit; whatever is
// not committed is removed.
class ZorFFMapSet {
public:
  ZorFFMapSet() = default;
  ZorFFMapSet(const ZorFFMapSet&) = delete;
  ZorFFMapSet& operator=(const ZorFFMapSet&) = delete;
  ~ZorFFMapSet() { Discard(); }

  // Header, range record and pixels (the value range from the pixels); 0 when the scratch file cannot be made
  // or written.
  int Write(const CString& target, const AMapHeader& header, const TMinMax& range, AMatrix<float>& pixels);
  // 0 when a move fails; the scratch files not moved are removed.
  int Commit();
  void Discard();

private:
  struct Pending {
    CString scratch, target;
  };
  std::vector<Pending> pending_;
};
