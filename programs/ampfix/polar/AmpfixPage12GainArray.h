// The leakage terms of task 12 in memory: one item per antenna, frequency setup and solution interval (model 2,
// key 1 the calibrator), DA in entry 0 and DB in entry 1 of each IF; and their removal from the cross hands of
// the records of the sources marked "Apply to".
#pragma once
#include <complex>

#include <foundation/ABitArray.h>
#include <gains/AGainArray.h>

class AUVXAntenns;
class AUVXSources;

class AmpfixPage12GainArray : public AGainArray {
public:
  explicit AmpfixPage12GainArray(int IFs) : AGainArray(IFs, 2) {}

  // The terms of an antenna for a record (interpolated between intervals), a new item the caller deletes, or null.
  AGainArrayItem* TermsFor(AUVXGroup& group, int antenna) { return GetGainForTlscLinear(group, antenna, m_source); }

  // One record: sources not in the list and unmarked sources pass unchanged (1); a record without terms for both
  // antennas gives 0. Otherwise, per IF and channel whose four products have weights above 0,
  //   RL' = (RL - conj(DB_2) RR - DA_1 LL) e^{i(chi1 + chi2)},  LR' = (LR - conj(DA_2) LL - DB_1 RR) e^{-i(chi1 + chi2)};
  // RR, LL and the weights stay.
  int Correct(AUVXGroup& group, AUVXVisibility& vis);

  int m_RR = -1, m_LL = -1, m_RL = -1, m_LR = -1;  // positions in the input's products
  int m_source = -1;                                // the calibrator
  AUVXAntenns* m_antennas = nullptr;
  AUVXSources* m_sources = nullptr;
  ABitArray* m_marks = nullptr;
  double obsDate = 0;

  int m_unknownSources = 0;   // records whose source the list lacks
  int m_firstUnknown = 0;     // the first such source number
  int m_withoutTerms = 0;     // records left out
};
