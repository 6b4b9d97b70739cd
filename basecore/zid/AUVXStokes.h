// The Stokes block of the ZID header: the number of products and their FITS codes.
#pragma once
#include <cstdint>

class ABFile;
class AFITS;
class AUVXFile;

#pragma pack(push, 1)
class AUVXStokes {
public:
  AUVXStokes();
  explicit AUVXStokes(AUVXFile& file);  // the block of the file's header
  explicit AUVXStokes(ABFile& file);    // at the current position
  // From the first axis whose CTYPE contains STOKES (at most 8 codes); none without one.
  explicit AUVXStokes(AFITS& fits);

  AUVXFile& Load(AUVXFile& file);
  AUVXFile& Store(AUVXFile& file);
  int Load(ABFile& file);
  int Store(ABFile& file);

  int count() const { return nStokes; }
  int16_t& operator()(int i) { return codes[i]; }
  int16_t operator()(int i) const { return codes[i]; }

  // 1 and the index of the first of the used codes equal to code, else 0.
  int FindStokes(int code, int& position) const;

  int16_t nStokes;
  int16_t codes[8];
};
#pragma pack(pop)

static_assert(sizeof(AUVXStokes) == 18, "count and eight codes");
