// FITS-IDI export of a ZID file: primary header, the correlator's tables, UV_DATA.
#include "export/AUVXtoIDI.h"
#include "export/ExportScratch.h"
#include "export/IDITables.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <platcore/files.h>
#include <platcore/uihooks.h>

#include "fits/AIPSTables.h"
#include "fits/FITSCard.h"
#include "foundation/ABufferedFile.h"
#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "foundation/TimeFunc.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXFastRead.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/TableColumns.h"

namespace {

using fitscard::kBlockSize;
using fitscard::kCardSize;

std::string blankCard() { return std::string(kCardSize, ' '); }

// The text overwrites blanks in place and is cut at the card's end, so a card keeps its length
// whatever is put in it. Text that would start past the end is dropped.
void put(std::string& card, size_t at, const std::string& text) {
  if (at >= card.size()) return;
  card.replace(at, std::min(text.size(), card.size() - at), text.substr(0, card.size() - at));
}

// Value right-aligned to end at byte m-1, m = max(30, length + 10); "/" at m+1.
std::string numeric(const char* key, const std::string& value, const char* comment = " ") {
  std::string c = blankCard();
  put(c, 0, std::string(key).substr(0, 8));
  c[8] = '=';
  std::string v = value.substr(0, 70);
  // A one-digit value gives m = 30 and sits at byte 29, with the slash at 31. The 24 characters of
  // real() give m = 34, fill bytes 10 to 33 and move the slash to 35. A value of 70 characters
  // ends at the card's last byte and leaves no room for a comment.
  size_t m = std::max<size_t>(30, v.size() + 10);
  put(c, m - v.size(), v);
  if (comment && m + 1 < (size_t)kCardSize) {
    c[m + 1] = '/';
    put(c, m + 2, comment);
  }
  return c;
}

// The quoted text from byte 10; "/" at byte 31 or two bytes after the text.
std::string stringCard(const char* key, const std::string& quoted, const char* comment = " ") {
  std::string c = blankCard();
  put(c, 0, std::string(key).substr(0, 8));
  c[8] = '=';
  std::string v = quoted.substr(0, 70);
  put(c, 10, v);
  // Up to 21 quoted characters end at byte 30 or before, so the slash stays at 31. With 22 they
  // end at byte 31 and the slash moves to 34.
  size_t slash = v.size() + 10 <= 31 ? 31 : v.size() + 12;
  if (comment && slash < (size_t)kCardSize) {
    c[slash] = '/';
    put(c, slash + 1, comment);
  }
  return c;
}

// Quotes inside are doubled; blanks up to k characters before the closing quote.
std::string quote(const std::string& text, size_t k = 0) {
  std::string q = "'";
  for (char ch : text) q += ch == '\'' ? std::string("''") : std::string(1, ch);
  // The opening quote is not counted but doubled quotes are: 1E with k = 8 has n = 2 and gets six
  // blanks before the closing quote.
  size_t n = q.size() - 1;
  if (n < k) q.append(k - n, ' ');
  return q + "'";
}

std::string history(const std::string& text) {
  std::string c = blankCard();
  put(c, 0, "HISTORY ");
  put(c, 8, text);
  return c;
}

std::string endCard() {
  std::string c = blankCard();
  put(c, 0, "END");
  return c;
}

std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}
std::string num(int v) { return std::to_string(v); }
// Seventeen digits after the point are enough for a double to read back unchanged.
std::string real(double v) { return fmt("%24.17E", v); }

// Exactly kCardSize bytes are taken from each string, so a card must have its full length, which
// blankCard and put guarantee. A FITS header is filled up with blanks, unlike table data, which is
// filled with zero bytes.
int writeCards(ABFile& out, const std::vector<std::string>& cards) {
  for (const std::string& c : cards)
    if (out.Write(c.data(), kCardSize) != 1) return 0;
  return fitscard::Pad(out, ' ');
}

// The date is that of the local time zone, and the text is empty if the time cannot be converted.
std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  char b[16] = "";
  if (localtime_r(&now, &local)) std::strftime(b, sizeof(b), "%Y-%m-%d", &local);
  return b;
}

// The password entry of the real user id comes first, then the USER variable, then an empty name.
// getpwuid_r returns 0 also when there is no entry, so found is tested as well.
std::string loginName() {
  struct passwd pw, *found = nullptr;
  std::vector<char> buf(4096);
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  const char* u = std::getenv("USER");
  return u ? u : "";
}

