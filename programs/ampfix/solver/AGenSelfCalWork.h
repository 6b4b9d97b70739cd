// The gain solver fed from one cell: one complex gain per antenna of the cell (one time and one frequency
// point), the cell's baseline matrix as the data; a pair the cell has no visibility for adds no term.
#pragma once
#include <complex>

#include <foundation/AArray.h>
#include <selfcal/GenSelfCal.h>

#include "solver/ASelfGenData.h"

class CWnd;

class AGenSelfCalWork : public GenSelfCal {
public:
  // The status control and the stop flag belong to the work dialog; the solver does not use them (the callers
  // test the flag after Solve).
  AGenSelfCalWork(ASelfGenData& cell, CWnd* status, int* stop);

  void Init() override;
  std::complex<double> GetRatio(int k, int l, int, int) override { return m_cell->M(k, l); }
  double GetWeightFactor(int k, int l, int, int) override { return m_cell->present(k, l) ? 1.0 : 0.0; }

  // The gain of every antenna of the cell, in the order of its antennas; their number, 0 when there is none.
  int GetGains(AArray<std::complex<float>>& out);

protected:
  ASelfGenData* m_cell;
  CWnd* m_status;
  int* m_stop;
};
