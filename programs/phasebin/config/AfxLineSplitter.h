// Splits a configuration line at "=", "," and ";"; "#" starts a comment, "[$" takes the rest of
// the line as one token, and a byte of 0 or of 0x80 and above ends the line.
#pragma once
#include <cstring>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>

// A token of a split line: its characters in the line, trimmed, not terminated. Numbers may be
// read in place, as every token ends at a character that ends a number.
struct AfxToken {
  const char* p = "";
  int n = 0;
  // Whether the token is the text, byte for byte (inline, so that literals' lengths fold).
  bool is(const char* text) const {
    const size_t k = std::strlen(text);
    return (size_t)n == k && std::memcmp(p, text, k) == 0;
  }
  bool begins(const char* prefix) const {
    const size_t k = std::strlen(prefix);
    return (size_t)n >= k && std::memcmp(p, prefix, k) == 0;
  }
  // The rest of the token behind the prefix (which it begins with).
  AfxToken after(const char* prefix) const;
  char first() const { return n > 0 ? p[0] : 0; }
  CString str() const { return CString(p, n); }
};

class AfxLineSplitter {
public:
  explicit AfxLineSplitter(char* line = nullptr) : line_(line) { seps_.reserve(64); }

  void SetLine(char* line) { line_ = line; }
  // Splits the current line (a "#" cuts it in place); the token count, at least 1.
  int Split();
  int Count() const { return (int)seps_.size(); }
  // Token k, trimmed of white space on both sides; empty for k outside the split.
  CString GetToken(int k) const;
  // Token k as bounds into the line, trimmed; false for k outside the split.
  bool TokenSpan(int k, const char** begin, int* length) const {
    if (!line_ || k < 0 || k >= (int)seps_.size()) return false;
    int b = k == 0 ? 0 : seps_[(size_t)k - 1] + 1;
    int e = seps_[(size_t)k];
    // The last token of a "[$" line ends at the terminator.
    if (e > end_) e = end_;
    if (b > e) b = e;
    while (b < e && blank(line_[b])) ++b;
    while (e > b && blank(line_[e - 1])) --e;
    *begin = line_ + b;
    *length = e - b;
    return true;
  }
  // Token k in place; empty for k outside the split.
  AfxToken Token(int k) const {
    AfxToken t;
    TokenSpan(k, &t.p, &t.n);
    return t;
  }

private:
  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

  char* line_;
  std::vector<int> seps_;
  int end_ = 0;  // where the last token ends
};

// Fields of a date-time value: day, month, year, hour and minute (each an integer followed by
// one separator character), then the seconds. Fields the text does not reach count as 0;
// returns the number of fields read.
int ParseDateTime(const char* text, int& day, int& month, int& year, int& hour, int& minute, double& seconds);