// The swap is unconditional, so the host is taken to be little-endian. memcpy is used because p
// may have any alignment.
void beF(char* p, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  u = __builtin_bswap32(u);
  std::memcpy(p, &u, 4);
}
// In a UV_DATA row the doubles start at bytes 12 and 20, which are not multiples of 8, so they
// cannot be stored through a double pointer.
void beD(char* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  u = __builtin_bswap64(u);
  std::memcpy(p, &u, 8);
}
void beJ(char* p, int32_t v) {
  uint32_t u = __builtin_bswap32((uint32_t)v);
  std::memcpy(p, &u, 4);
}

// The FLUX of a row from n ZID values (12 bytes each, not aligned): real, minus imaginary and the weight
// held to 1 (a NaN stays), each a big-endian float. Four values (twelve floats) at a time; lane j of the
// twelve is part j % 3 of a value.
__attribute__((target_clones("avx2", "default"))) void fluxOf(const char* __restrict in, char* __restrict out,
                                                               int n) {
  using V4u = uint32_t __attribute__((vector_size(16)));
  using V4f = float __attribute__((vector_size(16)));
  using V4i = int32_t __attribute__((vector_size(16)));
  const uint32_t s = 0x80000000u;
  // The twelve lanes are spread over three vectors, so the imaginary lanes 1, 4, 7 and 10 are lane
  // 1 of the first, lanes 0 and 3 of the second and lane 2 of the third. The weight lanes 2, 5, 8
  // and 11 follow in the same way in the next table.
  const V4u flip[3] = {{0, s, 0, 0}, {s, 0, 0, s}, {0, 0, s, 0}};
  const V4i weight[3] = {{0, 0, -1, 0}, {0, -1, 0, 0}, {-1, 0, 0, -1}};
  const V4f one = {1.0f, 1.0f, 1.0f, 1.0f};
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    for (int part = 0; part < 3; ++part) {
      V4f f;
      std::memcpy(&f, in + 48 * (size_t)(k / 4) + 16 * part, 16);
      // A comparison sets all bits of a lane where it holds. The mask confines it to weights, so a
      // weight of 2.5 becomes 1 while a real part of 2.5 stays. A NaN compares false and is kept.
      V4i high = (f > one) & weight[part];
      V4u u = ((V4u)f & ~(V4u)high) | ((V4u)one & (V4u)high);
      // Flipping the top bit negates the imaginary parts. It must come before the byte swap, which
      // moves the sign bit to another place.
      u ^= flip[part];
      u = (u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24);
      std::memcpy(out + 48 * (size_t)(k / 4) + 16 * part, &u, 16);
    }
  }
  // The last one to three values take the scalar path with the same results: of 10 values, 0 to 7
  // go through the vectors and 8 and 9 through here.
  for (; k < n; ++k) {
    AUVXComplex v;
    std::memcpy((void*)&v, in + 12 * (size_t)k, 12);
    beF(out + 12 * (size_t)k, v.re);
    beF(out + 12 * (size_t)k + 4, -v.im);
    beF(out + 12 * (size_t)k + 8, v.weight > 1.0f ? 1.0f : v.weight);
  }
}

// What the table fixes need from the header.
struct Shape {
  int stokes = 1, channels = 1, bands = 1;  // bands = max(1, IF count)
  // pols stays 0 for a file with neither code, such as one of linear products, and the model
  // tables then lose their second-polarisation columns just as with one.
  int stokes1 = 0, pols = 0;                // first code, codes RR and LL
  int stokesStep = -1;                      // between neighbouring codes
  double refFreq = 0, chanBW = 0;
};

// Brings the keywords a table already has into line with the header; missing ones are not added.
// Names are matched by part, and the first branch that fits decides.
void keywordFix(AUVXTable& t, const Shape& s) {
  for (int k = 0; k < t.keyWords(); ++k) {
    CString name = t.KeyWordName(k);
    std::string v;
    double want = 0;
    if (name.Find("NO_BAND") >= 0) want = s.bands, v = num(s.bands);
    else if (name.Find("NO_CHAN") >= 0) want = s.channels, v = num(s.channels);
    else if (name.Find("REF_FREQ") >= 0) want = s.refFreq, v = real(s.refFreq);
    else if (name.Find("CHAN_BW") >= 0) want = s.chanBW, v = real(s.chanBW);
    else if (name.Find("NO_STKD") >= 0) want = s.stokes, v = num(s.stokes);
    else if (name.Find("STK_1") >= 0) want = s.stokes1, v = num(s.stokes1);
    else continue;
    // The comparison is by number, so a value that is merely written differently, such as 4.0 for
    // 4, keeps its text.
    if (std::strtod(t.KeyWordValue(k).GetString(), nullptr) != want) t.SetKeyWordValue(k, v.c_str());
  }
}

