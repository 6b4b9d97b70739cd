// Bandpass solutions: per interval a complex gain for every antenna, parallel-hand polarisation slot, IF and
// channel of one calibrator, kept for every interval, and the division of each record by its antennas' gains.
// A gain is A e^{i phi}: A the autocorrelation power normalised by its band mean, phi the antenna's phase
// against the reference antenna.
#pragma once
#include <complex>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "approx/AFreeMatrix.h"
#include "bandpass/ABPCHRange.h"

class AUVXAntenns;
class AUVXHeader;

template <class T>
class ABPass_coef_item : public AFreeMatrix<T> {
public:
  // Dimensions: polarisation slot, IF (at least 1), channel.
  bool Init(int slots, int ifs, int channels) {
    return this->GrowBy((unsigned)slots, (unsigned)(ifs < 1 ? 1 : ifs), (unsigned)channels, 0u) > 0;
  }
  T& at(int s, int i, int c) { return this->lpArray()[((uint64_t)s * this->GetDim(1) + (unsigned)i) * this->GetDim(2) + (unsigned)c]; }

  double m_tStart = 0;
  double m_tEnd = 0;
  int32_t m_tlsc = 0;
};

using ABPassGain = ABPass_coef_item<std::complex<float>>;
using ABPassMark = ABPass_coef_item<int>;

class ABPass_Base {
public:
  ABPass_Base();
  virtual ~ABPass_Base();
  ABPass_Base(const ABPass_Base&) = delete;
  ABPass_Base& operator=(const ABPass_Base&) = delete;

  // Keeps the header, the antenna table and the calibrator's source number and counts the parallel hands.
  bool Init(AUVXHeader& header, AUVXAntenns& antenns, int sourceId);
  virtual bool Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd);

  // The index in m_gains of the antenna's item; -1 (reported once per run) when there is none.
  int GetTlscIndex(int tlsc);
  // The solution of an antenna at a time: the one holding t, else the one whose middle is nearer (the later
  // on a tie); -1 when the antenna has none.
  int SearchIndex(const double& t, int tlsc, int& before, int& after);
  // Divides every value of weight > 0 by sqrt(A1 A2) e^{i (phi1 - phi2)}; a zero or non-finite divisor leaves
  // the value and flags it. False, the record unchanged, for a product that is not RR, LL, RL, LR, XX, YY, XY
  // or YX. The divisors of a pair of solutions are worked out at its first record and kept until a solution
  // is added, so a kept solution is not to be changed in between.
  bool Calibrate(AUVXGroup& group, AUVXVisibility& vis);

  // The slot of a parallel-hand code, -1 for any other.
  int ParallelSlot(int code) const;
  // Cases reported once per run, and how many there were.
  int TlscErrors() const { return m_tlscErrors; }
  int RefErrors() const { return m_refErrors; }
  int FlaggedDivisors() const { return m_flaggedDivisors; }

  int32_t m_sourceId = 0;
  int32_t m_nPol = 0;
  AUVXAntenns* m_antenns = nullptr;
  AUVXHeader* m_pHeader = nullptr;
  APtrArray<ABPassGain*> m_gains;
  APtrArray<ABPassMark*> m_marks;
  APtrArray<ABPassGain*> m_solutions;

protected:
  // The antennas of the groups, ascending, each once.
  static int MakeTlscMap(AArray<AUVXGroup>& groups, AArray<int>& map);
  // New unit gains and zero marks for the antennas of the map; the old items are released unless they were
  // handed to m_solutions.
  bool MakeGains(AArray<int>& map);
  // Stamps the interval's gains and hands them to m_solutions.
  void KeepGains(double tStart, double tEnd);
  // The reference antenna of the map: the first station of the priority list, else the highest number; -1
  // for an empty map.
  int ReferenceTlsc(AArray<int>& map, int refTlsc);
  void MarkAll(int index, int value);
  int IFs() const;
  int Channels() const;
  void Report(int& counter, const CString& text);

  // The divisors of one pair of solutions, in the order of a record's values.
  enum : uint8_t { kDivide, kFlag, kLeave };
  struct PairDivisors {
    const ABPassGain *a = nullptr, *b = nullptr;
    int ifs = 0, channels = 0, stokes = 0;
    std::vector<std::complex<double>> factor;  // 1 / divisor
    std::vector<uint8_t> kind;
  };
  const PairDivisors* Divisors(int i1, int i2, AUVXVisibility& vis);

  std::vector<PairDivisors> m_divisors;
  std::unordered_map<int64_t, size_t> m_divisorIndex;
  int m_divisorsFor = -1;
  bool m_gainsKept = false;
  int m_tlscErrors = 0, m_refErrors = 0, m_flaggedDivisors = 0;
};

class ABPass : public ABPass_Base {
public:
  int GetTlscMap(AArray<AUVXGroup>& groups, AArray<int>& map) { return MakeTlscMap(groups, map); }
  bool InitInernalGain(AArray<int>& map) { return MakeGains(map); }
  bool AddGain(double tStart, double tEnd) {
    KeepGains(tStart, tEnd);
    return true;
  }
  // Amplitude bandpass from the calibrator's autocorrelations.
  bool Calculate_A_AC(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd);
  virtual void ModifyAmpl(int tlsc, AArray<float>& ampl, AArray<ABPCHRange>& ranges);
  // Phase bandpass by a polynomial across the band on the baselines to the reference antenna.
  bool Calculate_PHA_CS_APR(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd,
                            int refTlsc, int nCoef, bool flag, bool doPhase);
  // Phase bandpass by least squares over all baselines, channel by channel.
  bool Calculate_PH_CS_LMS1(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd,
                            int refTlsc);
  // The phases of the baselines to the reference, after checking that the baselines can be solved.
  bool Calculate_PH_CS_LMS(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd,
                           int refTlsc);

  AArray<ABPCHRange>* m_ranges = nullptr;
};

// The mean autocorrelation spectrum of each antenna as its gain.
class ABPass_ACorr : public ABPass_Base {
public:
  bool Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd) override;
};

// A straight-line phase across the band on the baselines to antenna 2.
class ABPass_Ph_CS_Apr : public ABPass_Base {
public:
  bool Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double tStart, double tEnd) override;
};
