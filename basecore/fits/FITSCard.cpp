/*
 * Builds header cards as 80-character strings and sends them, with the fill of the last block, to
 * an output file. keyed() starts a card with the key, the "=" and where wanted the "/"; put() and
 * putString() then lay the value over it by column. Pad works from the current output position, so
 * it has to follow the last card of a header or the last byte of the data.
 */
#include "fits/FITSCard.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/AFile.h"

namespace fitscard {

namespace {

std::string blank() { return std::string(kCardSize, ' '); }

// Columns count from 1 as in the FITS rules, so column 11 is index 10. Text running past column 80
// is cut, which keeps the card at its size.
void put(std::string& card, int column, const std::string& text) {
  size_t at = (size_t)column - 1;
  if (at >= card.size()) return;
  card.replace(at, std::min(text.size(), card.size() - at), text, 0, std::min(text.size(), card.size() - at));
}

std::string keyed(const char* key, bool slash) {
  std::string c = blank();
  std::string k = key ? key : "";
  if (k.size() > 8) k.resize(8);
  put(c, 1, k);
  c[8] = '=';
  if (slash) c[31] = '/';
  return c;
}

// The quoted string from column 11: quotes doubled, cut to the card, closed no earlier
// than column 20.
void putString(std::string& card, const char* text) {
  std::string t;
  for (const char* p = text ? text : ""; *p; ++p) {
    t += *p;
    if (*p == '\'') t += '\'';
  }
  const size_t room = kCardSize - 12;  // columns 12 to 79, the quote in 80 at the latest
  if (t.size() > room) {
    t.resize(room);
    // A doubled quote cut in half would end the string early.
    size_t q = 0;
    while (q < t.size() && t[t.size() - 1 - q] == '\'') ++q;
    // Quotes stand in pairs here, so an odd run at the end means the cut split one: 67 letters and
    // a quote make 69 characters, the cut to 68 leaves a single quote, and it is dropped.
    if (q % 2) t.pop_back();
  }
  card[10] = '\'';
  put(card, 12, t);
  // Three characters close at index 19 (column 20), 68 at index 79 (column 80). From 20 characters
  // on, the string overwrites the "/" in column 32.
  size_t close = 11 + (t.size() > 8 ? t.size() : 8);
  for (size_t i = 11 + t.size(); i < close; ++i) card[i] = ' ';
  card[close] = '\'';
}

}  // namespace

CString FormatE(double value, int digits) {
  char b[64];
  std::snprintf(b, sizeof(b), "%.*E", digits, value);
  std::string s = b;
  size_t e = s.find('E');
  // "E+009" is five characters long, "E+09" four and left alone. INF and NAN contain no E and pass
  // unchanged.
  if (e != std::string::npos && s.size() - e == 5 && s[e + 2] == '0') s.erase(e + 2, 1);
  return CString(s);
}

CString Value(const char* key, const char* value) {
  std::string c = keyed(key, true);
  std::string v = value ? value : "";
  // "42" starts in column 31 - 2 = 29 and so ends in column 30.
  if (v.size() <= 20) put(c, 31 - (int)v.size(), v);
  else {
    if (v.size() > 70) v.resize(70);
    // A long value needs the whole field, so the "/" set by keyed() is wiped first.
    c.replace(10, 70, std::string(70, ' '));
    put(c, 11, v);
  }
  return CString(c);
}

CString Value(const char* key, int value) {
  char b[16];
  std::snprintf(b, sizeof(b), "%d", value);
  return Value(key, b);
}

CString String(const char* key, const char* text) {
  std::string c = keyed(key, true);
  putString(c, text);
  return CString(c);
}

CString TableValue(const char* key, const char* value) {
  std::string c = keyed(key, false);
  std::string v = value ? value : "";
  if (v.size() > 70) v.resize(70);
  put(c, 11, v);
  return CString(c);
}

CString TableString(const char* key, const char* text) {
  std::string c = keyed(key, false);
  putString(c, text);
  return CString(c);
}

CString History(const char* text) {
  std::string c = blank();
  put(c, 1, "HISTORY");
  std::string t = text ? text : "";
  if (t.size() > 70) t.resize(70);
  put(c, 11, t);
  return CString(c);
}

std::vector<CString> HistoryCards(const char* text) {
  std::string t = text ? text : "";
  std::vector<CString> cards;
  size_t at = 0;
  // The test comes last so that an empty text still gives one card; 141 characters give three,
  // starting at 0, 70 and 140.
  do {
    cards.push_back(History(t.substr(at, 70).c_str()));
    at += 70;
  } while (at < t.size());
  return cards;
}

CString End() {
  std::string c = blank();
  put(c, 1, "END");
  return CString(c);
}

int Write(ABFile& out, const CString& card) {
  std::string c = card.str();
  c.resize(kCardSize, ' ');
  return out.Write(c.data(), kCardSize);
}

int Pad(ABFile& out, char fill) {
  int64_t pos = out.Tell();
  if (pos < 0) return 0;
  // The outer modulo turns a full block into 0: position 3000 needs 2760 bytes, position 2880
  // none.
  int n = (int)((kBlockSize - pos % kBlockSize) % kBlockSize);
  if (n == 0) return 1;
  char buf[kBlockSize];
  std::memset(buf, fill, (size_t)n);
  return out.Write(buf, n);
}

}  // namespace fitscard
