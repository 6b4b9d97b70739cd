#include "config/AfxValues.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

int afxInteger(const char* text) {
  if (!text) return 0;
  const long long v = std::strtoll(text, nullptr, 10);
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
}

namespace {

locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return c;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

double slowReal(const char* text) {
  const locale_t c = cLocale();
  return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

}  // namespace

// A plain decimal goes through from_chars (as correctly rounded as strtod, and much quicker); anything else (hex,
// infinities, a value out of range, a number longer than the look-ahead) takes strtod in the C locale.
double afxReal(const char* text) {
  if (!text) return 0.0;
  const char* p = text;
  while (isSpace(*p)) ++p;
  if (*p == '+' && *++p == '-') return slowReal(text);
  const char* d = *p == '-' ? p + 1 : p;
  if (!(isDigit(*d) || (*d == '.' && isDigit(d[1])))) return slowReal(text);
  constexpr size_t kLook = 64;
  const size_t n = strnlen(p, kLook);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(p, p + n, v);
  if (ec != std::errc() || (n == kLook && end == p + n) || *end == 'x' || *end == 'X') return slowReal(text);
  return v;
}

int afxInteger(const AfxToken& t) { return t.n > 0 ? afxInteger(t.p) : 0; }

double afxReal(const AfxToken& t) { return t.n > 0 ? afxReal(t.p) : 0.0; }

int afxDateTime(const AfxToken& t, int& day, int& month, int& year, int& hour, int& minute, double& seconds) {
  // Its separators are read as characters of the field: the token is read as a text of its own.
  char text[1024];
  const size_t k = (size_t)t.n < sizeof text - 1 ? (size_t)t.n : sizeof text - 1;
  std::memcpy(text, t.p, k);
  text[k] = 0;
  return ParseDateTime(text, day, month, year, hour, minute, seconds);
}

bool afxYes(const char* text) {
  if (!text) return false;
  const char c = text[0];
  return c == '1' || c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

int afxTruncInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return (int)v;
}

// Eight bytes at a time: a byte below 0x80 between 'a' and 'z' loses its 0x20 bit; the rest one by one.
void afxUpper(char* s) {
  const size_t n = std::strlen(s);
  size_t i = 0;
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, s + i, 8);
    const uint64_t low7 = x & ~kHigh;
    const uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);
    const uint64_t fromA = low7 + kOnes * (0x80 - 'a');
    const uint64_t lower = (fromA ^ aboveZ) & ~x & kHigh;
    x ^= lower >> 2;
    std::memcpy(s + i, &x, 8);
  }
  for (; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = (char)(s[i] - 'a' + 'A');
}

void afxUpper(CString& s) {
  for (int i = 0; i < s.GetLength(); ++i) {
    const char c = s[i];
    if (c >= 'a' && c <= 'z') s.SetAt(i, (char)(c - 'a' + 'A'));
  }
}

void afxCopyField(char* field, size_t n, const char* text) {
  if (n == 0) return;
  size_t k = 0;
  if (text)
    while (k + 1 < n && text[k]) {
      field[k] = text[k];
      ++k;
    }
  field[k] = 0;
}

bool afxReplaceMarker(CString& text, char upper, const CString& value) {
  const char lower = (char)(upper - 'A' + 'a');
  const char low[4] = {'%', lower, ':', 0};
  const char up[4] = {'%', upper, ':', 0};
  if (text.Replace(low, value) > 0) return true;
  return text.Replace(up, value) > 0;
}

bool afxStartsWith(const char* s, int n, const char* prefix) {
  const int k = (int)std::strlen(prefix);
  return n >= k && std::memcmp(s, prefix, (size_t)k) == 0;
}

bool afxBlockComment(char* line, bool& inComment) {
  if (char* p = std::strstr(line, "/*")) {
    *p = 0;
    inComment = true;
    return false;
  }
  if (char* p = std::strstr(line, "*/")) {
    std::memmove(line, p + 2, std::strlen(p + 2) + 1);
    inComment = false;
    return false;
  }
  return inComment;
}
