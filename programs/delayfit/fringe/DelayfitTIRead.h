// Reads one time stamp per call: the unflagged records of the first pending time and of every later
// time within 1e-5 of it, as one DelayfitBLVisArray of the cross-hand combinations, with the parallel
// hands RR and LL beside them when a list holding both is given.
#pragma once
#include <cstdint>
#include <vector>

#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXTimeIntervalRead.h>

#include "DelayfitBLVisArray.h"

class DelayfitTIRead : public AUVXTimeIntervalRead {
public:
  DelayfitTIRead(AUVXRead* reader, const AArray<AStokesMix>& mixes, const AArray<AStokesMix>* hands = nullptr);
  ~DelayfitTIRead() override;

  void* GetArray() override { return m_pArray; }
  void AllocateArray() override;
  void AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) override;
  // The array of the last call; the caller owns it afterwards.
  DelayfitBLVisArray* TakeArray();

private:
  const AArray<AStokesMix>& m_Mixes;
  const AStokesMix* m_Hands[2] = {nullptr, nullptr};  // RR, LL
  std::vector<int8_t> m_Hand1, m_Hand2;
  DelayfitBLVisArray* m_pArray = nullptr;
};
