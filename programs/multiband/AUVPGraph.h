// The multi-frequency UV coverage of the listed ZID files: for every unflagged record of a selected setup,
// a cross at (-f u, -f v) and at its mirror for every IF and channel frequency f, on a square plane of the
// larger extent with 5 % margin.
#pragma once
#include <axes/AGraph.h>
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <platcore/CString.h>
#include <zid/AUVXFqTbl.h>

class AUVPGraph : public AGraph {
public:
  explicit AUVPGraph(ABAxis* axis) : AGraph(axis) {}
  ~AUVPGraph() override = default;

  // Keeps the arrays (owned by the caller) and copies the numbers.
  void SetParameters(const AObjArray<CString>* paths, const AObjArray<AUVXFqTbl>* tables,
                     const AObjArray<ABitArray>* selections, const AArray<int>* sources, double lowest,
                     double highest, double uMax, double vMax);

  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  // Points drawn by the last draw (each with its mirror).
  long long Drawn() const { return drawn_; }

private:
  const AObjArray<CString>* paths_ = nullptr;
  const AObjArray<AUVXFqTbl>* tables_ = nullptr;
  const AObjArray<ABitArray>* selections_ = nullptr;
  const AArray<int>* sources_ = nullptr;
  double lowest_ = 0, highest_ = 0, uMax_ = 0, vMax_ = 0;
  long long drawn_ = 0;
};
