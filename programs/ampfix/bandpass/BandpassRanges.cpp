#include "bandpass/BandpassRanges.h"

#include <cstdio>
#include <string>

#include <foundation/FilePath.h>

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
    int antenna, first, last;
    if (std::sscanf(line.c_str(), "%d,%d,%d", &antenna, &first, &last) != 3) continue;
    ABPCHRange r;
    r.antenna = antenna, r.first = first, r.last = last;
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
