// FITS-IDI files in the table viewer's reader: every unit's header, then the first rows' titles and texts.
#include <algorithm>

#include <foundation/AMemFile.h>

#include "AIDIpieFile.h"
#include "AIDIpieRows.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  CheckFITSIDI(f);
  f.Seek(0);
  AIDIpieFile idi(f);
  idi.ReadHDUs();
  for (int u = 0; u < idi.hdus.count(); ++u) {
    const AIDIpie& hdu = *idi.hdus(u);
    Sink(hdu.NextHDUOffset());
    const int fields = std::min(hdu.FieldCount(), 512);
    AIDIpieRows rows(f, hdu);
    const int64_t n = std::min<int64_t>(hdu.RowCount(), 16);
    for (int64_t r = 0; r < n; ++r) {
      if (!rows.LoadRow(r)) continue;
      for (int k = 0; k < fields; ++k) {
        Sink(rows.FieldTitle(k));
        Sink(rows.FieldText(k));
      }
    }
  }
  return 0;
}
