#include "foundation/Convert.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string fmt(const char* f, ...) PLAT_PRINTF(1, 2);
std::string fmt(const char* f, ...) {
  va_list ap;
  va_start(ap, f);
  std::string s = plat::vformat(f, ap);
  va_end(ap);
  return s;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* p) {
  while (isBlank(*p)) ++p;
  return p;
}

// Drops trailing c characters.
void trimRight(std::string& s, char c) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == c) --n;
  s.resize(n);
}

// Trailing zeros of a fraction, then a bare point; texts without a point are left alone.
void trimFraction(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  trimRight(s, '0');
  trimRight(s, '.');
}

// One decimal number at p after white space: [+-](digits[.digits]|.digits)[e[+-]digits].
// Returns its end, or p itself (v = 0) when there is none or it is out of range.
const char* readDecimal(const char* p, double& v) {
  const char* s = p;
  while (std::isspace((unsigned char)*s)) ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  if (!(std::isdigit((unsigned char)*s) || (*s == '.' && std::isdigit((unsigned char)s[1])))) {
    v = 0;
    return p;
  }
  double x = 0;
  auto r = std::from_chars(s, s + std::strlen(s), x, std::chars_format::general);
  if (r.ec != std::errc()) {
    v = 0;
    return p;
  }
  v = neg ? -x : x;
  return r.ptr;
}

// A field of the time and angle texts: read completely; an empty field is 0.
bool readField(const std::string& f, double& v) {
  const char* s = f.c_str();
  const char* e = readDecimal(s, v);
  if (e == s) return f.empty();
  return *e == 0;
}

// Up to three numbers cut at ":", ":" and "_"; text after the "_" is ignored.
bool splitFields(const std::string& text, double f[3]) {
  f[0] = f[1] = f[2] = 0;
  if (text.empty()) return false;
  static const char seps[] = "::_";
  size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    size_t end = text.find(seps[k], pos);
    std::string field = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (!readField(field, f[k])) return false;
    if (end == std::string::npos) return true;
    pos = end + 1;
  }
  return true;
}

// Mantissa and exponent of a printf %E text: the last mantissa digit dropped, zeros and point trimmed,
// then `letter`, "+" for a positive exponent and the exponent without padding.
std::string exponentForm(const std::string& printed, char letter) {
  size_t e = printed.find('E');
  if (e == std::string::npos || e == 0) return printed;
  int ex = std::atoi(printed.c_str() + e + 1);
  std::string m = printed.substr(0, e - 1);
  trimRight(m, '0');
  trimRight(m, '.');
  m += letter;
  if (ex > 0) m += '+';
  m += std::to_string(ex);
  return m;
}

double pow10i(int n) { return std::pow(10.0, (double)n); }

// The time texts: days (when due or forced), hours, minutes and seconds of a >= 0.
std::string timeText(double t, int decimals, bool hms, bool alwaysDays) {
  const int d = decimals < 0 ? 9 : decimals;
  const double whole = std::fabs(t);
  double a = whole;
  for (int pass = 0;; ++pass) {
    std::string out;
    if (a >= 86400 || alwaysDays) {
      long long days = (long long)(a / 86400);
      if (days * 86400.0 > a) --days;
      out += fmt("%lld/", days);
      a -= days * 86400.0;
    }
    int h = (int)(a / 3600);
    if (3600.0 * h > a) --h;
    double r = a - 3600.0 * h;
    int m = (int)(r / 60);
    if (60.0 * m > r) --m;
    out += fmt("%d%c%02d%c", h, hms ? 'h' : ':', m, hms ? 'm' : ':');
    std::string sec = fmt("%#2.*f", d, r - 60.0 * m);
    if (pass == 0 && std::strtod(sec.c_str(), nullptr) >= 60) {
      // The seconds rounded up to a full minute: carry from the whole seconds.
      a = std::floor(whole + 5 * pow10i(-d - 1));
      continue;
    }
    if (sec.size() > 1 && sec[1] == '.') out += '0';
    out += sec;
    trimRight(out, '0');
    trimRight(out, '.');
    return out;
  }
}

bool plainTime(double t) { return std::isfinite(t) && std::fabs(t) < 1e17; }

}  // namespace

CString toStr(int v, const char* f) { return CString(plat::format(f, v)); }
CString toStr(unsigned int v, const char* f) { return CString(plat::format(f, v)); }
CString toStr(int64_t v, const char* f) { return CString(plat::format(f, (long long)v)); }
CString toStr(const double& v, const char* f) { return CString(plat::format(f, v)); }

CString stoval(double v, int, int decimals) {
  return CString(fmt("%0.*f", decimals < 0 ? 0 : decimals, v));
}

CString valToStr(double v) {
  if (v != 0 && (std::fabs(v) < 0.0001 || std::fabs(v) > 100000)) {
    if (!std::isfinite(v)) return CString(fmt("%g", v));
    return CString(exponentForm(fmt("%0.12E", v), 'e'));
  }
  return CString(fmt("%0.12g", v));
}

CString valToStr(float v) {
  double x = v;
  if (x != 0 && (std::fabs(x) < 0.0001 || std::fabs(x) > 100000)) {
    if (!std::isfinite(x)) return CString(fmt("%g", x));
    return CString(exponentForm(fmt("%0.8E", x), 'E'));
  }
  return CString(fmt("%g", x));
}