// Negative elements of the sideband columns become 1; zero and positive ones stay as they are.
void sidebandFix(AUVXTable& t) {
  for (int c = 0; c < t.columns(); ++c) {
    if (t.ColumnName(c).Find("SIDEBAND") < 0) continue;
    AXTblFormat f = t.ParseFormat(c);
    for (int r = 0; r < t.rows(); ++r)
      for (int e = 0; e < f.repeat; ++e)
        if ((int32_t)t.Number(r, c, e) < 0) t.SetNumber(r, c, e, 1);
  }
}

// Rounding lets a count stored as real text, such as 4.0E+00, read as 4. The absent value covers
// only a missing keyword; text that is no number reads as 0.
int keyNumber(const AUVXTable& t, const char* name, int absent) {
  int k = t.FindKeyWord(name);
  return k < 0 ? absent : (int)std::lround(std::strtod(t.KeyWordValue(k).GetString(), nullptr));
}

// Column plan: -1 drops the column, 0 keeps it, n > 0 gives it n elements (the first ones;
// missing ones are zero).
std::unique_ptr<AUVXTable> reshape(const AUVXTable& t, const std::vector<int>& plan) {
  auto out = std::make_unique<AUVXTable>();
  out->SetID(t.id());
  for (int k = 0; k < t.keyWords(); ++k) out->AddKeyWord(t.KeyWordName(k), t.KeyWordValue(k), t.keyWord(k).type);
  std::vector<int> kept;
  for (int c = 0; c < t.columns(); ++c) {
    if (plan[(size_t)c] < 0) continue;
    CString format = t.ColumnFormat(c);
    // Only the repeat count changes, the type letter stays: a column of 4E with a plan of 2
    // becomes 2E.
    if (plan[(size_t)c] > 0) format.Format("%d%c", plan[(size_t)c], t.ParseFormat(c).type);
    if (out->AddColumn(t.ColumnName(c), t.ColumnUnit(c), format) < 0) return nullptr;
    kept.push_back(c);
  }
  if (!out->SetRows(t.rows())) return nullptr;
  for (int r = 0; r < t.rows(); ++r)
    for (size_t n = 0; n < kept.size(); ++n) {
      // n is the column's number in the new table and kept[n] its number in the old one; they part
      // once a column has been dropped.
      int c = kept[n];
      int from = t.ColumnOffset(c), to = out->ColumnOffset((int)n);
      // The smaller size bounds the copy on both sides: from 4E to 2E it is 8 bytes, the first two
      // elements, and from 1E to 4E it is 4 bytes.
      int bytes = std::min(t.ColumnSize(c), out->ColumnSize((int)n));
      if (from < 0 || to < 0 || bytes < 0) return nullptr;
      std::memcpy(out->row(r) + to, t.row(r) + from, (size_t)bytes);
    }
  return out;
}

// Per-band columns keep the first n elements: numeric columns of the table's stored band
// count (its NO_BAND, else the widest numeric column).
std::unique_ptr<AUVXTable> trimIFs(std::unique_ptr<AUVXTable> t, int n) {
  int widest = 0;
  for (int c = 0; c < t->columns(); ++c) {
    AXTblFormat f = t->ParseFormat(c);
    if (AXTblFormat::IsNumber(f.type)) widest = std::max(widest, (int)f.repeat);
  }
  // No numeric column is longer than n, so there is nothing to cut.
  if (widest <= n) return t;
  int stored = keyNumber(*t, "NO_BAND", widest);
  std::vector<int> plan((size_t)t->columns(), 0);
  bool any = false;
  for (int c = 0; c < t->columns(); ++c) {
    AXTblFormat f = t->ParseFormat(c);
    // Only columns whose length equals the stored count are taken as per-band. With a stored count
    // of 8 and n = 4, an 8E column becomes 4E while columns of 1 or 3 elements stay.
    if (AXTblFormat::IsNumber(f.type) && f.repeat == stored && f.repeat > n) plan[(size_t)c] = n, any = true;
  }
  if (!any) return t;
  std::unique_ptr<AUVXTable> r = reshape(*t, plan);
  // If the new table cannot be built, the caller gets the old one back uncut.
  return r ? std::move(r) : std::move(t);
}

// Says what to do with a model column whose name contains part. The first rule that matches a
// column decides, and a column that matches none is kept.
struct Rule {
  const char* part;
  int size;      // 0 keep, 1 n elements, 2 n x NPOLY elements
  bool second;   // only with two polarisations
};

