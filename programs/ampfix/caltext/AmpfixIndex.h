// The IFs and polarisations that one value column of a TSYS header's INDEX list fills: entry i (IF i + 1)
// holds the polarisation (0 the first, 1 the second) or -1 where the column fills nothing.
#pragma once
#include <foundation/AArray.h>

class AmpfixIndex : public AArray<int> {
public:
  explicit AmpfixIndex(int IFs) : AArray<int>(IFs > 0 ? IFs : 0) {
    for (int i = 0; i < count(); ++i) (*this)(i) = -1;
  }
};

// The columns of one INDEX list, in order.
class AmpfixIndexArray : public APtrArray<AmpfixIndex*> {
public:
  AmpfixIndexArray() { SetItemAutoDelete(1); }
  AmpfixIndexArray(const AmpfixIndexArray&) = delete;
  AmpfixIndexArray& operator=(const AmpfixIndexArray&) = delete;
};
