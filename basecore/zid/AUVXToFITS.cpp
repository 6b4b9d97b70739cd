// ZID records and tables written as UV-FITS: big-endian random parameters, values and tables.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"
#include "zid/FITSCard.h"

namespace {

// Reverses the bytes of the float, which gives big-endian order on a little-endian host. Going
// through memcpy, p needs no alignment.
void putBE(char* p, float v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  for (int i = 0; i < 4; ++i) p[i] = (char)b[3 - i];
}

void reverse4(char* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

// Keeps at least one NUL at the end, so a field of 10 bytes takes 9 characters. Clearing it first
// removes the rest of a longer old name.
void setField(char* p, int n, const char* text) {
  std::memset(p, 0, (size_t)n);
  size_t len = std::strlen(text);
  if (len > (size_t)n - 1) len = (size_t)n - 1;
  std::memcpy(p, text, len);
}

}  // namespace

// Writes 24 bytes, or 32 with extra, which adds source and fqSel. Antennas 3 and 7 are packed as 3
// x 256 + 7 = 775; because the call exchanges them, a second call on the same group would write
// 1795.
int AUVXGroup::ToFITS(ABFile& out, int extra) {
  double t = time;
  // A time of 0.123456 is split into 0.12 and about 0.003456.
  float date1 = (float)(std::trunc(100.0 * t) / 100.0);
  // The second part is taken against the first as stored, so that the two floats keep the
  // time to the precision of the small part.
  float date2 = (float)(t - (double)date1);
  // The unsigned casts bring antenna numbers above 127 back from the signed bytes: -56 is 200.
  uint8_t a1 = (uint8_t)ant1, a2 = (uint8_t)ant2;
  float p[8] = {U, V, W, (float)(256 * a1 + a2), date1, date2, (float)source, (float)fqSel};
  int n = extra ? 8 : 6;
  char buf[32];
  for (int k = 0; k < n; ++k) putBE(buf + 4 * k, p[k]);
  // The conversion leaves the antenna bytes exchanged, as it always has.
  ant1 = (int8_t)a2;
  ant2 = (int8_t)a1;
  return out.Write(buf, 4 * n);
}

// The values are reversed in place and stay that way, so they must be refilled before they are
// used as numbers or written again.
int AUVXVisibility::ToFITS(ABFile& out) {
  if (count_ < 1) return 1;
  char* p = (char*)data_;
  for (int64_t k = 0; k < (int64_t)count_ * 3; ++k) reverse4(p + 4 * k);
  return out.WriteL(data_, (int64_t)count_ * (int64_t)sizeof(AUVXComplex));
}

void AUVXTable::InitBuff1(char* card) {
  std::memset(card, ' ', fitscard::kCardSize);
  card[8] = '=';
}

// Copies a full card whatever the length of the string, so the formatting functions must return at
// least kCardSize characters.
void AUVXTable::SetBuffVal1(char* card, const char* name, const char* value, int type) {
  CString c = type == 0 ? fitscard::TableString(name, value) : fitscard::TableValue(name, value);
  std::memcpy(card, c.GetString(), fitscard::kCardSize);
}

int AUVXTable::ToFITS(ABFile& out) {
  if (isSuiteTable() || rows_ < 1) return 1;
  // Checked before the first card goes out, so a table with a bad layout writes nothing.
  if (!CheckLayout() || !data_) return 0;
  using namespace fitscard;
  CString code;
  // The first letter is in the low byte: 20033 gives "AN".
  code += (char)(id_ & 0xFF);
  code += (char)((id_ >> 8) & 0xFF);
  // Every ZID table holds binary rows, whatever extension it came from; the structural
  // cards are in the fixed format the standard asks of them.
  CString cards[] = {String("XTENSION", "BINTABLE"), Value("BITPIX", 8),        Value("NAXIS", 2),
                     Value("NAXIS1", rowSize_),      Value("NAXIS2", rows_),   Value("PCOUNT", 0),
                     Value("GCOUNT", 1),             Value("TFIELDS", columns_)};
  for (const CString& c : cards)
    if (!Write(out, c)) return 0;
  char card[kCardSize];
  InitBuff1(card);
  SetBuffVal1(card, "EXTNAME", CString("AIPS ") + code, 0);
  if (!Write(out, CString(card, kCardSize))) return 0;
  InitBuff1(card);
  SetBuffVal1(card, "EXTVER", "1", 1);
  if (!Write(out, CString(card, kCardSize))) return 0;
  for (int c = 0; c < columns_; ++c) {
    CString n;
    n.Format("%d", c + 1);
    const char* keys[3] = {"TFORM", "TTYPE", "TUNIT"};
    CString values[3] = {ColumnFormat(c), ColumnName(c), ColumnUnit(c)};
    for (int k = 0; k < 3; ++k) {
      InitBuff1(card);
      SetBuffVal1(card, CString(keys[k]) + n, values[k], 0);
      if (!Write(out, CString(card, kCardSize))) return 0;
    }
  }
  for (int k = 0; k < keys_.count(); ++k) {
    int32_t type = keys_(k).type;
    InitBuff1(card);
    SetBuffVal1(card, KeyWordName(k), KeyWordValue(k), type);
    if (!Write(out, CString(card, kCardSize))) return 0;
  }
  // FITS fills the last header block with blanks and the last data block with zeros, hence the two
  // different pad characters.
  if (!Write(out, End()) || !Pad(out, ' ')) return 0;

  int64_t bytes = (int64_t)rows_ * rowSize_;
  // The rows are swapped in place, written and swapped back. The second swap must run even when
  // the write failed, or the table would stay in big-endian order.
  if (!Data_PC_UNIX()) return 0;
  int ok = out.WriteL(data_, bytes);
  Data_PC_UNIX();
  return ok && Pad(out, '\0');
}

int AUVXTable::CorrectIDI_FTS() {
  static const char* const names[][2] = {
      {"FREQID", "FRQSEL"},   {"BANDFREQ", "IF FREQ"}, {"CH_WIDTH", "CH WIDTH"},
      {"TOTAL_BANDWIDTH", "TOTAL BANDWIDTH"}, {"ID_NO", "ID.NO."}, {"SYSVEL", "LSRVEL"},
  };
  for (int c = 0; c < columns_; ++c) {
    CString name = ColumnName(c);
    // Matches the start of the name, so padding behind it does not matter, and the whole field is
    // replaced. The break keeps a renamed column from being tested again.
    for (const auto& n : names)
      if (name.Find(n[0]) == 0) {
        setField(manuals_(c).name, sizeof(manuals_(c).name), n[1]);
        break;
      }
  }
  // Here NO_BAND may stand anywhere in the keyword's name, and the whole name becomes NO_IF.
  for (int k = 0; k < keys_.count(); ++k)
    if (KeyWordName(k).Find("NO_BAND") >= 0) setField(keys_(k).name, sizeof(keys_(k).name), "NO_IF");
  return 1;
}

int AUVXFile::ToFITSTables(ABFile& out) {
  AUVXTableHeader dir;
  if (!dir.Load(*this)) return 0;
  for (int k = 0; k < dir.count(); ++k) {
    int64_t offset = dir(k).offset();
    int size = dir(k).size();
    AUVXTable table;
    // The entry's size is the limit for Load, so counts that describe a larger table are refused.
    // On failure the tables before this one are already in the output.
    if (!Seek(offset) || !table.Load(*file_, size)) return 0;
    if (!table.ToFITS(out)) return 0;
  }
  return 1;
}
