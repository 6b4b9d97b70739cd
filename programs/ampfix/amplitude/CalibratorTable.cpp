/*
 * Reads the calibrator file into one table shared by the program and computes flux densities from
 * its entries. The table must be filled before FindCalibrator can match a name; the index it
 * returns selects the entry for CalibratorFlux. Loading twice appends the entries twice, and the
 * search then returns the earlier one.
 */
#include "amplitude/CalibratorTable.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <foundation/AFile.h>
#include <platcore/paths.h>

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == 0; }

}  // namespace

AArray<VLASourcePattrernItem>& CalibratorTable() {
  static AArray<VLASourcePattrernItem> table(0, 0, 64);
  return table;
}

CString CalibratorTablePath() { return plat::ProgramFolder() + "VLASRC.DAT"; }

int ParseCalibratorTable(const char* text, size_t size, AArray<VLASourcePattrernItem>& table) {
  size_t at = 0;
  auto field = [&](std::string& out) {
    while (at < size && blank(text[at])) ++at;
    const size_t from = at;
    while (at < size && !blank(text[at])) ++at;
    out.assign(text + from, at - from);
    return at > from;
  };
  int added = 0;
  for (;;) {
    VLASourcePattrernItem e{};
    std::string f;
    bool whole = true;
    for (int k = 0; k < 4 && whole; ++k) {
      char* end = nullptr;
      // The whole field has to be a number: "1.5x" leaves end at the x and stops the parse.
      whole = field(f) && ((e.coef[k] = std::strtod(f.c_str(), &end)), end && *end == 0 && std::isfinite(e.coef[k]));
    }
    if (!whole || !field(f)) break;
    if (f.size() >= sizeof e.srcName) continue;
    // e was zeroed and the name is at most 15 characters, so a NUL follows it.
    std::memcpy(e.srcName, f.data(), f.size());
    table.Add(e);
    ++added;
  }
  return added;
}

int LoadCalibratorTable() {
  AFile f;
  if (!f.Open(CalibratorTablePath(), 0x8000)) return -1;
  const int64_t n = f.GetFileSize();
  std::string text;
  // An empty file, or one of 64 MiB or more, adds nothing and the present count is returned.
  if (n > 0 && n < (int64_t)64 << 20) {
    text.resize((size_t)n);
    if (!f.ReadL(text.data(), (int)n)) text.clear();
  }
  ParseCalibratorTable(text.data(), text.size(), CalibratorTable());
  return CalibratorTable().count();
}

int FindCalibrator(const CString& name) {
  std::string s = name.str();
  const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  AArray<VLASourcePattrernItem>& t = CalibratorTable();
  for (int k = 0; k < t.count(); ++k)
    if (s == t(k).srcName) return k;
  return -1;
}

double CalibratorFlux(const VLASourcePattrernItem& e, double frequency) {
  if (!(frequency > 0)) return std::numeric_limits<double>::quiet_NaN();
  const double x = std::log10(frequency / 1e9);
  // Horner's form: at 10 GHz x = 1, so coefficients 1, -0.5, 0, 0 give 10^0.5, about 3.16 Jy.
  return std::pow(10.0, e.coef[0] + x * (e.coef[1] + x * (e.coef[2] + x * e.coef[3])));
}
