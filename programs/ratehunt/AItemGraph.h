// One panel of the graph dialog: the points of a result table as filled squares.
#pragma once
#include <vector>

#include <axes/AGraph.h>
#include <platcore/CString.h>

class AItemGraph : public AGraph {
public:
  // Registers with the axis as a panel of its own.
  AItemGraph(ABAxis* axis, const CString& file, const CString& yName);
  ~AItemGraph() override;

  CString& getOY(CString& name) override;
  // The table's points widen the ranges (5 % on each side; 0.9 and 1.1 times a constant column; y from 0 for
  // "SNR"). A table that does not open leaves them and says "not good" once.
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  DWORD color = 0xC00000;
  CString file;
  CString yName;
  CString info;  // stays empty

private:
  // The table's points; false when it does not open.
  bool Read(std::vector<double>& x, std::vector<double>& y);
  bool warned_ = false;
};
