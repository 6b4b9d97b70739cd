// Splits a line in place into fields at separator characters, cutting it at a comment character.
#pragma once
#include <platcore/CString.h>

#include "foundation/AArray.h"

class ALineParse {
public:
  // `line` is kept, not copied, and cut in place by Parse. `seps`: the comment character
  // followed by the field separators, at most 15 characters in all.
  ALineParse(char* line, const char* seps);

  // The number of fields.
  int Parse();
  // Field k (from 0), trimmed of white space; empty when there is no such field.
  CString GetParam(int k);

private:
  char* line_;
  AArray<int> ends_;
  char seps_[16];
};
