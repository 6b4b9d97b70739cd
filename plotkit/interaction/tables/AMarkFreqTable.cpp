/*
 * Supplies the inherited mark grid with its size and frequencies from a borrowed list, giving 0.0
 * for cells outside it.
 */
#include "interaction/tables/AMarkFreqTable.h"

#include <zid/AUVXFreqs.h>

void AMarkFreqTable::SetParameters(AUVXFreqs* f, ABitArray* bits) {
  freqs = f;
  ABMarkFreqTable::SetParameters(f ? f->IFs() : 0, f ? f->channels() : 0, bits);
}

double AMarkFreqTable::GetFreq(int channel, int IF) {
  if (!freqs || channel < 0 || IF < 0 || channel >= freqs->channels()) return 0.0;
  // With 8 channels, channel 2 of IF 1 is entry 2 + 8 * 1 = 10.
  int k = channel + freqs->channels() * IF;
  return k < freqs->count() ? (*freqs)(k) : 0.0;
}
