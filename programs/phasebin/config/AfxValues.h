// Values of configuration lines: integers, reals, yes values and texts of fixed fields.
#pragma once
#include <cstddef>
#include <cstring>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "config/AfxLineSplitter.h"

// The leading decimal integer (white space and sign allowed), limited to the int32 range; 0 when
// there is none.
int afxInteger(const char* text);
// The leading decimal number with optional exponent; 0 when there is none.
double afxReal(const char* text);
// True when the text starts with 1, T, t, Y or y.
bool afxYes(const char* text);
// The same of a token, read in place; numbers in the C library's own form whatever the locale.
int afxInteger(const AfxToken& t);
double afxReal(const AfxToken& t);
inline bool afxYes(const AfxToken& t) {
  const char c = t.first();
  return c == '1' || c == 'T' || c == 't' || c == 'Y' || c == 'y';
}
// Date-time fields of a token (see ParseDateTime).
int afxDateTime(const AfxToken& t, int& day, int& month, int& year, int& hour, int& minute, double& seconds);
// The value truncated toward zero and limited to the int32 range; NaN gives 0.
int afxTruncInt(double v);
// Upper-cases the letters a to z in place.
void afxUpper(char* s);
void afxUpper(CString& s);
// Copies the text into a field of n bytes, cut to n - 1 and terminated.
void afxCopyField(char* field, size_t n, const char* text);
template <size_t N>
void afxCopyField(char (&field)[N], const char* text) {
  afxCopyField(field, N, text);
}
// Copies the token into the field, cut to the field and terminated.
template <size_t N>
void afxCopyField(char (&field)[N], const AfxToken& t) {
  const size_t k = (size_t)t.n < N - 1 ? (size_t)t.n : N - 1;
  std::memcpy(field, t.p, k);
  field[k] = 0;
}
// Replaces every "%<lower>:" of the text by the value or, when there is none, every
// "%<upper>:"; whether anything was replaced.
bool afxReplaceMarker(CString& text, char upper, const CString& value);
// Whether the n characters at s begin with the prefix.
bool afxStartsWith(const char* s, int n, const char* prefix);
// Block comments: a line holding "/*" is cut there and starts a comment, one holding "*/" keeps
// only what follows it and ends the comment. Whether the line is to be skipped.
bool afxBlockComment(char* line, bool& inComment);

// Appends a plain element or a pointer, doubling the list's room once it holds its first block:
// a read of n records then copies O(n) elements, not O(n^2 / 256). The growth step stays.
template <class T>
int afxAppend(AArray<T>& list, const T& item) {
  const int n = list.count();
  if (n >= list.capacity() && n >= list.growStep()) {
    AArray<T> room(n);
    room.ZeroInit();
    if (room.count() == n) {
      list.AArray<T>::operator+=(room);
      list.AArray<T>::DeleteItems(n, n);  // the room only: no pointee is deleted
    }
  }
  return list.Add(item);
}