CString nValToStr(double v, int n) {
  if (v == 0 || std::isnan(v)) return CString("0");
  const double a = std::fabs(v);
  if (a < 0.00001 || a > 1000000) {
    if (!std::isfinite(v)) return CString(fmt("%g", v));
    int d = n < 0 ? 12 : n;
    if (d < 1) d = 1;  // the mantissa keeps at least its first digit
    return CString(exponentForm(fmt("%0.*E", d, v), 'E'));
  }
  int d;
  if (a > 1) {
    d = n < 0 ? 7 : n;
  } else {
    std::string e = fmt("%0.12E", v);
    int ex = std::atoi(e.c_str() + e.find('E') + 1);
    d = std::abs(ex) + (n < 0 ? 7 : n) - 1;
    if (d < 0) d = 0;
  }
  std::string s = fmt("%0.*f", d, v);
  trimFraction(s);
  return CString(s);
}

int IsSimpleFloatParse(const CString& text, double& v) {
  const char* p = skipBlanks(text.GetString());
  const char first = *p;
  const char* e = readDecimal(p, v);
  if (v == 0 && first != '0') return 0;
  return *skipBlanks(e) == 0 ? 1 : 0;
}

int strToVal(const CString& text, int& v, int base) {
  if (text.IsEmpty()) {
    v = 0;
    return 0;
  }
  const char* p = skipBlanks(text.GetString());
  char* e = nullptr;
  errno = 0;
  long x = std::strtol(p, &e, base);
  if (errno == EINVAL) {  // a base strtol does not know
    v = 0;
    return 0;
  }
  v = x < INT_MIN ? INT_MIN : x > INT_MAX ? INT_MAX : (int)x;
  if (errno == ERANGE || x < INT_MIN || x > INT_MAX) return 0;
  return *skipBlanks(e) == 0 ? 1 : 0;
}

int strToVal(const CString& text, double& v) {
  if (text.IsEmpty()) {
    v = 0;
    return 0;
  }
  const char* p = skipBlanks(text.GetString());
  const char* e = readDecimal(p, v);
  return *skipBlanks(e) == 0 ? 1 : 0;
}

CString timeToStr(double t, int decimals) {
  if (!plainTime(t)) return CString(fmt("%g", t));
  std::string s = timeText(t, decimals, false, false);
  if (!(t >= 0)) s.insert(0, 1, '-');
  return CString(s);
}

CString timeToStrHMS(double t, int decimals) {
  if (!plainTime(t)) return CString(fmt("%g", t));
  std::string s = timeText(t, decimals, true, false);
  if (!(t >= 0)) s.insert(0, 1, '-');
  s += 's';
  return CString(s);
}

CString dateTimeToStr(double t, int decimals) {
  if (!plainTime(t)) return CString(fmt("%g", t));
  return CString(timeText(std::fabs(t), decimals, false, true));
}

int strToTime(const CString& text, double& seconds) {
  std::string s = text.str();
  // A leading minus makes the whole time negative, so that timeToStr's texts read back.
  size_t first = s.find_first_not_of(" \t");
  bool negative = first != std::string::npos && s[first] == '-';
  if (negative) s.erase(0, first + 1);

  double days = 0;
  size_t slash = s.find('/');
  if (slash != std::string::npos && slash > 0) {
    days = (double)std::strtol(s.substr(0, slash).c_str(), nullptr, 10);
    s.erase(0, slash + 1);
  }
  double f[3];
  bool ok = splitFields(s, f);
  double h = f[0], m = f[1], sec = f[2];
  double v = days * 86400 + std::fabs(h) * 3600 + m * 60 + sec;
  seconds = negative ? -v : v;
  return ok && h >= 0 && h <= 24 && m >= 0 && m <= 59 && sec >= 0 && sec < 60 ? 1 : 0;
}

CString angleToStr(double a, int decimals) {
  double A = std::fabs(a);
  if (!std::isfinite(a) || A >= 1e15) return CString(fmt("%g", a));
  int d = decimals < 0 ? 9 : decimals;
  while (d > 0 && A * pow10i(d) >= 9e18) --d;
  // Round once in units of the last decimal, so that a rounded-up fraction carries into the seconds.
  long long unit = 1;
  for (int k = 0; k < d; ++k) unit *= 10;
  long long total = d > 0 ? std::llround(A * (double)unit) : (long long)std::floor(A);
  long long secs = total / unit, frac = total % unit;
  std::string out = a < 0 ? "-" : "";
  out += fmt("%lld:%02lld:%02lld", secs / 3600, secs % 3600 / 60, secs % 60);
  if (d > 0) {
    out += fmt(".%0*lld", d, frac);
    trimRight(out, '0');
    trimRight(out, '.');
  }
  return CString(out);
}

int strToAngle(const CString& text, double& angle) {
  double f[3];
  bool ok = splitFields(text.str(), f);
  double D = f[0], M = f[1], S = f[2];
  double v = std::fabs(D) * 3600 + M * 60 + S;
  if (D < 0 || (D == 0 && text.Find('-') >= 0)) v = -v;
  if (D > 179) v -= 1296000;
  angle = v;
  return ok && D <= 359 && M <= 59 && S < 60 ? 1 : 0;
}

CString& RTrimChar(CString& s, char c) { return s.TrimRight(c); }
CString& LTrimChar(CString& s, char c) { return s.TrimLeft(c); }

CString SQZeroRight(const CString& text) {
  std::string s = text.str();
  size_t dot = s.rfind('.');
  if (dot == std::string::npos) return text;
  for (size_t i = dot + 1; i < s.size(); ++i)
    if (!std::isdigit((unsigned char)s[i])) return text;
  trimRight(s, '0');
  trimRight(s, '.');
  return CString(s);
}
