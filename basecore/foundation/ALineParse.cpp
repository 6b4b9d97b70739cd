/*
 * Parse records where each field ends and GetParam cuts fields out by those offsets, so Parse must
 * run first.
 */
#include "foundation/ALineParse.h"

#include <cstring>

ALineParse::ALineParse(char* line, const char* seps) : line_(line) {
  std::memset(seps_, 0, sizeof seps_);
  if (seps) std::strncpy(seps_, seps, sizeof seps_ - 1);
}

int ALineParse::Parse() {
  ends_.DeleteItems(0, ends_.count());
  if (!line_) return 0;
  const char comment = seps_[0];
  int i = 0;
  // Bytes above 127 belong to UTF-8 texts and are ordinary characters.
  for (; line_[i] != 0; ++i) {
    char c = line_[i];
    if (comment != 0 && c == comment) {
      line_[i] = 0;
      break;
    }
    if (std::strchr(seps_ + 1, c)) ends_.Add(i);
  }
  // The end of the text closes the last field, so an empty line has one empty field. "a;b;c" split
  // at ';' gives ends 1, 3 and 5.
  ends_.Add(i);
  return ends_.count();
}

CString ALineParse::GetParam(int k) {
  if (!line_ || k < 0 || k >= ends_.count()) return CString();
  int from = k == 0 ? 0 : ends_(k - 1) + 1;
  int to = ends_(k);
  CString s(line_ + from, to - from);
  s.Trim();
  return s;
}
