/*
 * Finds, reads and parses the channel-range file of a ZID file. ReadBandpassRanges loads the whole
 * file as bytes and hands them to ParseBandpassRanges, which adds one range for each line that
 * ThreeIntegers accepts.
 */
#include "bandpass/BandpassRanges.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <foundation/FilePath.h>

namespace {

// Three integers as "%d,%d,%d" takes them (blanks before each number); false when they are not there or one
// does not fit an int.
bool ThreeIntegers(const char* p, int v[3]) {
  for (int k = 0; k < 3; ++k) {
    // The comma must follow the number at once: "1, 5,9" is taken, "1 ,5,9" is not. Text after the
    // third number, such as a carriage return, is not looked at.
    if (k > 0 && *p++ != ',') return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long x = std::strtol(p, &end, 10);
    if (end == p || errno == ERANGE || x < INT_MIN || x > INT_MAX) return false;
    v[k] = (int)x;
    p = end;
  }
  return true;
}

}  // namespace

CString BandpassRangesPath(const CString& zidPath) { return getfPath(zidPath) + getfName(zidPath) + ".bph"; }

void ParseBandpassRanges(const char* text, size_t length, AArray<ABPCHRange>& ranges) {
  ranges.Free();
  size_t k = 0;
  while (k < length) {
    size_t end = k;
    while (end < length && text[end] != '\n') ++end;
    const std::string line(text + k, std::min<size_t>(end - k, 127));
    k = end + 1;
    if (line.empty() || line[0] == '#') continue;
    int v[3];
    if (!ThreeIntegers(line.c_str(), v)) continue;
    ABPCHRange r;
    r.antenna = v[0], r.first = v[1], r.last = v[2];
    ranges.Add(r);
  }
}

int ReadBandpassRanges(const CString& zidPath, AArray<ABPCHRange>& ranges) {
  ranges.Free();
  FILE* f = std::fopen(BandpassRangesPath(zidPath), "rb");
  if (!f) return 0;
  std::string text;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  std::fclose(f);
  ParseBandpassRanges(text.data(), text.size(), ranges);
  return ranges.count();
}
