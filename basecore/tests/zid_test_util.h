// Helpers for the ZID tests: sample headers, records and tables, raw byte access.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"

namespace zidtest {

template <class T>
T at(const std::string& bytes, size_t offset) {
  T v{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

template <class T>
void put(std::string& bytes, size_t offset, T v) {
  std::memcpy(bytes.data() + offset, &v, sizeof(T));
}

inline std::string text(const std::string& bytes, size_t offset, size_t n) {
  std::string s = bytes.substr(offset, n);
  return s.substr(0, s.find('\0'));
}

struct Shape {
  int stokes, IFs, channels, count;
};

inline AUVXHeader makeHeader(const Shape& s) {
  AUVXHeader h;
  h.count = s.count;
  h.info.epoch = 2000.0;
  h.info.obsDate = 2451545.25;
  h.info.reserved = 7;
  std::strcpy(h.info.bunit, "JY");
  std::strcpy(h.info.observer, "OBSERVER1");
  std::strcpy(h.info.telescop, "ARRAY");
  h.mnmx.init();
  h.stokes.nStokes = (int16_t)s.stokes;
  for (int k = 0; k < 8; ++k) h.stokes.codes[k] = (int16_t)(k < s.stokes ? -1 - k : 0);
  h.IFs = s.IFs;
  h.channels = s.channels;
  h.freq0 = 1.4e9;
  h.minTimeStep = 2.0;
  h.corrVersion = 1.5;
  std::strcpy(h.versDate, "2024-01-02");
  h.timeStep = 4.0;
  for (int k = 0; k < (int)sizeof(h.reserved2); ++k) h.reserved2[k] = (char)(k * 7 + 1);
  return h;
}

// Record n's header and values are functions of n, so a reader can check them anywhere.
inline AUVXGroup sampleGroup(int n) {
  AUVXGroup g;
  g.flags = (uint8_t)(n % 3 == 0 ? 1 : 0);
  g.fqSel = 1;
  g.source = (int16_t)(1 + n % 2);
  g.U = 1e-6f * (float)(n + 1);
  g.V = -2e-6f * (float)(n + 1);
  g.W = 3e-7f * (float)n;
  g.time = 10.0 * n;
  g.ant1 = (int8_t)(1 + n % 4);
  g.ant2 = (int8_t)(5 + n % 3);
  return g;
}

inline AUVXComplex sampleValue(int n, int element) {
  return AUVXComplex(n + element * 0.25, -n - element * 0.5, 1.0 + (element % 5));
}

inline void fillSample(AUVXVisibility& vis, int n) {
  for (int e = 0; e < vis.count(); ++e) vis.lpArray()[e] = sampleValue(n, e);
}

// A table of 1J, 1E and 2D columns with a keyword; rows are functions of their index and seed.
inline AUVXTable* sampleTable(const char* code, int rows, int seed = 0) {
  AUVXTable* t = new AUVXTable;
  t->SetID(AUVXTable::toHash(code, 1));
  t->AddKeyWord("REVISION", "3", 1);
  t->AddColumn("SOURCE ID", "", "1J");
  t->AddColumn("FLUX", "JY", "1E");
  t->AddColumn("POS", "DEGREES", "2D");
  t->SetRows(rows);
  for (int r = 0; r < rows; ++r) {
    t->SetNumber(r, 0, 0, r + seed);
    t->SetNumber(r, 1, 0, 0.5 * r + seed);
    t->SetNumber(r, 2, 0, 10.0 * r);
    t->SetNumber(r, 2, 1, -10.0 * r - seed);
  }
  return t;
}

// Writes a complete file of the shape with sample records and the given tables.
inline int writeSample(const std::string& path, const Shape& s, AUVXTable** tables = nullptr, int nTables = 0) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 1)) return 0;
  AUVXHeader h = makeHeader(s);
  AUVXVisibility vis(s.IFs, s.channels, s.stokes);
  AUVXMinMax ranges;
  for (int n = 0; n < s.count; ++n) {
    AUVXGroup g = sampleGroup(n);
    fillSample(vis, n);
    g.check(ranges);
    vis.check(ranges);
  }
  h.mnmx = ranges;
  if (!f.Write(h)) return 0;
  for (int n = 0; n < s.count; ++n) {
    AUVXGroup g = sampleGroup(n);
    fillSample(vis, n);
    if (!f.SeekUVGroup(n) || !g.store(f) || !vis.store(f)) return 0;
  }
  for (int k = 0; k < nTables; ++k) f.AddTable(*tables[k]);
  return f.Failed() ? 0 : f.Close();
}

// A descriptor file whose seek to one chosen offset fails.
class SeekFailFile : public AFile {
public:
  int64_t failAt = -1;
  int Seek(const int64_t& pos) override { return pos == failAt ? 0 : AFile::Seek(pos); }
};

}  // namespace zidtest
