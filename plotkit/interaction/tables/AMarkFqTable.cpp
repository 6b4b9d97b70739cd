/*
 * Supplies the inherited mark grid with its size and frequencies from one setup of a table, or
 * with zeros when there is no table.
 */
#include "interaction/tables/AMarkFqTable.h"

#include <zid/AUVXFqTbl.h>

void AMarkFqTable::SetParameters(AUVXFqTbl* table, int setup, ABitArray* bits) {
  fqTbl = table;
  freqSel = setup;
  ABMarkFreqTable::SetParameters(table ? table->GetRealIFs() : 0, table ? table->GetChannels() : 0, bits);
}

double AMarkFqTable::GetFreq(int channel, int IF) { return fqTbl ? fqTbl->GetFreq(channel, IF, freqSel) : 0.0; }
