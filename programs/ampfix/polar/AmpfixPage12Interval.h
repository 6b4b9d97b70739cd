// The leakage systems of one solution interval, one per IF and frequency setup of the calibrator, and their
// solution into gain items.
#pragma once
#include <complex>
#include <memory>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "polar/AmpfixPage12Solve.h"

class AmpfixPage12GainArray;

class AmpfixPage12Interval {
public:
  // setupIDs: the calibrator's frequency setups in table order; antennas: the numbers of the "AN" table.
  AmpfixPage12Interval(int IFs, const AArray<int>& setupIDs, const AArray<int>& antennas, int source);

  // The system of IF i and setup row q, made when absent.
  AmpfixPage12Solve& Cell(int i, int q);
  bool Empty() const;

  // Solves every system, setup by setup in table order, IF by IF, into items of [start, end) appended to gains
  // (one per antenna and setup, in the order made); then deletes the systems. A system that cannot be solved
  // gives no terms and a line in status; one whose rank falls short keeps its free unknowns at 0 and is counted
  // in shortRank. The calibrator's polarisation of every system solved is appended to P when given. Returns the
  // number of items made.
  int Solve(double start, double end, AmpfixPage12GainArray& gains, CString& status, int& shortRank,
            std::vector<std::complex<double>>* P = nullptr);

  static constexpr double kTolerance = 1e-6;

private:
  int m_IFs;
  AArray<int> m_setups, m_antennas;
  int m_source;
  std::vector<std::unique_ptr<AmpfixPage12Solve>> m_cells;  // (q, i) at q x IFs + i
};
