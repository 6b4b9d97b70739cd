// The binary settings file "MULTIBAND.bin": the int32 number of selections, each selection as a bit array
// (int32 bit count, then the bytes), then the make-parameter record.
#pragma once
#include "foundation/AArray.h"
#include "foundation/ABitArray.h"
#include "imaging/ABMakeParameters.h"

class ABFile;

// What a read found: the selections up to the first that fails (1 in selectionsRead when the count was
// read), and the make parameters (paramsRead 1 when the record was whole and sound).
struct MultibandSettingsRead {
  int selectionsRead = 0;
  int paramsRead = 0;
  AObjArray<ABitArray> selections;
  ABMakeParameters params;
};

void LoadMultibandSettings(ABFile& f, MultibandSettingsRead& out);
// 0 when a write failed; a failed count skips the selections but not the parameters.
int StoreMultibandSettings(ABFile& f, const AObjArray<ABitArray>& selections, const ABMakeParameters& params);
