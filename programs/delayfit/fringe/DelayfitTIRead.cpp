/*
 * Turns raw records into the cross-hand values of one time stamp. The constructor settles the hand
 * tables and the RR/LL pair once; after that AllocateArray starts an empty array, AddToArray
 * appends one item for a record and TakeArray passes the array to the caller. Both mix lists are
 * held by reference or pointer, so they must outlive the reader.
 */
#include "DelayfitTIRead.h"

DelayfitTIRead::DelayfitTIRead(AUVXRead* reader, const AArray<AStokesMix>& mixes, const AArray<AStokesMix>* hands)
    : AUVXTimeIntervalRead(reader, 0, 1e20, -1), m_Mixes(mixes) {
  for (int m = 0; m < mixes.count(); ++m) {
    // RR, LL, RL, LR: the hands of antenna 1 and of antenna 2.
    const int c = mixes(m).GetStokesID();
    // Only plain RR, LL, RL and LR get hands, 0 for R and 1 for L: RL, c = -3, gives 0 and 1.
    // Other combinations get -1.
    const bool single = mixes(m).code == 0 && c <= -1 && c >= -4;
    m_Hand1.push_back((int8_t)(single ? (c == -1 || c == -3 ? 0 : 1) : -1));
    m_Hand2.push_back((int8_t)(single ? (c == -1 || c == -4 ? 0 : 1) : -1));
  }
  if (hands)
    for (int k = 0; k < hands->count(); ++k) {
      const AStokesMix& h = (*hands)(k);
      if (h.code != 0) continue;
      const int c = h.GetStokesID();
      if (c == -1 && !m_Hands[0]) m_Hands[0] = &h;
      if (c == -2 && !m_Hands[1]) m_Hands[1] = &h;
    }
  // With one of the two missing neither is used, so AddToArray needs to test only m_Hands[0].
  if (!m_Hands[0] || !m_Hands[1]) m_Hands[0] = m_Hands[1] = nullptr;
}

DelayfitTIRead::~DelayfitTIRead() { delete m_pArray; }

void DelayfitTIRead::AllocateArray() {
  delete m_pArray;
  m_pArray = new DelayfitBLVisArray;
  m_pArray->hand1 = m_Hand1;
  m_pArray->hand2 = m_Hand2;
}

DelayfitBLVisArray* DelayfitTIRead::TakeArray() {
  DelayfitBLVisArray* a = m_pArray;
  m_pArray = nullptr;
  return a;
}

void DelayfitTIRead::AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double, double) {
  if (!m_pArray) return;
  m_pArray->time = group.time;
  DelayfitBLVisItem item;
  item.baseline = ABaseLineItem(group);
  const int IFs = vis.IFs() > 1 ? vis.IFs() : 1, channels = vis.channels(), B = m_Mixes.count();
  if (item.values.GrowBy(IFs, channels, B) != IFs * channels * B) return;
  const bool hands = m_Hands[0] && item.hands.GrowBy(IFs, channels, 2) == IFs * channels * 2;
  for (int i = 0; i < IFs; ++i)
    for (int c = 0; c < channels; ++c) {
      // Channels run fastest: with 16 channels, c = 3 of i = 2 is index 35.
      const AUVXComplex* src = vis(c + i * channels);
      for (int m = 0; m < B; ++m) item.values(c, i, m) = m_Mixes(m).GetVisible(src, 1);
      if (hands)
        for (int h = 0; h < 2; ++h) item.hands(c, i, h) = m_Hands[h]->GetVisible(src, 1);
    }
  item.record = record;
  item.u = group.U;
  item.v = group.V;
  item.time = group.time;
  m_pArray->Insert(item);
}
