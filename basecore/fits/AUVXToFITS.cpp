// ZID records and tables written as UV-FITS: big-endian random parameters, values and tables.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fits/FITSCard.h"
#include "foundation/AFile.h"
#include "foundation/ByteOrder.h"
#include "foundation/TimeFunc.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"
#include "zid/TableColumns.h"

namespace {

// Writes the bytes of v in reverse, which gives big-endian order on a little-endian host.
void putBE(char* p, float v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  for (int i = 0; i < 4; ++i) p[i] = (char)b[3 - i];
}

// The local calendar date; the text is empty if the time cannot be converted.
CString today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char b[16] = "";
  if (localtime_r(&now, &local)) std::strftime(b, sizeof(b), "%Y-%m-%d", &local);
  return CString(b);
}

}  // namespace

// Writes the random parameters of one record as big-endian floats: 6 of them (24 bytes), or 8 (32
// bytes) with extra. The number must agree with the PCOUNT written by ToFITSHeader, which is 8 for
// two or more sources even when its own extra is 0; otherwise a reader loses its place in the
// records.
int AUVXGroup::ToFITS(ABFile& out, int extra) {
  double t = time;
  // Cuts the time to hundredths of a day: 0.123456 is written as 0.12 and about 0.003456, which
  // AUVXGroup::load adds up again.
  float date1 = (float)(std::trunc(100.0 * t) / 100.0);
  // The second part is taken against the first as stored, so that the two floats keep the
  // time to the precision of the small part.
  float date2 = (float)(t - (double)date1);
  uint8_t a1 = (uint8_t)ant1, a2 = (uint8_t)ant2;
  // The antenna bytes are taken unsigned, so that 200 does not count as -56. The largest baseline,
  // 256 * 255 + 255 = 65535, is still exact in a float.
  float p[8] = {U, V, W, (float)(256 * a1 + a2), date1, date2, (float)source, (float)fqSel};
  int n = extra ? 8 : 6;
  char buf[32];
  for (int k = 0; k < n; ++k) putBE(buf + 4 * k, p[k]);
  // The record is converted in place and serves nothing else afterwards: its antenna bytes
  // are left exchanged.
  ant1 = (int8_t)a2;
  ant2 = (int8_t)a1;
  return out.Write(buf, 4 * n);
}

int AUVXVisibility::ToFITS(ABFile& out) {
  if (count_ < 1) return 1;
  // Swapped in place to avoid a copy: after this call the values in memory are in file order and
  // cannot be used as numbers.
  byteorder::Swap32(data_, data_, (size_t)count_ * 3);
  return out.WriteL(data_, (int64_t)count_ * (int64_t)sizeof(AUVXComplex));
}

// Blanks a card and puts the value indicator in its ninth column, after the 8-character keyword.
// The card has no terminator, so callers pass its length when they make a CString of it.
void AUVXTable::InitBuff1(char* card) {
  std::memset(card, ' ', fitscard::kCardSize);
  card[8] = '=';
}

void AUVXTable::SetBuffVal1(char* card, const char* name, const char* value, int type) {
  // Type 0 is written as a text value, other types as the value stands. The result replaces the
  // whole card, including what InitBuff1 put there.
  CString c = type == 0 ? fitscard::TableString(name, value) : fitscard::TableValue(name, value);
  std::memcpy(card, c.GetString(), fitscard::kCardSize);
}

int AUVXTable::ToFITS(ABFile& out) {
  // Nothing to write counts as success, so that ToFITSTables goes on to the next table.
  if (isSuiteTable() || rows_ < 1) return 1;
  if (!CheckLayout() || !data_) return 0;
  using namespace fitscard;
  CString code;
  // The two letters of the code are packed low byte first: 0x5553 gives "SU", and EXTNAME becomes
  // "AIPS SU".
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
    // FITS numbers columns from 1, so column 0 gets TFORM1, TTYPE1 and TUNIT1.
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
  // The header is filled up with blanks and the data below with zero bytes, as FITS asks, so that
  // the next extension starts on a block boundary.
  if (!Write(out, End()) || !Pad(out, ' ')) return 0;

  // Multiplied in 64 bits: 100000 rows of 30000 bytes would overflow an int.
  int64_t bytes = (int64_t)rows_ * rowSize_;
  // The rows are turned to big-endian in place for the write and turned back after it. The result
  // of the write is tested only after the second call, so the table in memory is restored even
  // when writing fails.
  if (!Data_PC_UNIX()) return 0;
  int ok = out.WriteL(data_, bytes);
  Data_PC_UNIX();
  return ok && Pad(out, '\0');
}

