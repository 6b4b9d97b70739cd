// Helpers of the export tests: astropy's presence and whole files as text.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "zid/AUVXTable.h"

inline bool haveAstropy() {
  return access("/usr/bin/python3", X_OK) == 0 &&
         std::system("/usr/bin/python3 -c 'import astropy.io.fits' >/dev/null 2>&1") == 0;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A copy of a table with its column names and formats as column(c, name, format) leaves them;
// cells of a column whose format changed are copied value by value, the others as bytes.
inline std::unique_ptr<AUVXTable> reshapedCopy(const AUVXTable& t,
                                               const std::function<void(int, CString&, CString&)>& column) {
  auto out = std::make_unique<AUVXTable>();
  out->SetID(t.id());
  for (int k = 0; k < t.keyWords(); ++k) out->AddKeyWord(t.KeyWordName(k), t.KeyWordValue(k), t.keyWord(k).type);
  for (int c = 0; c < t.columns(); ++c) {
    CString name = t.ColumnName(c), format = t.ColumnFormat(c);
    column(c, name, format);
    if (out->AddColumn(name, t.ColumnUnit(c), format) < 0) return nullptr;
  }
  if (!out->SetRows(t.rows())) return nullptr;
  for (int r = 0; r < t.rows(); ++r)
    for (int c = 0; c < t.columns(); ++c) {
      if (out->ColumnFormat(c) == t.ColumnFormat(c)) {
        std::memcpy(out->row(r) + out->ColumnOffset(c), t.row(r) + t.ColumnOffset(c), (size_t)t.ColumnSize(c));
        continue;
      }
      for (int e = 0; e < t.ParseFormat(c).repeat; ++e) out->SetNumber(r, c, e, t.Number(r, c, e));
    }
  return out;
}
