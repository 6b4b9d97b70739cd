#include "DelayfitTIRead.h"

DelayfitTIRead::DelayfitTIRead(AUVXRead* reader, const AArray<AStokesMix>& mixes)
    : AUVXTimeIntervalRead(reader, 0, 1e20, -1), m_Mixes(mixes) {}

DelayfitTIRead::~DelayfitTIRead() { delete m_pArray; }

void DelayfitTIRead::AllocateArray() {
  delete m_pArray;
  m_pArray = new DelayfitBLVisArray;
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
  for (int i = 0; i < IFs; ++i)
    for (int c = 0; c < channels; ++c) {
      const AUVXComplex* src = vis(c + i * channels);
      for (int m = 0; m < B; ++m) item.values(c, i, m) = m_Mixes(m).GetVisible(src, 1);
    }
  item.record = record;
  item.u = group.U;
  item.v = group.V;
  item.time = group.time;
  m_pArray->Insert(item);
}
