/*
 * Sets, writes and reads the CLEAN settings of one work item: 28 bytes of plain fields, then the
 * boxes, then zero padding, so that records can be found by index and rewritten in place.
 */
#include "project/ZorFFCleanPar.h"

#include <string>

#include <foundation/AMemFile.h>

#include "project/ZorFFParLayout.h"

void ZorFFCleanPar::Reset() {
  process = 1;
  gain = 0.1;
  stopLevel = 0.5;
  iterations = 10000;
  flags = 0;
  boxes = ATrackerArrayInAxis();
}

int ZorFFCleanPar::Store(ABFile& file) {
  // The whole slot is made first, so that a refused or failed record writes nothing.
  TMemFile<> slot;
  if (!slot.Write(&process, 4) || !slot.Write(&gain, 8) || !slot.Write(&stopLevel, 8) ||
      !slot.Write(&iterations, 4) || !slot.Write(&flags, 4) || !boxes.Store(slot))
    return 0;
  std::string bytes = slot.bytes();
  if ((int)bytes.size() > sfp::kCleanSlot) return 0;
  bytes.resize(sfp::kCleanSlot, '\0');
  return file.WriteL(bytes.data(), (int64_t)bytes.size());
}

// Fields are read one by one in Store's order. The padding after the boxes is left unread, so the
// next record has to be reached by a seek.
int ZorFFCleanPar::Load(ABFile& file) {
  int32_t p = 0, it = 0, f = 0;
  double g = 0, s = 0;
  if (!file.ReadL(&p, 4) || !file.ReadL(&g, 8) || !file.ReadL(&s, 8) || !file.ReadL(&it, 4) || !file.ReadL(&f, 4))
    return 0;
  if (!boxes.Load(file)) return 0;
  process = p;
  gain = g;
  stopLevel = s;
  iterations = it;
  flags = f;
  return 1;
}
