// 8-bit string with UTF-8 content, in the shape the suite's code uses it.
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

#include "wintypes.h"

#if defined(__GNUC__)
// Keeps text in one std::string behind an MFC-style interface with int lengths and indexes.
// Constructors and appends accept null pointers as empty text, and the comparison operators build
// on Compare or on the std::string itself. Lengths and positions count bytes, so one UTF-8
// character may take several.
#define PLAT_PRINTF(a, b) __attribute__((format(printf, a, b)))
#else
// Without the attribute, a wrong format argument gets no compile-time warning from this macro.
#define PLAT_PRINTF(a, b)
#endif

class CString {
public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* s) : s_(s ? s : "") {}
  // Copies exactly n bytes, including any zero bytes, so s must have that many; n of 0 or less
  // gives an empty string.
  CString(const char* s, int n) : s_(s ? std::string(s, n > 0 ? (size_t)n : 0) : std::string()) {}
  CString(const unsigned char* s) : CString((const char*)s) {}
  // Repeats c n times: CString('-', 3) is "---". Being explicit, it keeps a lone char from turning
  // into a string unasked.
  explicit CString(char c, int n = 1) : s_(n > 0 ? (size_t)n : 0, c) {}
  CString(const std::string& s) : s_(s) {}
  CString(std::string&& s) : s_(std::move(s)) {}
  CString(std::string_view s) : s_(s) {}
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  // Through a temporary: gcc 12 warns of an overlap in the direct assignment.
  CString& operator=(const char* s) { s_ = std::string(s ? s : ""); return *this; }
  CString& operator=(char c) { s_.assign(1, c); return *this; }
  CString& operator=(const std::string& s) { s_ = s; return *this; }

  // The pointer holds only until the string is changed or destroyed. Arguments passed through
  // "..." are not converted by this operator, so give Format GetString() instead.
  operator const char*() const { return s_.c_str(); }
  const char* GetString() const { return s_.c_str(); }
  const std::string& str() const { return s_; }

  // Counts bytes: a two-byte UTF-8 letter such as "é" has length 2.
  int GetLength() const { return (int)s_.size(); }
  bool IsEmpty() const { return s_.empty(); }
  void Empty() { s_.clear(); }
  // The index is not checked. Reading at GetLength() gives the terminating 0; anything beyond, or
  // a negative index, is undefined.
  char GetAt(int i) const { return s_[(size_t)i]; }
  void SetAt(int i, char c) { s_[(size_t)i] = c; }
  char operator[](int i) const { return s_[(size_t)i]; }
  // The string-table entry of the resources (FALSE and unchanged when there is none).
  BOOL LoadString(UINT id);

  // Writable storage of at least n characters plus the terminator.
  char* GetBuffer(int n = 0);
  char* GetBufferSetLength(int n);
  // New length n, or up to the first 0 when n < 0.
  void ReleaseBuffer(int n = -1);
  // Reserves capacity only; the length and text stay as they are.
  void Preallocate(int n) { s_.reserve(n > 0 ? (size_t)n : 0); }
  // Only shortens: "abcdef" cut to 3 becomes "abc", while a negative n or one past the end changes
  // nothing. A cut can fall inside a UTF-8 character.
  void Truncate(int n) { if (n >= 0 && (size_t)n < s_.size()) s_.resize((size_t)n); }

  CString& operator+=(const CString& o) { s_ += o.s_; return *this; }
  CString& operator+=(const char* o) { if (o) s_ += o; return *this; }
  CString& operator+=(char c) { s_ += c; return *this; }
  void Append(const char* o) { if (o) s_ += o; }
  // Takes n bytes without stopping at a zero byte, so o must have at least n readable.
  void Append(const char* o, int n) { if (o && n > 0) s_.append(o, (size_t)n); }
  void AppendChar(char c) { s_ += c; }

  int Compare(const char* o) const;
  int CompareNoCase(const char* o) const;
  // Collation is the same as Compare here, so language-specific sorting rules add nothing to it.
  int Collate(const char* o) const { return Compare(o); }
  int CollateNoCase(const char* o) const { return CompareNoCase(o); }

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  int Find(char c, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char c) const;
  int FindOneOf(const char* set) const;

  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char c);
  int Insert(int i, char c);
  int Insert(int i, const char* s);
  int Delete(int i, int n = 1);

  CString& Trim();
  CString& Trim(char c);
  CString& Trim(const char* set);
  CString& TrimLeft();
  CString& TrimLeft(char c);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char c);
  CString& TrimRight(const char* set);

  // Next token after pos from the delimiter set; pos becomes -1 after the last one.
  CString Tokenize(const char* delims, int& pos) const;

  // printf formatting; %I64d/%I64u/%I64x are taken as their 64-bit forms.
  void Format(const char* fmt, ...) PLAT_PRINTF(2, 3);
  // In member functions the hidden this counts as argument 1, so the format is argument 2 and its
  // values start at 3.
  void AppendFormat(const char* fmt, ...) PLAT_PRINTF(2, 3);
  void FormatV(const char* fmt, va_list ap);
  void AppendFormatV(const char* fmt, va_list ap);

private:
  std::string s_;
};

// The same type under a second name, so overloads for both would clash.
typedef CString CStringA;

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// Compares the full stored length, including bytes after an embedded zero.
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
// Without these mixed overloads, a comparison with a literal could convert either side.
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const CString& b) { return !(a == b); }
// The right side reaches Compare as a C string, so it counts only up to its first zero byte.
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
// The operands are swapped, so the sign is too: "abc" < CString("abd") asks whether "abd" compares
// greater than "abc", which is true.
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }

namespace plat {
// vsnprintf into a std::string, with the 64-bit size prefixes of the suite's formats translated.
std::string vformat(const char* fmt, va_list ap);
// A free function has no hidden this, so the format is argument 1 here.
std::string format(const char* fmt, ...) PLAT_PRINTF(1, 2);
}  // namespace plat
