/*
 * Reads and writes the settings in one fixed order, with no tags between the parts, so both
 * functions must change together.
 */
#include "engine/MultibandSettings.h"

#include <cstdint>

#include "foundation/AFile.h"

void LoadMultibandSettings(ABFile& f, MultibandSettingsRead& out) {
  int32_t n = 0;
  if (f.ReadL(&n, 4) && n >= 0) {
    out.selectionsRead = 1;
    for (int32_t k = 0; k < n; ++k) {
      ABitArray bits;
      if (!bits.Load(f)) break;
      out.selections.Add(bits);
    }
  }
  out.paramsRead = out.params.Load(f) ? 1 : 0;
}

int StoreMultibandSettings(ABFile& f, const AObjArray<ABitArray>& selections, const ABMakeParameters& params) {
  int ok = 1;
  const int32_t n = selections.count();
  if (f.Write(&n, 4)) {
    for (int k = 0; k < selections.count() && ok; ++k) ok = selections(k).Store(f);
  } else {
    ok = 0;
  }
  // Store stands first so that an earlier failure held in ok cannot short-circuit it.
  return params.Store(f) && ok;
}
