/*
 * Splits a header card into key, trailing number, value text and key hash, and converts the value
 * to a number on request. Parse replaces all of these at once; IsKey, dPar and iPar work on what
 * the last Parse left.
 */
#include "fits/ParseFITSstr.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// A date of the old form dd/mm/yy: digits and slashes only.
bool isSlashDate(const std::string& v) {
  // The blanks left in place of the quotes are skipped at both ends; a blank inside the value
  // fails the test.
  size_t b = v.find_first_not_of(' '), e = v.find_last_not_of(' ');
  if (b == std::string::npos) return false;
  bool slash = false;
  for (size_t i = b; i <= e; ++i) {
    if (v[i] == '/') slash = true;
    else if (v[i] < '0' || v[i] > '9') return false;
  }
  return slash;
}

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}
}  // namespace

void ParseFITSstr::Parse(const CString& card) {
  std::string c(card.GetString(), (size_t)(card.GetLength() < 80 ? card.GetLength() : 80));
  c.resize(80, ' ');
  for (char& ch : c)
    if ((unsigned char)ch < 32 || (unsigned char)ch > 126) ch = ' ';

  m_string = 0;
  m_number = -1;

  std::string key = c.substr(0, 8);
  key.erase(key.find_last_not_of(' ') == std::string::npos ? 0 : key.find_last_not_of(' ') + 1);

  // The value runs from column 10 to the comment separator " /"; a slash inside a quoted
  // string is text. A quote becomes a blank ('' inside a string stands for one quote).
  std::string v;
  bool quoted = false;
  // Index 9 is column 10, just after the "=" in column 9.
  for (size_t i = 9; i < 80; ++i) {
    char ch = c[i];
    if (ch == '\'') {
      if (quoted && i + 1 < 80 && c[i + 1] == '\'') {
        v += '\'';
        ++i;
        continue;
      }
      quoted = !quoted;
      m_string = 1;
      v += ' ';
      continue;
    }
    if (!quoted && ch == ' ' && i + 1 < 80 && c[i + 1] == '/') break;
    v += ch;
  }
  if (isSlashDate(v))
    for (char& ch : v)
      if (ch == '/') ch = '-';
  m_par = trimmed(v);

  size_t d = key.size();
  while (d > 0 && key[d - 1] >= '0' && key[d - 1] <= '9') --d;
  // NAXIS2 becomes key NAXIS with number 2; a key without trailing digits keeps -1.
  if (d < key.size()) {
    m_number = std::atoi(key.c_str() + d);  // at most 8 digits
    key.erase(d);
  }
  m_key = key;
  // The hash is taken after the digits are gone, so IsKey has to be asked for NAXIS, not NAXIS2.
  m_hash = Hash(key.c_str());
}

int ParseFITSstr::IsKey(const char* keyword) const {
  // The hash rejects most keys cheaply; the text comparison rules out two keys that share a hash.
  if (Hash(keyword) != m_hash) return 0;
  return std::strncmp(m_key.GetString(), keyword, 6) == 0 ? 1 : 0;
}

double ParseFITSstr::dPar() const {
  std::string t = m_par.str();
  // Fortran writes double exponents with D.
  for (char& ch : t)
    if (ch == 'D' || ch == 'd') ch = 'E';
  const char* s = t.c_str();
  char* end = nullptr;
  double v = std::strtod(s, &end);
  // No number at the start gives 0; text after a number is ignored.
  if (end == s) return 0.0;
  return v;
}

int ParseFITSstr::iPar() const {
  const char* s = m_par.GetString();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s, &end, 10);
  // Taken only when the whole text is an integer. "12.7" stops at the point and goes through dPar
  // to 12, as does an integer too large for long long, which is then clamped.
  if (end != s && *end == 0 && errno == 0) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
  }
  double d = dPar();
  // Converting NaN or an out-of-range double to int is undefined, so these cases are settled
  // before the cast.
  if (std::isnan(d)) return 0;
  if (d >= (double)INT_MAX) return INT_MAX;
  if (d <= (double)INT_MIN) return INT_MIN;
  return (int)d;
}