// Renames FITS-IDI columns and keywords to their AIPS names in memory; the rows are not touched. A
// column matches when its name begins with the listed one and the first match wins, while NO_BAND
// is looked for anywhere in a keyword's name.
int AUVXTable::CorrectIDI_FTS() {
  static const char* const names[][2] = {
      {"FREQID", "FRQSEL"},   {"BANDFREQ", "IF FREQ"}, {"CH_WIDTH", "CH WIDTH"},
      {"TOTAL_BANDWIDTH", "TOTAL BANDWIDTH"}, {"ID_NO", "ID.NO."}, {"SYSVEL", "LSRVEL"},
  };
  for (int c = 0; c < columns_; ++c) {
    CString name = ColumnName(c);
    for (const auto& n : names)
      if (name.Find(n[0]) == 0) {
        zid::SetField(manuals_(c).name, sizeof(manuals_(c).name), n[1]);
        break;
      }
  }
  for (int k = 0; k < keys_.count(); ++k)
    if (KeyWordName(k).Find("NO_BAND") >= 0) zid::SetField(keys_(k).name, sizeof(keys_(k).name), "NO_IF");
  return 1;
}

// Writes the file's tables to out in directory order. It stops with 0 at the first table that
// cannot be read or written, and the tables before it remain in out.
int AUVXFile::ToFITSTables(ABFile& out) {
  AUVXTableHeader dir;
  if (!dir.Load(*this)) return 0;
  for (int k = 0; k < dir.count(); ++k) {
    int64_t offset = dir(k).offset();
    int size = dir(k).size();
    AUVXTable table;
    // The directory gives each table's place, so every one is sought anew and does not depend on
    // where the last read ended.
    if (!Seek(offset) || !table.Load(*file_, size)) return 0;
    if (!table.ToFITS(out)) return 0;
  }
  return 1;
}

