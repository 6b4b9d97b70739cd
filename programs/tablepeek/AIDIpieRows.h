// The rows of one table for its grid: one row held at a time, each display field's title and text.
#pragma once
#include <cstdint>
#include <vector>

#include <platcore/CString.h>

class ABFile;
class AIDIpie;

class AIDIpieRows {
public:
  AIDIpieRows(ABFile& file, const AIDIpie& hdu) : file_(file), hdu_(hdu) {}

  // Row (from 0) into the buffer; false when it cannot be read whole.
  bool LoadRow(int64_t row);
  // "NAME(rC)" for text, bit and single-element columns, else "e_NAME(rC)" for element e (from 1).
  CString FieldTitle(int field) const;
  // The field's value in the row held: text to its first NUL, L and B as unsigned numbers, I, J and K as signed
  // numbers, E as "%.6e", D as "%.9e", other codes as empty text.
  CString FieldText(int field) const;

  const AIDIpie& hdu() const { return hdu_; }

private:
  ABFile& file_;
  const AIDIpie& hdu_;
  std::vector<unsigned char> row_;
  int64_t held_ = -1;
};
