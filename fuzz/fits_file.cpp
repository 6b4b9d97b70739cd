// A FITS file from memory: headers, random groups, binary and ASCII tables cell by cell, and
// typed ZID tables made from the extensions.
#include <memory>

#include <fits/AFITS.h>
#include <fits/AFITSRead.h>
#include <foundation/AMemFile.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXAntennsEx.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFluxes.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "fuzz_util.h"

namespace {

// Opens input bytes as FITS, builds the ZID header, Stokes, source and frequency objects from it,
// then reads the random groups through two separate paths and walks each extension. An extension
// is read as text cell by cell and then turned into a ZID table, whose two-letter code selects the
// typed readers. Nothing is read past the headers unless they parse, and caps on rows, columns,
// groups and extensions bound the work.
void extension(AFITSxtbl& x) {
  int rows = x.GetRows() < 16 ? x.GetRows() : 16;
  int columns = x.GetFullColumns();
  if (columns > 64) columns = 64;
  for (int c = 1; c <= columns; ++c) {
    Sink(x.asStringName(c).GetLength());
    for (int r = 1; r <= rows; ++r) Sink(x.asString(r, c).GetLength());
  }
  AObjArray<AFITSxtblKey> keys;
  x.GetTableKeys(keys);
  if (x.AllocData()) x.FreeData();
  std::unique_ptr<AUVXTable> t(x.ToZIDTable());
  if (!t) return;
  // The code holds the first letter in the low byte: "AN" is 65 + 78 * 256 = 20033.
  switch (t->code()) {
    case 'A' + 'N' * 256: Sink(AUVXAntenns(*t).count() + AUVXAntennsEx(*t).count()); break;
    case 'S' + 'U' * 256: Sink(AUVXSources(*t).count() + AUVXFluxes(*t).count()); break;
    case 'B' + 'L' * 256: Sink(AUVXBaseLines(*t).count()); break;
    case 'N' + 'X' * 256: Sink(AUVXPosition(*t).count()); break;
    case 'S' + 'L' * 256: {
      AUVXSkanList s;
      Sink(s.Create(*t));
      break;
    }
    default: break;
  }
  // These run after the typed readers, which therefore see the table as converted.
  t->CorrectIDI_FTS();
  t->Data_PC_UNIX();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AFITS fits(new TMemFile<AFile>(data, size));
  if (!fits.ReadHeaders()) return 0;
  AUVXHeader h(fits);
  AUVXStokes stokes(fits);
  AUVXSources sources(fits);
  AUVXFreqs freqs(fits, 1);
  Sink(h.count + stokes.count() + sources.count() + freqs.count());
  {
    AFITSRead read(&fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(fits);
    int n = 0;
    // At most 256 records are taken, however many the header announces.
    for (int k = 0; k < 256 && read.GetUVGVis(g, vis, n); ++k) Sink(n);
  }
  AArray<double> params, values;
  for (int g = 0; g < fits.GetRecords() && g < 4; ++g) fits.ReadGroup(g, params, values);
  for (int e = 0; e < fits.GetExtCount() && e < 16; ++e) extension(*fits.GetExt(e));
  return 0;
}
