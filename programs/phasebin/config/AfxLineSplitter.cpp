/*
 * Turns a line into token bounds and a date text into numbers. Split scans the line once and
 * stores in seps_ where tokens end; the tokens are cut out and trimmed later, on request, directly
 * from the line. The line must therefore stay unchanged until its tokens have been used, and a
 * refilled buffer needs a new Split. ParseDateTime works apart from this, on terminated text.
 */
#include "config/AfxLineSplitter.h"

#include "config/AfxValues.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// strtol's reading in base 10 (blanks, a sign, digits; clamped at the ends of long; end at the text when no digit
// follows), without its locale.
long decimal(const char* text, const char** end) {
  const char* p = text;
  while (isBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') {
    *end = text;
    return 0;
  }
  unsigned long v = 0;
  const unsigned long limit = negative ? (unsigned long)LONG_MAX + 1 : (unsigned long)LONG_MAX;
  // Tested before multiplying, so v cannot wrap: with a 64-bit long and a positive number, cutoff
  // is 922337203685477580 and cutDigit 7. Once over is set the digits are still consumed, so end
  // lands behind the whole number.
  const unsigned long cutoff = limit / 10, cutDigit = limit % 10;
  bool over = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const unsigned long d = (unsigned long)(*p - '0');
    if (over || v > cutoff || (v == cutoff && d > cutDigit)) over = true;
    else v = v * 10 + d;
  }
  *end = p;
  if (over) return negative ? LONG_MIN : LONG_MAX;
  // Negated while unsigned, because the magnitude of LONG_MIN does not fit a long.
  return negative ? (long)(0 - v) : (long)v;
}

}  // namespace

int AfxLineSplitter::Split() {
  seps_.clear();
  end_ = 0;
  if (!line_) {
    seps_.push_back(0);
    return 1;
  }
  // the bytes that matter: 0, 0x80 and above, "#", "=", ",", ";" and "$"
  static const auto kMatters = [] {
    std::array<bool, 256> t{};
    for (int c : {0, (int)'#', (int)'=', (int)',', (int)';', (int)'$'}) t[(size_t)c] = true;
    for (int c = 0x80; c < 256; ++c) t[(size_t)c] = true;
    return t;
  }();
  // The terminator is in the table too, so the inner scan stops at the end of the line.
  for (int i = 0;; ++i) {
    while (!kMatters[(unsigned char)line_[i]]) ++i;
    const unsigned char c = (unsigned char)line_[i];
    if (c == 0 || c >= 0x80) {
      seps_.push_back(i);
      end_ = i;
      break;
    }
    if (c == '#') {
      line_[i] = 0;
      seps_.push_back(i);
      end_ = i;
      break;
    }
    if (c == '=' || c == ',' || c == ';') {
      seps_.push_back(i);
    } else if (c == '$' && i > 0 && line_[i - 1] == '[') {
      // The rest is not scanned, so "a[$b, c; d # e" stays one token, "#" included.
      end_ = i + (int)std::strlen(line_ + i);
      seps_.push_back(end_ + 1);
      break;
    }
  }
  return (int)seps_.size();
}

AfxToken AfxToken::after(const char* prefix) const {
  const int k = (int)std::strlen(prefix);
  AfxToken t;
  if (k <= n) {
    t.p = p + k;
    t.n = n - k;
  }
  return t;
}

CString AfxLineSplitter::GetToken(int k) const {
  const char* b = nullptr;
  int n = 0;
  if (!TokenSpan(k, &b, &n)) return CString();
  return CString(b, n);
}

int ParseDateTime(const char* text, int& day, int& month, int& year, int& hour, int& minute, double& seconds) {
  int* ints[5] = {&day, &month, &year, &hour, &minute};
  for (int* v : ints) *v = 0;
  seconds = 0;
  if (!text) return 0;
  const char* p = text;
  int fields = 0;
  for (int* v : ints) {
    if (!*p) return fields;
    const char* end = nullptr;
    // A field without digits gives 0 and consumes nothing; the character found there then counts
    // as the separator.
    const long x = decimal(p, &end);
    *v = x > 2147483647L ? 2147483647 : x < -2147483647L - 1 ? (int)(-2147483647L - 1) : (int)x;
    ++fields;
    p = end;
    if (!*p) return fields;
    ++p;  // the separator, whatever it is
  }
  if (!*p) return fields;
  seconds = afxReal(p);
  return fields + 1;
}