// Writes the primary header and returns the position in out of its GCOUNT card, so that the count
// can be rewritten there later; 0 means failure. All cards are gathered in c first, so the checks
// on the ZID header and the date fail before anything is written.
__int64 AUVXFile::ToFITSHeader(ABFile& out, CString* history, int histories, int extra) {
  using namespace fitscard;
  AUVXHeader h;
  if (!h.load(*this)) return 0;
  int nStokes = h.stokes.nStokes;
  int IFs = h.IFs, channels = h.channels;
  double obsDate = h.info.obsDate, freq0 = h.freq0, epoch = h.info.epoch;
  // IFs may be 0, which leaves out the IF axis; the other axes need at least one pixel.
  if (nStokes < 1 || nStokes > zid::kMaxStokes || channels < 1 || IFs < 0) return 0;
  // Dates before 1900 have no text.
  CString dateObs = jdToDateStrFmt(obsDate, "%Y-%m-%d");
  if (dateObs.IsEmpty()) return 0;

  CString object;
  double ra = 0, dec = 0;
  int sources = 0;
  if (std::unique_ptr<AUVXTable> su{GetTable("SU")}) {
    AUVXSources list(*su);
    sources = list.count();
    if (sources > 0) {
      // A list without apparent coordinates has those at the epoch in their place, as in the exported SU.
      const AUVXSourceItem& s = list(0);
      const bool apparent = s.RAApp != 0 || s.DECApp != 0;
      object = s.Name();
      ra = apparent ? s.RAApp : s.RAEpo;
      dec = apparent ? s.DECApp : s.DECEpo;
    }
  }
  // The channel step of setup 1, with its sign: lower sidebands run downwards.
  double step = 0;
  AUVXFreqs freqs(*this, 1);
  // With a single channel there is no pair to take the difference of, and the step comes from the
  // frequency table.
  if (channels > 1 && freqs.count() > 1) step = freqs(1) - freqs(0);
  else {
    AUVXFqTbl setups(*this);
    step = setups.GetDeltaIFFq(0, 0);
  }
  // SOURCE and FREQSEL are left out only for a file of at most one source when extra is 0.
  int pcount = sources < 2 && !extra ? 6 : 8;

  const char* one11 = "1.00000000000E+00";
  const char* zero11 = "0.00000000000E+00";
  const char* one9 = "1.000000000E+00";
  const char* zero9 = "0.000000000E+00";
  std::vector<CString> c;
  // The reference pixel is always 1, so each CRVAL is the value of the axis at its first pixel.
  auto axisCards = [&](int n, const char* type, const CString& crval, const CString& cdelt) {
    CString k;
    k.Format("%d", n);
    c.push_back(String(CString("CTYPE") + k, type));
    c.push_back(Value(CString("CRVAL") + k, crval));
    c.push_back(Value(CString("CDELT") + k, cdelt));
    c.push_back(Value(CString("CRPIX") + k, one9));
    c.push_back(Value(CString("CROTA") + k, zero9));
  };
  c.push_back(Value("SIMPLE", "T"));
  c.push_back(Value("BITPIX", -32));
  c.push_back(Value("NAXIS", IFs >= 1 ? 7 : 6));
  // A first axis of length 0 together with GROUPS = T, further down, marks the random-groups form.
  c.push_back(Value("NAXIS1", 0));
  c.push_back(Value("NAXIS2", 3));
  c.push_back(Value("NAXIS3", nStokes));
  c.push_back(Value("NAXIS4", channels));
  // n is the number of the RA axis and n + 1 that of DEC: 5 and 6 without an IF axis, 6 and 7 with
  // one.
  int n = 5;
  if (IFs >= 1) c.push_back(Value("NAXIS5", IFs)), n = 6;
  c.push_back(Value(CString("NAXIS") + CString(std::to_string(n)), 1));
  c.push_back(Value(CString("NAXIS") + CString(std::to_string(n + 1)), 1));
  c.push_back(Value("EXTEND", "T"));
  c.push_back(Value("BLOCKED", "T"));
  c.push_back(String("OBJECT", object));
  CString telescope = zid::FieldText(h.info.telescop, sizeof(h.info.telescop));
  c.push_back(String("TELESCOP", telescope));
  c.push_back(String("INSTRUME", telescope));
  c.push_back(String("OBSERVER", zid::FieldText(h.info.observer, sizeof(h.info.observer))));
  c.push_back(String("DATE-OBS", dateObs));
  c.push_back(String("DATE-MAP", today()));
  c.push_back(Value("BSCALE", one11));
  c.push_back(Value("BZERO", zero11));
  c.push_back(String("BUNIT", zid::FieldText(h.info.bunit, sizeof(h.info.bunit))));
  c.push_back(Value("EPOCH", FormatE(epoch, 11)));
  axisCards(2, "COMPLEX", one11, one9);
  int s0 = h.stokes.codes[0], s1 = h.stokes.codes[1];
  // Only the first two codes set the step, so the codes must be evenly spaced: -5, -6, -7, -8
  // gives CRVAL -5 and CDELT -1.
  axisCards(3, "STOKES", FormatE(s0, 11), nStokes > 1 ? FormatE(s1 - s0, 9) : CString("-1.000000000E+00"));
  axisCards(4, "FREQ", FormatE(freq0, 11), FormatE(step, 9));
  if (IFs >= 1) axisCards(5, "IF", one11, one9);
  axisCards(n, "RA", FormatE(ra, 11), one9);
  axisCards(n + 1, "DEC", FormatE(dec, 11), one9);
  c.push_back(Value("GROUPS", "T"));
  size_t gcountCard = c.size();
  c.push_back(Value("GCOUNT", count_));
  c.push_back(Value("PCOUNT", pcount));
  const char* ptypes[8] = {"UU--", "VV--", "WW--", "BASELINE", "DATE", "DATE", "SOURCE", "FREQSEL"};
  for (int p = 0; p < pcount; ++p) {
    CString k;
    k.Format("%d", p + 1);
    c.push_back(String(CString("PTYPE") + k, ptypes[p]));
    c.push_back(Value(CString("PSCAL") + k, one11));
    // Only the first DATE carries the day as its offset; a reader adds both DATE parameters, and
    // an offset in each would count the day twice.
    c.push_back(Value(CString("PZERO") + k, p == 4 ? FormatE(std::trunc(obsDate), 11) : CString(zero11)));
  }
  // One history text can yield several cards, and history may be null.
  for (int k = 0; history && k < histories; ++k)
    for (const CString& h : HistoryCards(history[k])) c.push_back(h);
  c.push_back(End());

  int64_t gcountAt = 0;
  for (size_t k = 0; k < c.size(); ++k) {
    // Taken just before the card is written, so it points at the card's first byte. It cannot be 0
    // on success, since other cards come first.
    if (k == gcountCard) gcountAt = out.Tell();
    if (!fitscard::Write(out, c[k])) return 0;
  }
  if (!fitscard::Pad(out, ' ') || gcountAt <= 0) return 0;
  return gcountAt;
}
