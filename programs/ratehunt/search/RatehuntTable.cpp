/*
 * Reads a two-column text table back into vectors and fits padded axis ranges around such columns.
 * The reader skips the heading line and any line without two finite numbers, so x and y stay
 * equally long, as the range function requires. Ranges grow from what the caller passes in, so
 * curves can share one.
 */
#include "RatehuntTable.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include <foundation/AFile.h>

namespace {

constexpr int64_t kMaxTable = 64 << 20;

// Two numbers at the start of the text (blanks and tabs before and between them).
bool twoNumbers(const char* s, double& a, double& b) {
  char* end = nullptr;
  a = std::strtod(s, &end);
  if (end == s) return false;
  const char* t = end;
  b = std::strtod(t, &end);
  if (end == t) return false;
  return std::isfinite(a) && std::isfinite(b);
}

}  // namespace

int ReadRatehuntTable(ABFile& file, std::vector<double>& x, std::vector<double>& y) {
  x.clear();
  y.clear();
  const int64_t size = file.GetFileSize();
  if (size < 0 || size > kMaxTable || !file.Seek(0)) return 0;
  std::string text((size_t)size, '\0');
  if (size > 0 && !file.ReadL(text.data(), size)) return 0;
  size_t at = text.find('\n');
  // A heading alone is a valid, empty table.
  if (at == std::string::npos) return 1;
  ++at;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 2 || line.find('\0') != std::string::npos) continue;
    double a, b;
    if (!twoNumbers(line.c_str(), a, b)) continue;
    x.push_back(a);
    y.push_back(b);
  }
  return 1;
}

void RatehuntGraphRange(const std::vector<double>& x, const std::vector<double>& y, bool snr, TMinMax& range) {
  if (x.empty() || x.size() != y.size()) return;
  TMnMx own;
  for (size_t i = 0; i < x.size(); ++i) {
    range.x.check(x[i]);
    range.y.check(y[i]);
    own.check(y[i]);
  }
  if (snr) range.y.min = 0;
  const double dx = range.x.max - range.x.min;
  range.x.min -= 0.05 * dx;
  range.x.max += 0.05 * dx;
  // Flatness is relative and judged on this column alone: 100 to 100.0005 gives about 5e-6, so
  // constant. The negated test also makes 0/0, a column of zeros, constant.
  const bool constant = !(std::fabs((own.max - own.min) / own.max) >= 1e-5);
  if (!constant) {
    const double dy = range.y.max - range.y.min;
    range.y.min -= 0.05 * dy;
    range.y.max += 0.05 * dy;
  } else {
    range.y.min *= 0.9;
    range.y.max *= 1.1;
  }
  // Scaling a negative constant reverses the ends: -10 gives -9 and -11.
  if (range.y.min > range.y.max) std::swap(range.y.min, range.y.max);
  // The padding above pushed the SNR floor below zero.
  if (snr) range.y.min = 0;
  // One point, or a column of zeros: a span the axis can divide.
  if (!(range.x.max > range.x.min)) {
    range.x.min -= 1;
    range.x.max += 1;
  }
  if (!(range.y.max > range.y.min)) {
    if (!snr) range.y.min -= 1;
    range.y.max += 1;
  }
}
