/*
 * Rebuilds the per-antenna error and sensitivity lists from a ZID file while carrying over the
 * values already entered. Names and numbers come fresh from the antenna table; the other values
 * follow the position in the list, not the name.
 */
#include "model/AMTlscErrors.h"

#include <memory>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXTable.h>

namespace {

// The table object is owned and deleted here. A file without an "AN" table gives an empty list, so
// both updates then leave no items.
AUVXAntenns readAntennas(AUVXFile& file) {
  AUVXAntenns an;
  std::unique_ptr<AUVXTable> t(file.GetTable("AN"));
  if (t) an.Init(*t);
  return an;
}

}  // namespace

void AMTlscErrors::Update(AUVXFile& file) {
  AUVXAntenns an = readAntennas(file);
  // The copy must be taken before Free, as it is the only source of the old values. With 3 old
  // items and 5 antennas, the last two start from the defaults.
  AObjArray<AMTlscErrItem> old(*this);
  Free();
  for (int i = 0; i < an.count(); ++i) {
    AMTlscErrItem e = i < old.count() ? old(i) : AMTlscErrItem();
    e.name = an(i).Name();
    e.number = an(i).number;
    Add(e);
  }
}

void AMTlscSfd::Update(AUVXFile& file) {
  AUVXAntenns an = readAntennas(file);
  AUVXFqTbl fq(file);
  int ifs = fq.GetIFs() > 0 ? fq.GetIFs() : 1;
  AObjArray<AMSfdItem> old(*this);
  Free();
  for (int i = 0; i < an.count(); ++i) {
    AMSfdItem s;
    s.name = an(i).Name();
    s.number = an(i).number;
    // A value is kept only where both the antenna position and the IF existed before; other places
    // start at 0.
    for (int j = 0; j < ifs; ++j) s.sefd.Add(i < old.count() && j < old(i).sefd.count() ? old(i).sefd(j) : 0.0);
    Add(s);
  }
  AUVXHeader h(file);
  scanDuration = h.minTimeStep;
  // Channel spacing times channel count: 0.5 MHz and 16 channels give 8 MHz.
  bandwidth = (fq.GetFreq(1, 0, 0) - fq.GetFreq(0, 0, 0)) * fq.GetChannels();
}
