// The value ranges of records rewritten in place, and the header's ranges widened with them.
#pragma once
#include "zid/AUVXMinMax.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;

namespace zid {

class StoredRanges {
public:
  // What a record was stored with: its (u, v, w) and time, its values (flagged ones too).
  void Note(const AUVXGroup& group);
  void Note(const AUVXVisibility& values);
  // Widens the value ranges of the file's header with what was noted, so that they cover the records;
  // the file's position is kept. 1 when nothing was noted; 0 when the header could not be read or written.
  int Store(AUVXFile& file);

private:
  AUVXMinMax seen_;
  int noted_ = 0;
};

}  // namespace zid
