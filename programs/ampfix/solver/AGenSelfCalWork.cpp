/*
 * Runs the solver on one cell as a single time and frequency; the antenna count is read at
 * construction, and fStart must be set before Init.
 */
#include "solver/AGenSelfCalWork.h"

AGenSelfCalWork::AGenSelfCalWork(ASelfGenData& cell, CWnd* status, int* stop)
    : m_cell(&cell), m_status(status), m_stop(stop) {
  tStart = cell.t0;
  tEnd = cell.t1;
  nAnt = cell.size();
  nTimes = nFreqs = 1;
}

void AGenSelfCalWork::Init() {
  times.Free();
  times.Add(tStart);
  freqs.Free();
  freqs.Add(fStart);
  GenSelfCal::Init();
}

int AGenSelfCalWork::GetGains(AArray<std::complex<float>>& out) {
  if (GetG0(out) == nAnt) return nAnt;
  out.Free();
  return 0;
}