std::unique_ptr<AUVXTable> reshapeModel(std::unique_ptr<AUVXTable> t, const Shape& s, const std::vector<Rule>& rules) {
  // The test reads the keywords as the table stores them, so keywordFix may run only afterwards:
  // once NO_BAND is corrected, a table with the wrong band count could pass as fitting.
  if (keyNumber(*t, "NO_POL", -1) == s.pols && keyNumber(*t, "NO_BAND", -1) == s.bands) return t;
  int npoly = keyNumber(*t, "NPOLY", 0);
  std::vector<int> plan((size_t)t->columns(), 0);
  for (int c = 0; c < t->columns(); ++c) {
    CString name = t->ColumnName(c);
    for (const Rule& r : rules) {
      if (name.Find(r.part) < 0) continue;
      // Dropping comes before sizing, so a second-polarisation column goes whatever its size rule
      // says. Otherwise 4 bands with NPOLY = 6 give 24 elements, and a missing NPOLY counts as 0
      // and is held to one element.
      if (r.second && s.pols < 2) plan[(size_t)c] = -1;
      else if (r.size == 1) plan[(size_t)c] = s.bands;
      else if (r.size == 2) plan[(size_t)c] = std::max(1, s.bands * npoly);
      break;
    }
  }
  std::unique_ptr<AUVXTable> r = reshape(*t, plan);
  if (!r) return t;
  // NO_POL is set here because keywordFix does not handle it.
  int k = r->FindKeyWord("NO_POL");
  if (k >= 0) r->SetKeyWordValue(k, num(s.pols).c_str());
  return r;
}

// For example, CLOCK_2 with size 0 is kept unchanged when there are two polarisations and dropped
// otherwise, while LO_OFFSET_1 is always set to one element per band.
const std::vector<Rule> kModelComps = {
    {"CLOCK_2", 0, true}, {"LO_OFFSET_1", 1, false}, {"LO_OFFSET_2", 1, true}, {"DISP_2", 0, true}};
const std::vector<Rule> kInterferometerModel = {
    {"FREQ.VAR", 1, false}, {"PDELAY_1", 2, false}, {"PDELAY_2", 2, true}, {"GDELAY_2", 0, true},
    {"PRATE_1", 2, false},  {"PRATE_2", 2, true},   {"GRATE_2", 0, true},  {"DISP_2", 0, true}};


}  // namespace

// Codes -1, -2 give -1 and codes 1, 2 give 1. If the first two codes are equal the sign of the
// first decides, so the step is never 0. With a count of 0 no code is read and the step is -1.
int StokesAxisStep(const int16_t* codes, int count) {
  if (count > 1 && codes[1] != codes[0]) return codes[1] - codes[0];
  return count > 0 && codes[0] > 0 ? 1 : -1;
}

// The header is built from the table's layout, so the layout is checked first. The rows are then
// swapped in place, written and swapped back, so the table must not be in use elsewhere meanwhile.
bool writeTableHDU(ABFile& out, AUVXTable& table, const char* extName) {
  if (!table.CheckLayout()) return false;
  std::vector<std::string> c = {
      stringCard("XTENSION", quote("BINTABLE"), "FITS Binary Table Extension"),
      numeric("BITPIX", "8"),
      numeric("NAXIS", "2"),
      numeric("NAXIS1", num(table.rowSize())),
      numeric("NAXIS2", num(table.rows())),
      numeric("PCOUNT", "0"),
      numeric("GCOUNT", "1"),
      numeric("TFIELDS", num(table.columns())),
      stringCard("EXTNAME", quote(extName, 8)),
      numeric("EXTVER", "1"),
  };
  for (int n = 0; n < table.columns(); ++n) {
    std::string k = num(n + 1);
    c.push_back(stringCard(("TTYPE" + k).c_str(), quote(table.ColumnName(n).str(), 8)));
    c.push_back(stringCard(("TFORM" + k).c_str(), quote(table.ColumnFormat(n).str(), 8)));
    // The trimmed copy only tells whether the unit is blank; the card gets the unit as stored.
    CString unit = table.ColumnUnit(n);
    unit.Trim();
    if (!unit.IsEmpty()) c.push_back(stringCard(("TUNIT" + k).c_str(), quote(table.ColumnUnit(n).str(), 8)));
  }
  for (int k = 0; k < table.keyWords(); ++k) {
    std::string name = table.KeyWordName(k).str(), value = table.KeyWordValue(k).str();
    // Type 0 marks a text keyword, which is quoted. The value of any other type is written as a
    // bare number.
    c.push_back(table.keyWord(k).type != 0 ? numeric(name.c_str(), value) : stringCard(name.c_str(), quote(value, 8)));
  }
  c.push_back(endCard());
  if (!writeCards(out, c)) return false;
  // Widened before the multiplication, since the product of two ints could overflow for a large
  // table.
  int64_t bytes = (int64_t)table.rows() * table.rowSize();
  // A table without rows is complete with its header: no data and no padding follow.
  if (bytes == 0) return true;
  if (!table.Data_PC_UNIX()) return false;
  int ok = out.WriteL(table.data(), bytes);
  // The second call swaps the rows back, and it runs before ok is tested so that a failed write
  // restores them too.
  table.Data_PC_UNIX();
  return ok && fitscard::Pad(out, '\0');
}

