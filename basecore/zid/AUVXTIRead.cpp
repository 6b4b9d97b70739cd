/*
 * Collects the records of each time interval into a mean array, optionally after turning their
 * Stokes products into given combinations. The interval reader calls AllocateArray and AddToArray;
 * the derived class only changes the values on their way into the array.
 */
#include "zid/AUVXTIRead.h"

AUVXTIRead::AUVXTIRead(AUVXRead* reader, double start, double end, double length, int mode)
    : AUVXTimeIntervalRead(reader, start, end, length), m_Mode(mode) {}

AUVXTIRead::~AUVXTIRead() { delete m_pArray; }

void AUVXTIRead::AllocateArray() {
  // The previous interval's array ends here, which is why a pointer from GetTimeInterval does not
  // outlive the next call.
  delete m_pArray;
  m_pArray = new AUVXTimeMeanArray(m_Mode);
}

void AUVXTIRead::AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) {
  if (m_pArray) m_pArray->Add(&vis, group, record, start, end);
}

AUVXTIRead_RL::AUVXTIRead_RL(AUVXRead* reader, double start, double end, double length, AArray<AStokesMix>* mixes,
                             int mode)
    : AUVXTIRead(reader, start, end, length, mode), m_pMixes(mixes) {}

namespace {
// A mix reads only positions of the record's Stokes block.
bool fits(const AStokesMix& m, int stokes) {
  auto in = [stokes](int p) { return p >= 0 && p < stokes; };
  // A mix with code 0 needs just one product: A's position if it is set, otherwise B's. Other
  // mixes need both.
  if (m.code == 0) return in(m.A.pos >= 0 ? m.A.pos : m.B.pos);
  return in(m.A.pos) && in(m.B.pos);
}
}  // namespace

void AUVXTIRead_RL::AddToArray(AUVXGroup& group, AUVXVisibility& vis, int record, double start, double end) {
  if (!m_pMixes) {
    AUVXTIRead::AddToArray(group, vis, record, start, end);
    return;
  }
  const int nMix = m_pMixes->count();
  const int nIF = vis.IFs() > 1 ? vis.IFs() : 1;
  // The buffer is reused from record to record and reshaped only when the dimensions change.
  if (m_Mixed.IFs() != nIF || m_Mixed.channels() != vis.channels() || m_Mixed.stokes() != nMix)
    m_Mixed.GrowBy(nIF, vis.channels(), nMix);
  const int nF = m_Mixed.freqs();
  for (int f = 0; f < nF; ++f) {
    const AUVXComplex* in = vis(f);
    for (int m = 0; m < nMix; ++m) {
      const AStokesMix& mix = (*m_pMixes)(m);
      // A mix that this record cannot supply is stored as zero, so every frequency still has nMix
      // products and no value of an earlier record remains.
      m_Mixed(f, m) = fits(mix, vis.stokes()) ? mix.GetVisible(in, 0) : AUVXComplex(0, 0, 0);
    }
  }
  if (m_pArray) m_pArray->Add(&m_Mixed, group, record, start, end);
}
