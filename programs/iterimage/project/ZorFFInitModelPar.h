// The initial model of one work item: its kind and, for external maps and models, the file.
#pragma once
#include <cstdint>

class ABFile;

struct ZorFFInitModelPar {
  enum Kind { kDelta = 0, kCleanComponents = 1, kExternalMap = 2, kExternalModel = 3 };

  int32_t kind = kDelta;
  char path[128] = {};  // always NUL-terminated

  // The path cut to 127 bytes; the rest of the field is zeroed.
  void SetPath(const char* text);
  // 1 when all 132 bytes were transferred; a failed read leaves the record as it was. A loaded path is
  // terminated at its last byte whatever the file holds.
  int Load(ABFile& file);
  int Store(ABFile& file) const;
};

static_assert(sizeof(ZorFFInitModelPar) == 132, "initial-model record");
