/*
 * Implements the string class over one std::string, s_, together with the printf-style formatting
 * it shares with the rest of the layer. Format and AppendFormat run through plat::vformat, which
 * measures the result before it allocates. Searches return an index or -1, and the editing methods
 * change s_ in place, returning a count, the new length or the string itself. Out-of-range
 * positions are mostly clamped or answered with an empty string or -1 instead of throwing. Code
 * that writes through GetBuffer must call ReleaseBuffer afterwards to make the length match the
 * text again.
 */
#include "platcore/CString.h"
#include "platcore/uihooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace plat {

// "%I64d" -> "%lld", "%I32d" -> "%d"; everything else passes through.
static std::string translateFormat(const char* fmt) {
  std::string out;
  out.reserve(std::strlen(fmt) + 8);
  for (const char* p = fmt; *p; ++p) {
    out += *p;
    if (*p != '%') continue;
    ++p;
    // An escaped percent sign is copied as a pair, so its second half cannot start a conversion:
    // "%%I64d" stays as it is.
    if (*p == '%') { out += '%'; continue; }
    while (*p && std::strchr("-+ #0123456789.*", *p)) out += *p++;
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') { out += "ll"; p += 3; }
    else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') { p += 3; }
    else if (p[0] == 'I' && !std::isalpha((unsigned char)p[1])) { out += 'z'; p += 1; }
    // The format ended inside a conversion; without this break the loop's ++p would step past the
    // terminator.
    if (!*p) break;
    out += *p;
  }
  return out;
}

// Formats into a stack buffer first; vsnprintf reports the full length even when it cuts the text,
// so 255 characters fit and 256 need a second pass into an exact allocation. Each pass reads its
// own va_copy, because vsnprintf uses up the list it is given. A null format or a formatting error
// gives an empty string.
std::string vformat(const char* fmt, va_list ap) {
  if (!fmt) return std::string();
  std::string f = std::strstr(fmt, "%I") ? translateFormat(fmt) : std::string(fmt);
  char small[256];
  va_list aq;
  va_copy(aq, ap);
  int n = std::vsnprintf(small, sizeof small, f.c_str(), aq);
  va_end(aq);
  if (n < 0) return std::string();
  if ((size_t)n < sizeof small) return std::string(small, (size_t)n);
  // One extra byte for the terminator vsnprintf writes; the resize below takes it off again.
  std::string out((size_t)n + 1, '\0');
  va_copy(aq, ap);
  std::vsnprintf(out.data(), out.size(), f.c_str(), aq);
  va_end(aq);
  out.resize((size_t)n);
  return out;
}

std::string format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vformat(fmt, ap);
  va_end(ap);
  return s;
}

}  // namespace plat

// Only grows, filling with zero characters. Until ReleaseBuffer runs the length is the buffer's:
// GetBuffer(260) on "abc" leaves a length of 260.
char* CString::GetBuffer(int n) {
  if (n > 0 && (size_t)n > s_.size()) s_.resize((size_t)n);
  return s_.data();
}

char* CString::GetBufferSetLength(int n) {
  s_.resize(n > 0 ? (size_t)n : 0);
  return s_.data();
}

// A negative n means up to the first zero character, with the search bounded by the buffer in case
// the writer left no terminator. An n beyond the current size changes nothing.
void CString::ReleaseBuffer(int n) {
  if (n < 0) n = (int)strnlen(s_.data(), s_.size());
  if ((size_t)n < s_.size()) s_.resize((size_t)n);
}

