/*
 * Stores the invert parameters of one source in a fixed slot: the base class's record, the 32-byte
 * name, then the baselines, whose number varies.
 */
#include "project/ZorFFMakeParameters.h"

#include <cstring>

#include <foundation/AMemFile.h>

static_assert(ABMakeParameters::kStoredSize + 32 + 4 == sfp::kMakeFixed, "make-map record before its baselines");

ZorFFMakeParameters::ZorFFMakeParameters() : baselines(0, 64) { std::memset(sourceName, 0, sizeof(sourceName)); }

void ZorFFMakeParameters::SetSourceName(const char* name) {
  std::memset(sourceName, 0, sizeof(sourceName));
  if (name) std::strncpy(sourceName, name, sizeof(sourceName) - 1);
}

int ZorFFMakeParameters::Store(ABFile& file) const {
  // At 3 bytes a baseline, 698 of them take 2094 of the slot's 2480 bytes.
  if (baselines.count() > sfp::kMaxMakeBaselines) return 0;
  // The whole slot is made first, so that a refused or failed record writes nothing.
  TMemFile<> slot;
  if (!ABMakeParameters::Store(slot) || !slot.Write(sourceName, sizeof(sourceName)) || !baselines.Store(slot))
    return 0;
  std::string bytes = slot.bytes();
  if ((int)bytes.size() > sfp::kMakeSlot) return 0;
  bytes.resize(sfp::kMakeSlot, '\0');
  return file.WriteL(bytes.data(), (int64_t)bytes.size());
}

int ZorFFMakeParameters::Load(ABFile& file) {
  // The data goes into a copy of this object, so a failed part leaves the object unchanged, and
  // members the loads do not touch survive the assignment.
  ZorFFMakeParameters r(*this);
  if (!r.ABMakeParameters::Load(file) || !file.ReadL(r.sourceName, sizeof(r.sourceName))) return 0;
  r.sourceName[sizeof(r.sourceName) - 1] = 0;
  if (!r.baselines.Load(file)) return 0;
  *this = r;
  return 1;
}