// Works in file order: primary header, tables, then UV_DATA, whose row count is filled in at the
// end. The header, the AN table and the date are checked before the scratch file is opened.
// Failures go through fail, which also shows the message; a stop returns 0 without one.
int WriteIDIFile(AUVXFile& zid, const CString& outPath, const AFWorkLink& link, CString* error) {
  CString local;
  CString& why = error ? *error : local;
  why.Empty();
  auto fail = [&](const CString& text) {
    why = text;
    link.Ask(text, MB_OK);
    return -1;
  };

  AUVXHeader h;
  if (!h.load(zid)) return fail("Error read ZID header");
  std::unique_ptr<AUVXTable> an(zid.GetTable("AN"));
  if (!an) return fail("File has no AN table");
  std::string dateObs = jdToDateStrFmt(h.info.obsDate, "%Y-%m-%d").str();
  if (dateObs.empty()) return fail("Invalid observation date");
  Shape s;
  // Each count is held to at least 1, so the product that sizes the FLUX column cannot become 0
  // through an axis the header leaves empty.
  s.stokes = std::max(1, (int)h.stokes.nStokes);
  s.channels = std::max(1, (int)h.channels);
  s.bands = std::max(1, (int)h.IFs);
  s.stokes1 = h.stokes.codes[0];
  // Codes -1, -2, -3, -4 give pols = 2; the cross products do not count. The limit kMaxStokes
  // keeps the index inside the array even if the header claims more.
  for (int k = 0; k < h.stokes.nStokes && k < zid::kMaxStokes; ++k) s.pols += h.stokes.codes[k] == -1 || h.stokes.codes[k] == -2;
  s.stokesStep = StokesAxisStep(h.stokes.codes, h.stokes.nStokes);
  s.refFreq = h.freq0;
  {
    AUVXFqTbl fq(zid);
    s.chanBW = fq.GetDeltaIFFq(0, 0);
  }
  double version = h.corrVersion == 0 ? 0.99 : h.corrVersion;
  IDITableShape idi;
  idi.bands = s.bands;
  idi.refFreq = s.refFreq;
  idi.date = dateObs;
  idi.arrayName = zid::NameOf(h.info.telescop, sizeof(h.info.telescop)).str();
  if (idi.arrayName.empty()) idi.arrayName = "UNKNOWN";
  // Codes of -5 and below are the linear products, and one of them is enough to name the feeds X
  // and Y.
  for (int k = 0; k < h.stokes.nStokes && k < zid::kMaxStokes; ++k)
    if (h.stokes.codes[k] <= -5) idi.polA = 'X', idi.polB = 'Y';
  {
    // The feeds' period: the records' times and one time step.
    TMnMx& t = h.mnmx.time();
    // A step that is zero, negative or not below 1e37 is replaced by one second.
    double step = h.minTimeStep > 0 && h.minTimeStep < 1e37 ? h.minTimeStep : 1.0;
    if (!t.isEmpty() && t.max >= t.min) {
      // The times are in seconds and the results in days. Records from 3600 to 7200 with a step of
      // 10 give a centre of 5400 / 86400 = 0.0625 and a span of 3610 / 86400. Adding the step
      // keeps the span above zero even for a single time.
      idi.timeCentre = (t.min + t.max) / 2 / 86400;
      idi.timeSpan = (t.max - t.min + step) / 86400;
    }
  }

  AExportScratch out;
  if (!OpenScratchFile(outPath, out.file, out.path)) return fail(CString("Error open output file: ") + outPath);
  const CString writeErr = CString("Error write file: ") + outPath;

  link.Text("Write HDU...");
  // The fixed text around the name takes 16 of the 72 characters after HISTORY, so a longer name
  // is cut and the closing quote still fits.
  std::string user = loginName().substr(0, 72 - 16);
  std::vector<std::string> primary = {
      numeric("SIMPLE", "T", "Standard FITS format"),
      numeric("BITPIX", "8"),
      numeric("NAXIS", "0"),
      numeric("EXTEND", "T"),
      numeric("BLOCKED", "T"),
      stringCard("OBJECT", quote("BINARYTB")),
      stringCard("TELESCOP", quote(zid::FieldText(h.info.telescop, sizeof(h.info.telescop)).str())),
      stringCard("OBSERVER", quote(zid::FieldText(h.info.observer, sizeof(h.info.observer)).str())),
      stringCard("ORIGIN", quote("Zor Correlator")),
      stringCard("CORRELAT", quote("ZorFX", 8)),
      stringCard("DATE-OBS", quote(dateObs)),
      stringCard("DATE-MAP", quote(today())),
      numeric("GROUPS", "T"),
      history("CREATE USER = '" + user + "'"),
      history("CORRELATOR = 'ZorFX'"),
      history("CORRVERS = " + fmt("%g", version)),
      history("VERSDATE = " + zid::FieldText(h.versDate, sizeof(h.versDate)).str()),
      endCard(),
  };
  if (!writeCards(out.file, primary)) return fail(writeErr);

  // Pairs the code of a ZID table with the extension name it is written under. The tables go out
  // in this order, and those the file lacks are skipped, except for ANTENNA.
  struct Ext {
    const char* code;
    const char* name;
  } exts[] = {{"AN", "ARRAY_GEOMETRY"}, {"SU", "SOURCE"},      {"FQ", "FREQUENCY"},
              {"ML", "INTERFEROMETER_MODEL"}, {"MC", "MODEL_COMPS"}, {"AI", "ANTENNA"},
              {"SY", "SYSTEM_TEMPERATURE"},   {"PC", "PHASE-CAL"},   {"SO", "SPACECRAFT_ORBIT"}};
  AIPSTableInfo info;
  if (!AIPSTableInfoOf(zid, info)) return fail("Error read ZID header");
  // A table that is not in this layout (UV-FITS's AIPS tables, the suite's own) is rebuilt in it from its
  // AIPS form, which the file's lists give whatever layout the file keeps.
  auto idiForm = [&](const std::string& code, const AUVXTable& t) {
    if (code == "AN") return IDIArrayGeometry(t, idi);
    if (code == "SU") return IDISource(t, idi);
    if (code == "FQ") return IDIFrequency(t, idi);
    return std::unique_ptr<AUVXTable>();
  };
  // Gives the AIPS form of a table, or the table itself when there is no such form for it.
  auto standard = [&](std::unique_ptr<AUVXTable> t) {
    std::unique_ptr<AUVXTable> s = AIPSStandardTable(zid, *t, info);
    return s ? std::move(s) : std::move(t);
  };
  for (const Ext& e : exts) {
    link.Text(CString("Write ") + e.code + " table...");
    if (link.Stopped()) return 0;
    std::string code = e.code;
    // The AN table loaded for the check above is handed over here; an is empty from then on.
    std::unique_ptr<AUVXTable> t(code == "AN" ? an.release() : zid.GetTable(e.code));
    if (code == "AI" && !t) {
      // A file without the correlator's ANTENNA table gets one from its antenna table.
      std::unique_ptr<AUVXTable> stations(zid.GetTable("AN"));
      // Because an has been given away, the antenna table is read again for this.
      if (stations) t = IDIAntennaFrom(*standard(std::move(stations)), idi);
    }
    if (!t) continue;
    // The first call only tells whether the table needs rebuilding. If it does, that result is
    // discarded and the rebuild is made again from the AIPS form.
    std::unique_ptr<AUVXTable> rebuilt = idiForm(code, *t);
    if (rebuilt) {
      t = standard(std::move(t));
      rebuilt = idiForm(code, *t);
    }
    if (rebuilt) t = std::move(rebuilt);
    if (code == "SU") keywordFix(*t, s), t = trimIFs(std::move(t), s.bands);
    else if (code == "FQ") sidebandFix(*t), keywordFix(*t, s), t = trimIFs(std::move(t), s.bands);
    else if (code == "ML") t = reshapeModel(std::move(t), s, kInterferometerModel), keywordFix(*t, s);
    else if (code == "MC") t = reshapeModel(std::move(t), s, kModelComps), keywordFix(*t, s);
    else if (code == "AI") t = trimIFs(std::move(t), s.bands), keywordFix(*t, s);
    else keywordFix(*t, s);
    if (!writeTableHDU(out.file, *t, e.name)) return fail(writeErr);
  }

  link.Text("Write UVW-VIS...");
  const int values = s.stokes * s.channels * s.bands;
  // The fixed part is three floats, two doubles, four integers and INTTIM: 12 + 16 + 16 + 4 = 48
  // bytes. GATEID has a repeat of 0 and takes none. With 4 products, 16 channels and 2 bands there
  // are 128 values and a row has 48 + 1536 = 1584 bytes.
  const int rowSize = 48 + 12 * values;
  std::string rdate = quote(today());
  std::vector<std::string> uv = {
      stringCard("XTENSION", quote("BINTABLE"), "FITS Binary Table Extension"),
      numeric("BITPIX", "8"),
      numeric("NAXIS", "2"),
      numeric("NAXIS1", num(rowSize)),
      numeric("NAXIS2", "0"),
      numeric("PCOUNT", "0"),
      numeric("GCOUNT", "1"),
      numeric("TFIELDS", "12"),
      stringCard("EXTNAME", quote("UV_DATA", 8)),
      numeric("EXTVER", "1"),
  };
  // Index of the NAXIS2 card in uv, counted from 0. It must change if a card is added or removed
  // before it, or the final row count would overwrite another card.
  const size_t naxis2Card = 4;
  struct Col {
    const char *type, *form, *unit, *comment;
  };
  // Kept in a named string because cols holds only a pointer to its text.
  std::string flux = num(3 * values) + "E";
  // The order and sizes must match the byte offsets used when the rows are filled below.
  const Col cols[12] = {{"UU--SIN", "1E", "SECONDS", " "},
                        {"VV--SIN", "1E", "SECONDS", " "},
                        {"WW--SIN", "1E", "SECONDS", " "},
                        {"DATE", "1D", "DAYS", "Julian day at 0 hr current day"},
                        {"TIME", "1D", "DAYS", " "},
                        {"BASELINE", "1J", nullptr, "ant1*256 + ant2"},
                        {"FILTER", "1J", nullptr, " "},
                        {"SOURCE", "1J", nullptr, "source id number from source tbl"},
                        {"FREQID", "1J", nullptr, " "},
                        {"INTTIM", "1E", "SECONDS", "time span of datum"},
                        {"GATEID", "0J", nullptr, "gate id from gate model table"},
                        {"FLUX", flux.c_str(), "UNCALIB", " "}};
  for (int n = 0; n < 12; ++n) {
    std::string k = num(n + 1);
    uv.push_back(stringCard(("TTYPE" + k).c_str(), quote(cols[n].type, 8), cols[n].comment));
    uv.push_back(stringCard(("TFORM" + k).c_str(), quote(cols[n].form, 8)));
    if (cols[n].unit) uv.push_back(stringCard(("TUNIT" + k).c_str(), quote(cols[n].unit, 8)));
  }
  std::string telescope = zid::FieldText(h.info.telescop, sizeof(h.info.telescop)).str();
  std::string observer = zid::FieldText(h.info.observer, sizeof(h.info.observer)).str();
  std::vector<std::string> more = {
      numeric("NMATRIX", "1"),
      stringCard("DATE-OBS", quote(dateObs)),
      // A number, as FITS reserves the keyword: the epoch J2000.
      numeric("EQUINOX", real(2000.0)),
      stringCard("TELESCOP", quote("VLBA", 8)),
      stringCard("OBSERVER", quote(telescope, 10)),
      stringCard("OBSCODE", quote(observer, 10)),
      stringCard("RDATE", rdate),
      numeric("NO_STKD", num(s.stokes)),
      numeric("STK_1", num(s.stokes1)),
      numeric("NO_BAND", num(s.bands)),
      numeric("NO_CHAN", num(s.channels)),
      numeric("REF_FREQ", real(s.refFreq)),
      numeric("CHAN_BW", real(s.chanBW)),
      numeric("REF_PIXL", real(1.0)),
      numeric("TABREV", "2"),
      numeric("VIS_SCAL", real(1.0)),
      stringCard("SORT", quote("T*", 8)),
      numeric("MAXIS", "6"),
  };
  uv.insert(uv.end(), more.begin(), more.end());
  // The counts of the six axes multiply to the length of the FLUX column, so a changed axis needs
  // a changed FLUX format and row size.
  auto axis = [&](int n, int count, const char* type, double delt, double pix, double val) {
    std::string k = num(n);
    uv.push_back(numeric(("MAXIS" + k).c_str(), num(count)));
    uv.push_back(stringCard(("CTYPE" + k).c_str(), quote(type, 8)));
    uv.push_back(numeric(("CDELT" + k).c_str(), real(delt)));
    uv.push_back(numeric(("CRPIX" + k).c_str(), real(pix)));
    uv.push_back(numeric(("CRVAL" + k).c_str(), real(val)));
  };
  // The first axis runs fastest: its three pixels are the real part, the imaginary part and the
  // weight that fluxOf writes for each value.
  axis(1, 3, "COMPLEX", 1.0, 1.0, 1.0);
  // With a first code of -1 and a step of -1, pixel 3 stands for code -3.
  axis(2, s.stokes, "STOKES", s.stokesStep, 1.0, s.stokes1);
  axis(3, s.channels, "FREQ", s.chanBW, 1.0, s.refFreq);
  axis(4, s.bands, "BAND", 1.0, 1.0, 1.0);
  // One pixel each: a step of 1 keeps the axes valid and changes no position.
  axis(5, 1, "RA", 1.0, 1.0, 0.0);
  axis(6, 1, "DEC", 1.0, 1.0, 0.0);
  // The number in the keyword is that of the FLUX column, the twelfth, and has to follow it if
  // columns are added before it.
  uv.push_back(numeric("TMATX12", "T"));
  uv.push_back(endCard());
  int64_t start = out.file.Tell();
  if (start < 0 || !writeCards(out.file, uv)) return fail(writeErr);
  // With 80-byte cards the count card lies 320 bytes after the start of this header.
  const int64_t naxis2At = start + (int64_t)naxis2Card * kCardSize;

  // Rows are made in place in blocks (of a row at least) that a thread writes while the next one fills.
  const int blockBytes = std::max(4 << 20, rowSize);
  // From here on the output goes through file alone; a direct write to out.file would land among
  // blocks still waiting in the buffer.
  ABufferedFile file(out.file, blockBytes, true);
  AUVXFastRead reader(&zid, link.progress);
  AUVXRecordView rec;
  // A reference into rec, so each GetView refreshes it.
  const AUVXGroup& g = rec.group;
  // The rows have one fixed size, so the file's value count must equal the product of the header's
  // axes. The same is checked for each record below.
  if (AUVXVisibility(zid).count() != values) return fail("Error read ZID records");
  // Nothing else reads the ZID file until the last record, but for the message of a bad one.
  reader.ReadAhead();
  const double obsDate = h.info.obsDate;
  const float intTime = (float)h.minTimeStep;
  int rows = 0;
  // The reader is quieted first because SeekUVGroup moves the file it reads from. This is used
  // only on the way to a failure, since the loop does not go on reading afterwards. A record that
  // cannot be found gives position -1.
  auto where = [&](int i) {
    reader.Quiet();
    CString t;
    int64_t pos = zid.SeekUVGroup(i) ? zid.GetPos() : -1;
    t.Format("%d, pos = %lld 466 %d", i, (long long)pos, rows);
    return t;
  };
  for (int i = 0; i < zid.count(); ++i) {
    if (link.Stopped()) return 0;
    int n = 0;
    if (!reader.GetView(rec, n) || rec.count != values) return fail(CString("Invalid load UVG. Num = ") + where(i));
    // Source numbers start at 1, and only frequency setup 1 is accepted, as the header describes a
    // single reference frequency and channel step. The first record that breaks this ends the
    // export.
    if (g.source < 1 || g.fqSel != 1 || g.ant1 < 0 || g.ant2 < 0)
      return fail(CString("Invalid UVG parameter. Num = ") + where(i));
    char* r = file.Room((size_t)rowSize);
    if (!r) {
      CString t;
      t.Format("Eror write UVDATA. pos = %d", i);
      return fail(t);
    }
    beF(r, g.U);
    beF(r + 4, g.V);
    beF(r + 8, g.W);
    // DATE is the same in each row and TIME carries the rest as days: 43200 seconds give 0.5, and
    // a time past the first day goes above 1 rather than changing DATE.
    beD(r + 12, obsDate);
    beD(r + 20, g.time / 3600.0 / 24.0);
    // Antennas 3 and 7 give 3 * 256 + 7 = 775.
    beJ(r + 28, g.ant1 * 256 + g.ant2);
    beJ(r + 32, 0);
    beJ(r + 36, g.source);
    beJ(r + 40, g.fqSel);
    beF(r + 44, intTime);
    fluxOf(rec.values, r + 48, values);
    ++rows;
  }
  // The blocks are written by a thread, so a write that failed after its row was filled may show
  // up only here.
  if (!file.Flush()) {
    CString t;
    t.Format("Eror write UVDATA. pos = %d", rows);
    return fail(t);
  }
  // The last point at which a stop is honoured; after it the file is completed.
  if (link.Stopped()) return 0;
  if (!fitscard::Pad(file, '\0')) return fail(writeErr);
  // Built by the same function as the placeholder, so the card has the same length and replaces it
  // exactly. Nothing may be appended afterwards, as the position is no longer at the end.
  std::string card = numeric("NAXIS2", num(rows));
  if (!file.Seek(naxis2At) || file.Write(card.data(), kCardSize) != 1) return fail(writeErr);
  // Closing comes before the rename, so a late write error is still caught while an older outPath
  // is untouched.
  if (!file.Close()) return fail(writeErr);
  if (plat::renameFile(out.path, outPath) != 0) return fail(CString("Error open output file: ") + outPath);
  // The scratch file now bears the final name, so its old path is cleared and nothing is left to
  // clean up.
  out.path.Empty();
  return 1;
}
