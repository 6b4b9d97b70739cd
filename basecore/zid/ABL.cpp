/*
 * Splits a short into two antenna bytes and prints the pair, as in 3-7.
 */
#include "zid/ABL.h"

#include <cstring>

ABL::ABL(short pair) { std::memcpy((void*)this, &pair, 2); }

CString ABL::Str() const {
  CString s;
  s.Format("%d-", (int)a1);
  s.AppendFormat("%d", (int)a2);
  return s;
}
