// Helpers of the export tests: the validators' presence, fitsverify's report and whole files as text.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "zid/AUVXTable.h"

inline bool haveAstropy() {
  return access("/usr/bin/python3", X_OK) == 0 &&
         std::system("/usr/bin/python3 -c 'import astropy.io.fits' >/dev/null 2>&1") == 0;
}

inline bool haveFitsverify() { return access("/usr/bin/fitsverify", X_OK) == 0; }

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// fitsverify's report of a file (kept in report): its counts and its warning and error lines.
struct Verified {
  int errors = -1, warnings = -1;
  std::vector<std::string> warningLines, errorLines;
  std::string text;
};

inline Verified fitsverify(const std::string& report, const std::string& file) {
  Verified v;
  std::string cmd = "/usr/bin/fitsverify '" + file + "' > '" + report + "' 2>&1";
  if (std::system(cmd.c_str()) == -1) return v;
  v.text = slurp(report);
  std::istringstream in(v.text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("*** Warning", 0) == 0) v.warningLines.push_back(line);
    if (line.rfind("*** Error", 0) == 0) v.errorLines.push_back(line);
    int w, e;
    if (std::sscanf(line.c_str(), "**** Verification found %d warning(s) and %d error(s).", &w, &e) == 2) {
      v.warnings = w;
      v.errors = e;
    }
  }
  return v;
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

// The warnings the exported forms draw by their conventions: deprecated keywords (BLOCKED, EPOCH), the
// random groups' axis of length 0 without a description, the dots, blanks and dashes of AIPS and
// FITS-IDI column names, and the FITS-IDI matrix axes beyond a table's NAXIS.
inline bool knownWarning(const std::string& w) {
  static const char* const known[] = {"BLOCKED", "EPOCH", "CTYPEi", "CRVALi", "CRPIXi", "contains character",
                                      "is not in range 1-2 (NAXIS)"};
  for (const char* k : known)
    if (w.find(k) != std::string::npos) return true;
  return false;
}
