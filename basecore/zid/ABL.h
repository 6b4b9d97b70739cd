// A baseline as a pair of antenna bytes.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#pragma pack(push, 1)
class ABL {
public:
  ABL() : a1(0), a2(0) {}
  ABL(int a, int b) : a1((uint8_t)a), a2((uint8_t)b) {}
  explicit ABL(short pair);  // the two bytes in memory order

  int tlsc1() const { return a1; }
  int tlsc2() const { return a2; }
  CString Str() const;

  uint8_t a1;
  uint8_t a2;
};
#pragma pack(pop)

static_assert(sizeof(ABL) == 2, "two antenna bytes");
