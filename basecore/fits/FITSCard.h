// Header cards and block padding of the FITS files the suite writes.
#pragma once
#include <vector>

#include <platcore/CString.h>

class ABFile;

namespace fitscard {

constexpr int kCardSize = 80;
constexpr int kBlockSize = 2880;

// printf's "%.<digits>E" with a three-digit exponent cut to two digits where its first
// digit is 0 (E+009 becomes E+09; E+100 stays).
CString FormatE(double value, int digits);

// A value card: key from column 1, "=" in column 9, the value ending in column 30 (left-
// justified from column 11 when it is longer), "/" in column 32 and no comment.
CString Value(const char* key, const char* value);
CString Value(const char* key, int value);
// A string card: "=" in column 9, "/" in column 32, a quote in column 11, the text from
// column 12 (quotes doubled, cut to the card) and the closing quote in column
// 12 + max(length, 8).
CString String(const char* key, const char* text);
// The cards of table keywords: "=" in column 9, a bare value from column 11 or a string
// quoted as above, no "/".
CString TableValue(const char* key, const char* value);
CString TableString(const char* key, const char* text);
// "HISTORY" and the text from column 11.
CString History(const char* text);
// The HISTORY cards of a text: longer texts continue on further cards, none is lost.
std::vector<CString> HistoryCards(const char* text);
CString End();

// Writes one card of exactly 80 characters; 0 when the write fails.
int Write(ABFile& out, const CString& card);
// Fills from the output position to the next multiple of 2880 bytes: blanks after a
// header, zeros after data. 0 when the position cannot be read or a write fails.
int Pad(ABFile& out, char fill);

}  // namespace fitscard
