/*
 * Turns the 80-byte header cards of one FITS unit into axis lengths, table columns and a data
 * size, and finds where a display field lies in a row. ReadHeader gathers the cards up to END,
 * then hands them in file order to TakeCard, which fills the members that NextHDUOffset and
 * FindField compute from. Card order matters: an axis or column card counts only after the NAXIS
 * or TFIELDS card that made room for it. FieldCount has no count of its own but probes FindField,
 * so the two agree.
 */
#include "AIDIpie.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <foundation/AFile.h>

namespace {

constexpr int kCard = 80;
constexpr int64_t kBlock = 2880;
constexpr int64_t kHuge = INT64_C(1) << 62;

bool startsWith(const std::string& card, const char* key) { return card.compare(0, strlen(key), key) == 0; }

// The longest decimal number after blanks from column `from` (0-based), truncated; 0 when there is none.
int64_t numberAt(const std::string& card, size_t from) {
  size_t i = from;
  while (i < card.size() && card[i] == ' ') ++i;
  size_t j = i;
  if (j < card.size() && (card[j] == '+' || card[j] == '-')) ++j;
  size_t digits = 0;
  while (j < card.size() && isdigit((unsigned char)card[j])) ++j, ++digits;
  if (j < card.size() && card[j] == '.') {
    ++j;
    while (j < card.size() && isdigit((unsigned char)card[j])) ++j, ++digits;
  }
  if (!digits) return 0;
  // An exponent is taken only when a digit follows it: "12E" reads as 12, "1.5D3" as 1500.
  if (j < card.size() && (card[j] == 'E' || card[j] == 'e' || card[j] == 'D' || card[j] == 'd')) {
    size_t k = j + 1;
    if (k < card.size() && (card[k] == '+' || card[k] == '-')) ++k;
    if (k < card.size() && isdigit((unsigned char)card[k])) {
      while (k < card.size() && isdigit((unsigned char)card[k])) ++k;
      j = k;
    }
  }
  std::string text = card.substr(i, j - i);
  // strtod does not know the Fortran exponent letter D.
  std::replace(text.begin(), text.end(), 'D', 'E');
  std::replace(text.begin(), text.end(), 'd', 'e');
  const double v = std::strtod(text.c_str(), nullptr);
  // The limits are tested before the cast, because converting a double outside the int64_t range
  // is undefined. "1E999" becomes infinity and returns kHuge.
  if (!(v > -(double)kHuge)) return -kHuge;
  if (!(v < (double)kHuge)) return kHuge;
  return (int64_t)v;
}

// The value from column 11 to its comment; a quoted value runs to its closing quote ('' is a quote in it).
// Cleaned: blanks off both ends, then the quotes, then blanks at the end.
std::string stringValue(const std::string& card) {
  std::string v = card.size() > 10 ? card.substr(10) : std::string();
  const size_t first = v.find_first_not_of(' ');
  if (first != std::string::npos && v[first] == '\'') {
    std::string s;
    size_t i = first + 1;
    for (; i < v.size(); ++i) {
      if (v[i] != '\'') {
        s += v[i];
      } else if (i + 1 < v.size() && v[i + 1] == '\'') {
        // A doubled quote gives one and the scan goes on: 'O''HARA' becomes O'HARA.
        s += '\'';
        ++i;
      } else {
        break;
      }
    }
    v = s;
  } else {
    // A slash starts the comment only in an unquoted value; 'M/S' in quotes keeps its slash.
    v = v.substr(0, v.find('/'));
    const size_t a = v.find_first_not_of(' ');
    v = a == std::string::npos ? std::string() : v.substr(a, v.find_last_not_of(' ') - a + 1);
    while (!v.empty() && v.front() == '\'') v.erase(v.begin());
    while (!v.empty() && v.back() == '\'') v.pop_back();
  }
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

int32_t toInt32(int64_t v) { return (int32_t)std::clamp<int64_t>(v, 0, INT32_MAX); }

// a x b, or kHuge when it would pass it (both not negative).
int64_t mulCapped(int64_t a, int64_t b) {
  if (a == 0 || b == 0) return 0;
  // Dividing first tests the limit without forming a product that could overflow.
  if (a > kHuge / b) return kHuge;
  return a * b;
}

}  // namespace

void AIDIpie::TakeCard(const CString& text) {
  const std::string& card = text.str();
  if (startsWith(card, "NAXIS")) {
    const int64_t n = numberAt(card, 5), v = numberAt(card, 10);
    // In "NAXIS   =" the number after the keyword is missing and reads as 0, which marks the card
    // that gives the count of axes. A literal NAXIS0 also reads as 0 but is ignored. "NAXIS2  =
    // 100" sets axes(1) to 100.
    if (n == 0 && card.compare(5, 1, "0") != 0) {
      if (v >= 1 && v <= kMaxAxes) axes.GrowBy((int)v).ZeroInit();
    } else if (n >= 1 && n <= axes.count()) {
      axes((int)n - 1) = toInt32(v);
    }
  } else if (startsWith(card, "EXTNAME")) {
    extName = stringValue(card).c_str();
  } else if (startsWith(card, "TFIELDS")) {
    const int64_t v = numberAt(card, 10);
    // A TFIELDS card starts the columns afresh. They begin zeroed, so one without a TFORM card
    // keeps code 0 and FindField skips it.
    columns.Free();
    if (v >= 1 && v <= kMaxColumns) columns.GrowBy((int)v).ZeroInit();
  } else if (startsWith(card, "TTYPE") || startsWith(card, "TFORM")) {
    // The cut to ten characters keeps the column number from being read out of the value.
    const int64_t k = numberAt(card.substr(0, 10), 5);
    if (k < 1 || k > columns.count()) return;
    AIDIpieColumn& c = columns((int)k - 1);
    const std::string s = stringValue(card);
    if (card[1] == 'T') {  // TTYPE
      const size_t n = std::min(s.size(), sizeof c.name - 1);
      std::memcpy(c.name, s.data(), n);
      c.name[n] = 0;
    } else {
      size_t i = 0;
      int64_t repeat = 0;
      // The cap at each digit keeps a long run of digits from overflowing. "12E" gives repeat 12
      // and code E; a bare "E" gives repeat 1.
      for (; i < s.size() && isdigit((unsigned char)s[i]); ++i) repeat = std::min<int64_t>(INT32_MAX, repeat * 10 + (s[i] - '0'));
      c.repeat = i ? (int32_t)repeat : 1;
      c.code = i < s.size() ? (char)toupper((unsigned char)s[i]) : 0;
    }
  } else if (startsWith(card, "BITPIX")) {
    bitpix = (int)std::clamp<int64_t>(numberAt(card, 10), -64, 64);
  } else if (startsWith(card, "PCOUNT")) {
    pcount = std::max<int64_t>(0, numberAt(card, 10));
  } else if (startsWith(card, "GCOUNT")) {
    gcount = std::max<int64_t>(0, numberAt(card, 10));
  }
}

bool AIDIpie::ReadHeader(ABFile& f) {
  bool ended = false;
  char buf[kCard + 1];
  while (cards.count() < kMaxCards && f.ReadL(buf, kCard)) {
    buf[kCard] = 0;
    auto* card = new CString(buf);  // up to a NUL byte, if any
    cards.Add(card);
    const std::string& s = card->str();
    // Only blanks may fill the rest of the eight-character keyword, so "ENDING" does not end the
    // header. An all-blank rest gives npos, which also passes.
    if (s.compare(0, 3, "END") == 0 && (s.size() == 3 || s.find_first_not_of(' ', 3) >= 8)) {
      ended = true;
      break;
    }
  }
  const int64_t after = f.Tell();
  // Data start at the next whole block: a header ending at byte 2960 puts them at 5760, one ending
  // at 2880 leaves them there.
  dataStart = after < 0 ? 0 : (after + kBlock - 1) / kBlock * kBlock;
  for (int i = 0; i < cards.count() - (ended ? 1 : 0); ++i) TakeCard(*cards(i));
  // The seek comes first, so the file is moved on even when END was not found.
  return f.Seek(NextHDUOffset()) && ended;
}

int64_t AIDIpie::NextHDUOffset() const {
  int64_t bytes = 0;
  // Without axes there are no data; the empty product of 1 would otherwise count as one element.
  if (axes.count() > 0) {
    int64_t product = 1;
    for (int i = 0; i < axes.count(); ++i) product = mulCapped(product, axes(i));
    const int64_t elements = std::min(kHuge, product + pcount);
    // For BITPIX 8, axes 100 and 50, PCOUNT 0 and GCOUNT 1 this is 5000 bytes, which take two
    // blocks, or 5760 bytes.
    bytes = mulCapped(mulCapped(std::abs(bitpix) / 8, gcount), elements);
  }
  const int64_t blocks = bytes / kBlock + (bytes % kBlock ? 1 : 0);
  return std::min(kHuge, dataStart + mulCapped(blocks, kBlock));
}

int64_t AIDIpie::RowBytes() const { return axes.count() >= 2 ? axes(0) : 0; }

int64_t AIDIpie::RowCount() const { return axes.count() >= 2 ? axes(1) : 0; }

int64_t AIDIpie::ColumnBytes(char code, int64_t repeat) {
  switch (code) {
    case 'A': case 'L': case 'B': return 1;
    case 'I': return 2;
    case 'J': case 'E': return 4;
    case 'K': case 'D': case 'C': case 'P': return 8;
    case 'M': case 'Q': return 16;
    // Bits are packed and rounded up to whole bytes: 12 bits take 2.
    case 'X': return (repeat + 7) / 8;
    default: return 0;
  }
}

bool AIDIpie::FindField(int field, AIDIpieField& out) const {
  if (field < 0 || field >= kMaxFields) return false;
  const int64_t row = RowBytes();
  int64_t number = 0, offset = 0;
  for (int c = 0; c < columns.count(); ++c) {
    const AIDIpieColumn& col = columns(c);
    const int64_t bytes = ColumnBytes(col.code, col.repeat);
    if (!bytes && col.code != 'A') continue;  // unknown codes: nothing known of their place
    if (OneField(col.code)) {
      const int64_t size = col.code == 'A' ? col.repeat : bytes;
      // The walk keeps offset within the row, so a text or bit column that would cross its end
      // stops the search.
      if (offset + size > row) return false;
      if (number == field) {
        out = AIDIpieField{c, 0, offset, size};
        return true;
      }
      ++number;
      offset += size;
      continue;
    }
    // one field per element: jump to the element asked for
    const int64_t fits = std::min<int64_t>(col.repeat, (row - offset) / bytes);
    // With columns 1D and 3E in a 20-byte row, field 2 is element 1 of the second column: offset 8
    // + 1 x 4 = 12, size 4.
    if (field < number + fits) {
      const int64_t e = field - number;
      out = AIDIpieField{c, e, offset + e * bytes, bytes};
      return true;
    }
    // The row ends inside this column, so no later column has a place either.
    if (fits < col.repeat) return false;
    number += col.repeat;
    offset += col.repeat * bytes;
  }
  return false;
}

int AIDIpie::FieldCount() const {
  // The first field past the end of the walk, found by halving (FindField holds for every field below it).
  int lo = 0, hi = kMaxFields;
  AIDIpieField f;
  // Fields below lo are known to exist and hi is known not to, or is the limit kMaxFields; about
  // 20 probes settle it.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (FindField(mid, f)) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
