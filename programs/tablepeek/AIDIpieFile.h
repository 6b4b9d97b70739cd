// A FITS-IDI file open in the table viewer: every header-and-data unit in file order, read at start; table rows
// are read on demand (AIDIpieRows).
#pragma once
#include <foundation/AArray.h>
#include <foundation/AFile.h>

#include "AIDIpie.h"

// The file starts like FITS-IDI: SIMPLE, BITPIX and NAXIS = 0 as its first three cards. Leaves the file at its
// start when true.
bool CheckFITSIDI(ABFile& f);

class AIDIpieFile {
public:
  AIDIpieFile() : in_(&file) {}
  explicit AIDIpieFile(ABFile& source) : in_(&source) {}
  AIDIpieFile(const AIDIpieFile&) = delete;
  AIDIpieFile& operator=(const AIDIpieFile&) = delete;

  // Reads every unit from the file's start. A header cut short shows "---err" and ends the walk.
  int ReadHDUs();
  ABFile& source() { return *in_; }

  AFile file;  // the file opened by the viewer, unless another source was given
  APtrArray<AIDIpie*> hdus{0, 0, 256};

private:
  ABFile* in_;
};
