// Helpers for the typed-table tests: hand-made tables and small files that carry them.
#pragma once
#include <initializer_list>
#include <memory>
#include <string>

#include "zid_test_util.h"

namespace zidtest {

struct Col {
  const char* name;
  const char* unit;
  const char* format;
};

// A table with the given code and columns and rows zeroed rows.
inline std::unique_ptr<AUVXTable> makeTable(const char* code, std::initializer_list<Col> cols, int rows, int suite = 1) {
  auto t = std::make_unique<AUVXTable>();
  t->SetID(AUVXTable::toHash(code, suite));
  for (const Col& c : cols) t->AddColumn(c.name, c.unit, c.format);
  t->SetRows(rows);
  return t;
}

// Rewrites the format of a column behind the builder's check, as a foreign file may hold it.
inline void forceFormat(AUVXTable& t, int column, const char* format) {
  AUVXTableManual& m = const_cast<AUVXTableManual&>(t.manual(column));
  std::memset(m.format, 0, sizeof(m.format));
  std::memcpy(m.format, format, std::strlen(format));
}

// A complete file of the shape whose header has the given reference frequency, with the tables.
inline int writeWithTables(const std::string& path, const Shape& s, double freq0,
                           std::initializer_list<AUVXTable*> tables) {
  AUVXFile f;
  if (!f.Open(path.c_str(), 1)) return 0;
  AUVXHeader h = makeHeader(s);
  h.freq0 = freq0;
  if (!f.Write(h)) return 0;
  AUVXVisibility vis(s.IFs, s.channels, s.stokes);
  for (int n = 0; n < s.count; ++n) {
    AUVXGroup g = sampleGroup(n);
    fillSample(vis, n);
    if (!f.SeekUVGroup(n) || !g.store(f) || !vis.store(f)) return 0;
  }
  for (AUVXTable* t : tables) f.AddTable(*t);
  return f.Failed() ? 0 : f.Close();
}

// A table read back from a file written with it.
inline std::unique_ptr<AUVXTable> throughFile(const std::string& path, AUVXTable& t) {
  const char code[3] = {(char)(t.id() & 0xFF), (char)((t.id() >> 8) & 0xFF), 0};
  if (!writeWithTables(path, Shape{1, 0, 4, 3}, 1.4e9, {&t})) return nullptr;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return nullptr;
  return std::unique_ptr<AUVXTable>(f.GetTable(code));
}

}  // namespace zidtest