// Null compares as an empty string, and the result is reduced to -1, 0 or 1. The comparison ends
// at the first zero character.
int CString::Compare(const char* o) const {
  int c = std::strcmp(s_.c_str(), o ? o : "");
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* o) const {
  int c = strcasecmp(s_.c_str(), o ? o : "");
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CString CString::Left(int n) const {
  if (n <= 0) return CString();
  return CString(s_.substr(0, (size_t)n));
}

// Returning the whole string for a large n also keeps the unsigned subtraction below from
// wrapping.
CString CString::Right(int n) const {
  if (n <= 0) return CString();
  if ((size_t)n >= s_.size()) return *this;
  return CString(s_.substr(s_.size() - (size_t)n));
}

CString CString::Mid(int first) const {
  if (first < 0) first = 0;
  if ((size_t)first >= s_.size()) return CString();
  return CString(s_.substr((size_t)first));
}

// A negative start moves to 0 without shortening n: Mid(-2, 3) of "abcde" is "abc".
CString CString::Mid(int first, int n) const {
  if (first < 0) first = 0;
  if (n <= 0 || (size_t)first >= s_.size()) return CString();
  return CString(s_.substr((size_t)first, (size_t)n));
}

CString CString::SpanIncluding(const char* set) const {
  size_t n = std::strspn(s_.c_str(), set ? set : "");
  return CString(s_.substr(0, n));
}

// With an empty or null set nothing stops the span, so the text comes back whole, whereas
// SpanIncluding gives an empty string.
CString CString::SpanExcluding(const char* set) const {
  size_t n = std::strcspn(s_.c_str(), set ? set : "");
  return CString(s_.substr(0, n));
}

// Works byte by byte in the C locale setting; the unsigned char cast is needed because toupper is
// undefined for negative values other than EOF.
CString& CString::MakeUpper() {
  for (char& c : s_) c = (char)std::toupper((unsigned char)c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : s_) c = (char)std::tolower((unsigned char)c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(s_.begin(), s_.end());
  return *this;
}

int CString::Find(char c, int start) const {
  if (start < 0 || (size_t)start > s_.size()) return -1;
  size_t p = s_.find(c, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

// A start equal to the length is allowed; only an empty sub can match there.
int CString::Find(const char* sub, int start) const {
  if (!sub || start < 0 || (size_t)start > s_.size()) return -1;
  size_t p = s_.find(sub, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(char c) const {
  size_t p = s_.rfind(c);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::FindOneOf(const char* set) const {
  size_t p = s_.find_first_of(set ? set : "");
  return p == std::string::npos ? -1 : (int)p;
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (char& c : s_)
    if (c == from) { c = to; ++n; }
  return n;
}

// Continues after the inserted text, so a replacement that contains the pattern still ends: "a" to
// "aa" turns "aba" into "aabaa" and returns 2. An empty pattern would match everywhere and is
// turned away first.
int CString::Replace(const char* from, const char* to) {
  if (!from || !*from) return 0;
  if (!to) to = "";
  size_t lf = std::strlen(from), lt = std::strlen(to);
  int n = 0;
  size_t p = 0;
  while ((p = s_.find(from, p)) != std::string::npos) {
    s_.replace(p, lf, to);
    p += lt;
    ++n;
  }
  return n;
}

int CString::Remove(char c) {
  size_t before = s_.size();
  s_.erase(std::remove(s_.begin(), s_.end(), c), s_.end());
  return (int)(before - s_.size());
}

int CString::Insert(int i, char c) {
  if (i < 0) i = 0;
  if ((size_t)i > s_.size()) i = (int)s_.size();
  s_.insert(s_.begin() + i, c);
  return GetLength();
}

int CString::Insert(int i, const char* s) {
  if (i < 0) i = 0;
  if ((size_t)i > s_.size()) i = (int)s_.size();
  if (s) s_.insert((size_t)i, s);
  return GetLength();
}

int CString::Delete(int i, int n) {
  if (i < 0) i = 0;
  if (n > 0 && (size_t)i < s_.size()) s_.erase((size_t)i, (size_t)n);
  return GetLength();
}

static bool isSpace(char c) { return std::isspace((unsigned char)c) != 0; }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < s_.size() && isSpace(s_[i])) ++i;
  s_.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char c) {
  size_t i = 0;
  while (i < s_.size() && s_[i] == c) ++i;
  s_.erase(0, i);
  return *this;
}

// When every character is in the set the search finds nothing and the whole string goes; an empty
// or null set trims nothing.
CString& CString::TrimLeft(const char* set) {
  size_t i = s_.find_first_not_of(set ? set : "");
  s_.erase(0, i == std::string::npos ? s_.size() : i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = s_.size();
  while (n > 0 && isSpace(s_[n - 1])) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(char c) {
  size_t n = s_.size();
  while (n > 0 && s_[n - 1] == c) --n;
  s_.resize(n);
  return *this;
}

CString& CString::TrimRight(const char* set) {
  size_t i = s_.find_last_not_of(set ? set : "");
  s_.resize(i == std::string::npos ? 0 : i + 1);
  return *this;
}

// The right end goes first, so TrimLeft has fewer characters to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char c) { return TrimRight(c).TrimLeft(c); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

// Skips leading delimiters, so empty fields never appear. With "a,,b" and ",", pos goes 0, 2, 4
// and the tokens are "a" and "b"; the next call sets pos to -1 and returns an empty string, which
// is how a loop knows it is done.
CString CString::Tokenize(const char* delims, int& pos) const {
  if (pos < 0) return CString();
  const char* d = delims ? delims : "";
  size_t b = s_.find_first_not_of(d, (size_t)pos);
  if (b == std::string::npos || (size_t)pos >= s_.size()) { pos = -1; return CString(); }
  size_t e = s_.find_first_of(d, b);
  if (e == std::string::npos) e = s_.size();
  pos = (int)(e < s_.size() ? e + 1 : e);
  return CString(s_.substr(b, e - b));
}

void CString::FormatV(const char* fmt, va_list ap) { s_ = plat::vformat(fmt, ap); }
void CString::AppendFormatV(const char* fmt, va_list ap) { s_ += plat::vformat(fmt, ap); }

// s_ is replaced only after the new text is complete, so an argument may point into this same
// string.
void CString::Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  s_ = plat::vformat(fmt, ap);
  va_end(ap);
}

void CString::AppendFormat(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  s_ += plat::vformat(fmt, ap);
  va_end(ap);
}

CString operator+(const CString& a, const CString& b) { return CString(a.str() + b.str()); }
CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

// Loads into a local first, so a failed lookup leaves the current text alone.
BOOL CString::LoadString(UINT id) {
  CString s;
  if (!plat::LoadResourceString(id, s)) return FALSE;
  *this = s;
  return TRUE;
}
