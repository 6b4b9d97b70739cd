#include "fits/AIPSTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "foundation/TimeFunc.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"

namespace {

constexpr int64_t kMaxTableBytes = (int64_t)1 << 28;

CString trimmed(CString s) {
  s.Trim();
  return s;
}

std::string real(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%24.17E", v);
  return b;
}

std::string format(int n, char type) {
  char b[16];
  std::snprintf(b, sizeof b, "%d%c", n, type);
  return b;
}

// A column of a layout: its name, unit and format, and the names the stored table may give it.
struct Column {
  const char* name;
  const char* unit;
  std::string format;
  std::vector<const char*> aliases = {};
};

// The stored table's cells, when its rows are the list's rows; its keywords in any case.
class Stored {
public:
  Stored(const AUVXTable* t, int rows) : table_(t ? *t : empty()), cols_(table_) {
    rowsMatch_ = t && cols_.ok() && cols_.rows() == rows;
  }
  const AUVXTable* table() const { return &table_; }
  bool rowsMatch() const { return rowsMatch_; }
  // The column of the first of the names, -1 when the rows are not the list's.
  int column(const char* name, const std::vector<const char*>& aliases = {}) const {
    if (!rowsMatch_) return -1;
    int c = AIPSColumnNamed(table_, name);
    for (size_t k = 0; c < 0 && k < aliases.size(); ++k) c = AIPSColumnNamed(table_, aliases[k]);
    return c;
  }
  // Element k of a numeric column; a single element serves every k when spread is set.
  bool number(int row, int c, int k, double& v, bool spread = false) const {
    if (c < 0 || !cols_.isNumber(c) || cols_.repeat(c) < 1) return false;
    if (k >= cols_.repeat(c)) {
      if (!spread || cols_.repeat(c) != 1) return false;
      k = 0;
    }
    v = cols_.number(row, c, k);
    return true;
  }
  bool text(int row, int c, CString& s) const {
    if (c < 0 || cols_.type(c) != 'A') return false;
    s = trimmed(cols_.text(row, c));
    return true;
  }
  int repeat(int c) const { return c < 0 ? -1 : cols_.repeat(c); }
  bool numeric(int c) const { return c >= 0 && cols_.isNumber(c); }
  // A keyword's value text, trimmed; empty when absent.
  CString key(const char* name) const {
    int k = AIPSKeyNamed(table_, name);
    return k < 0 ? CString() : trimmed(table_.KeyWordValue(k));
  }
  bool hasKey(const char* name) const { return AIPSKeyNamed(table_, name) >= 0; }

private:
  static const AUVXTable& empty() {
    static const AUVXTable t;
    return t;
  }
  const AUVXTable& table_;
  zid::TableColumns cols_;
  bool rowsMatch_ = false;
};

// A new table of the layout's columns, then the stored table's other columns as they are (but those the
// layout took and the dropped ones), with rows zeroed rows whose other cells are copied. Null when the
// rows cannot be had.
std::unique_ptr<AUVXTable> layOut(const char* code, const std::vector<Column>& layout, const Stored& stored,
                                  int rows, const std::vector<const char*>& dropped) {
  auto t = std::make_unique<AUVXTable>();
  t->SetID(AUVXTable::toHash(code, 0) | zid::kBinTable);
  for (const Column& c : layout)
    if (t->AddColumn(c.name, c.unit, c.format.c_str()) < 0) return nullptr;
  const AUVXTable& in = *stored.table();
  std::vector<int> others;
  if (stored.rowsMatch()) {
    for (int c = 0; c < in.columns(); ++c) {
      CString name = trimmed(in.ColumnName(c));
      bool taken = false;
      for (const Column& l : layout) {
        taken = taken || name == l.name;
        for (const char* a : l.aliases) taken = taken || name == a;
      }
      for (const char* d : dropped) taken = taken || name == d;
      if (taken) continue;
      if (t->AddColumn(in.ColumnName(c), in.ColumnUnit(c), in.ColumnFormat(c)) < 0) return nullptr;
      others.push_back(c);
    }
  }
  // Rows that the header's counts would make huge are refused rather than allocated.
  if ((int64_t)rows * t->rowSize() > kMaxTableBytes || !t->SetRows(rows)) return nullptr;
  for (size_t n = 0; n < others.size(); ++n) {
    const int c = others[n], to = (int)(layout.size() + n);
    const int a = in.ColumnOffset(c), b = t->ColumnOffset(to), bytes = in.ColumnSize(c);
    if (a < 0 || b < 0 || bytes < 0) return nullptr;
    for (int r = 0; r < rows; ++r) std::memcpy(t->row(r) + b, in.row(r) + a, (size_t)bytes);
  }
  return t;
}

// Every element of column c of row r: the stored column's, else fill.
void numbers(AUVXTable& t, int r, int c, const Stored& stored, int from, double fill, bool spread = false) {
  const int n = t.ParseFormat(c).repeat;
  for (int k = 0; k < n; ++k) {
    double v = fill;
    stored.number(r, from, k, v, spread);
    t.SetNumber(r, c, k, v);
  }
}

void text(AUVXTable& t, int r, int c, const Stored& stored, int from, const char* fill) {
  CString s = fill;
  stored.text(r, from, s);
  t.SetText(r, c, s);
}

// The stored keywords that are not among the names (nor NO_BAND, the FITS-IDI band count), after t's own.
void otherKeys(AUVXTable& t, const AUVXTable* stored, std::initializer_list<const char*> names) {
  if (!stored) return;
  for (int k = 0; k < stored->keyWords(); ++k) {
    CString name = trimmed(stored->KeyWordName(k));
    bool known = name == "NO_BAND" || AIPSKeyNamed(t, name) >= 0;
    for (const char* n : names) known = known || name == n;
    if (!known) t.AddKeyWord(name, stored->KeyWordValue(k), stored->keyWord(k).type);
  }
}

bool linear(const AIPSTableInfo& info) {
  int n = std::min(info.stokes, 8), lin = 0;
  for (int k = 0; k < n; ++k) lin += info.codes[k] <= -5 && info.codes[k] >= -8;
  return n > 0 && lin == n;
}

bool circular(const AIPSTableInfo& info) {
  int n = std::min(info.stokes, 8), circ = 0;
  for (int k = 0; k < n; ++k) circ += info.codes[k] <= -1 && info.codes[k] >= -4;
  return n > 0 && circ == n;
}

}  // namespace

int AIPSColumnNamed(const AUVXTable& t, const char* name) {
  for (int c = 0; c < t.columns(); ++c)
    if (trimmed(t.ColumnName(c)) == name) return c;
  return -1;
}

int AIPSKeyNamed(const AUVXTable& t, const char* name) {
  for (int k = 0; k < t.keyWords(); ++k)
    if (trimmed(t.KeyWordName(k)) == name) return k;
  return -1;
}

bool AIPSTableInfoOf(AUVXFile& zid, AIPSTableInfo& info) {
  AUVXHeader h;
  if (!h.load(zid)) return false;
  info = AIPSTableInfo();
  info.IFs = std::max(1, (int)h.IFs);
  info.channels = std::max(1, (int)h.channels);
  info.refFreq = h.freq0;
  info.obsDate = h.info.obsDate;
  if (h.info.epoch > 0) info.epoch = h.info.epoch;
  info.stokes = std::clamp((int)h.stokes.nStokes, 0, 8);
  for (int k = 0; k < info.stokes; ++k) info.codes[k] = h.stokes.codes[k];
  info.arrayName = zid::NameOf(h.info.telescop, sizeof(h.info.telescop)).str();
  AUVXFqTbl setups(zid);
  if (setups.GetFreqSels() > 0) info.bandwidth = std::fabs(info.channels * setups.GetDeltaIFFq(0, 0));
  return true;
}

void AIPSFeedsOf(const AIPSTableInfo& info, char& a, char& b) {
  const bool lin = linear(info);
  a = lin ? 'X' : 'R';
  b = lin ? 'Y' : 'L';
}

double AIPSSiderealDegrees(double jd, double seconds) {
  // The IAU 1982 polynomial in seconds of time, on centuries of UT1 from J2000.
  const double t = ((jd - 2451545.0) + seconds / 86400.0) / 36525.0;
  const double s = 24110.54841 - 43200.0 + (8640184.812866 + (0.093104 - 6.2e-6 * t) * t) * t +
                   (86400.0 * std::fmod(jd, 1.0) + seconds);
  double deg = std::fmod(s / 240.0, 360.0);
  return deg < 0 ? deg + 360.0 : deg;
}

double AIPSReferenceDay(double obsDate) { return std::floor(obsDate - 0.5) + 0.5; }

std::string AIPSReferenceDate(double obsDate) {
  return jdToDateStrFmt(AIPSReferenceDay(obsDate), "%Y-%m-%d").str();
}

std::unique_ptr<AUVXTable> AIPSSourceTable(const AUVXSources& sources, const AIPSTableInfo& info,
                                           const AUVXTable* stored) {
  const int n = std::max(1, info.IFs), rows = sources.count();
  const std::string E = format(n, 'E'), D = format(n, 'D');
  const std::vector<Column> layout = {
      {"ID. NO.", "", "1J", {"ID.NO.", "SOURCE_ID", "ID_NO"}},
      {"SOURCE", "", "16A"},
      {"QUAL", "", "1J"},
      {"CALCODE", "", "4A"},
      {"IFLUX", "JY", E},
      {"QFLUX", "JY", E},
      {"UFLUX", "JY", E},
      {"VFLUX", "JY", E},
      {"FREQOFF", "HZ", D},
      {"BANDWIDTH", "HZ", "1D"},
      {"RAEPO", "DEGREES", "1D"},
      {"DECEPO", "DEGREES", "1D"},
      {"EPOCH", "YEARS", "1D"},
      {"RAAPP", "DEGREES", "1D"},
      {"DECAPP", "DEGREES", "1D"},
      {"LSRVEL", "M/SEC", D, {"SYSVEL"}},
      {"RESTFREQ", "HZ", D},
      {"PMRA", "DEG/DAY", "1D"},
      {"PMDEC", "DEG/DAY", "1D"},
  };
  Stored s(stored, rows);
  // The FITS-IDI velocity kind and definition are keywords of this layout.
  std::unique_ptr<AUVXTable> t = layOut("SU", layout, s, rows, {"VELTYP", "VELDEF"});
  if (!t) return nullptr;
  auto from = [&](int c) { return s.column(layout[(size_t)c].name, layout[(size_t)c].aliases); };
  for (int r = 0; r < rows; ++r) {
    const AUVXSourceItem& src = sources(r);
    // A list without one of the two positions has the other in its place.
    const bool epo = src.RAEpo != 0 || src.DECEpo != 0, app = src.RAApp != 0 || src.DECApp != 0;
    const double epoch = src.epoch != 0 ? std::fabs(src.epoch) : info.epoch;
    t->SetNumber(r, 0, 0, src.ID);
    t->SetText(r, 1, zid::FieldText(src.name, sizeof(src.name)));
    numbers(*t, r, 2, s, from(2), 0);
    text(*t, r, 3, s, from(3), "");
    for (int c = 4; c <= 8; ++c) numbers(*t, r, c, s, from(c), 0, true);
    numbers(*t, r, 9, s, from(9), info.bandwidth);
    t->SetNumber(r, 10, 0, epo ? src.RAEpo : src.RAApp);
    t->SetNumber(r, 11, 0, epo ? src.DECEpo : src.DECApp);
    t->SetNumber(r, 12, 0, epoch);
    t->SetNumber(r, 13, 0, app ? src.RAApp : src.RAEpo);
    t->SetNumber(r, 14, 0, app ? src.DECApp : src.DECEpo);
    numbers(*t, r, 15, s, from(15), 0, true);
    numbers(*t, r, 16, s, from(16), info.refFreq, true);
    numbers(*t, r, 17, s, from(17), 0);
    numbers(*t, r, 18, s, from(18), 0);
  }
  // The velocity kind: the keyword, or the FITS-IDI column of the first row.
  auto velocity = [&](const char* key, const char* fill) {
    CString v = s.key(key);
    if (v.IsEmpty() && std::string(key) == "VELTYP") v = s.key("VELTYPE");
    if (v.IsEmpty() && rows > 0) s.text(0, s.column(key), v);
    return v.IsEmpty() ? CString(fill) : v;
  };
  t->AddKeyWord("NO_IF", std::to_string(n).c_str(), 1);
  t->AddKeyWord("VELTYP", velocity("VELTYP", "TOPOCENT"), 0);
  t->AddKeyWord("VELDEF", velocity("VELDEF", "        "), 0);
  const CString freqid = s.hasKey("FREQID") ? s.key("FREQID") : CString("-1");
  t->AddKeyWord("FREQID", freqid, 1);
  otherKeys(*t, stored, {"NO_IF", "VELTYPE"});
  return t;
}

void AIPSAntennaKeywords(AUVXTable& t, const AIPSTableInfo& info, const double centre[3], bool right,
                         int numorb, int nopcal, const AUVXTable* stored) {
  Stored s(stored, -1);
  auto value = [&](const char* key, double fill) {
    CString v = s.key(key);
    return v.IsEmpty() ? fill : std::strtod(v, nullptr);
  };
  const double day = AIPSReferenceDay(info.obsDate);
  // Times of the records are in UTC unless the table says IAT; GSTIA0 is the sidereal time at 0 h of the
  // time system, taken at UT1 = 0 h - (system - UTC) + (UT1 - UTC).
  const bool iat = s.key("TIMSYS") == "IAT";
  const double iatutc = taiMinusUtc(day - 2400000.5), datutc = iat ? iatutc : 0.0;
  const double ut1utc = value("UT1UTC", 0);
  const double gst = AIPSSiderealDegrees(day, ut1utc - datutc);
  CString arrnam = s.key("ARRNAM");
  if (arrnam.IsEmpty()) arrnam = info.arrayName.empty() ? "VLBI" : info.arrayName.c_str();
  const double freqid = value("FREQID", -1);
  t.AddKeyWord("ARRAYX", real(centre[0]).c_str(), 1);
  t.AddKeyWord("ARRAYY", real(centre[1]).c_str(), 1);
  t.AddKeyWord("ARRAYZ", real(centre[2]).c_str(), 1);
  t.AddKeyWord("GSTIA0", real(gst).c_str(), 1);
  t.AddKeyWord("DEGPDY", real(value("DEGPDY", 360.98564497371694)).c_str(), 1);
  t.AddKeyWord("FREQ", real(info.refFreq).c_str(), 1);
  t.AddKeyWord("RDATE", AIPSReferenceDate(info.obsDate).c_str(), 0);
  t.AddKeyWord("POLARX", real(value("POLARX", 0)).c_str(), 1);
  t.AddKeyWord("POLARY", real(value("POLARY", 0)).c_str(), 1);
  t.AddKeyWord("UT1UTC", real(ut1utc).c_str(), 1);
  t.AddKeyWord("DATUTC", real(datutc).c_str(), 1);
  t.AddKeyWord("TIMSYS", iat ? "IAT" : "UTC", 0);
  t.AddKeyWord("ARRNAM", arrnam, 0);
  t.AddKeyWord("NUMORB", std::to_string(numorb).c_str(), 1);
  t.AddKeyWord("NOPCAL", std::to_string(nopcal).c_str(), 1);
  // -1: the values hold for every setup.
  t.AddKeyWord("FREQID", std::to_string(freqid > 0 ? (int)freqid : -1).c_str(), 1);
  t.AddKeyWord("IATUTC", real(iatutc).c_str(), 1);
  // A frame names right-handed coordinates; it comes before the handedness, which has the last word.
  if (right) t.AddKeyWord("FRAME", "ITRF", 0);
  t.AddKeyWord("XYZHAND", right ? "RIGHT" : "LEFT", 0);
  t.AddKeyWord("NO_IF", std::to_string(std::max(1, info.IFs)).c_str(), 1);
  otherKeys(t, stored, {});
}

std::unique_ptr<AUVXTable> AIPSAntennaTable(const AUVXAntenns& antennas, const AIPSTableInfo& info,
                                            const AUVXTable* stored) {
  const int rows = antennas.count(), n = std::max(1, info.IFs);
  Stored s(stored, rows);
  const int orb = s.column("ORBPARM");
  const int numorb = s.numeric(orb) ? s.repeat(orb) : 0;
  // Feed calibration terms are kept when the stored columns hold NOPCAL of them per IF.
  int nopcal = 0;
  const int calA = s.column("POLCALA"), calB = s.column("POLCALB");
  if (s.numeric(calA) && s.numeric(calB) && s.repeat(calA) == s.repeat(calB) && s.hasKey("NOPCAL")) {
    const int stated = std::atoi(s.key("NOPCAL"));
    if (stated > 0 && stated * n == s.repeat(calA)) nopcal = stated;
  }
  const std::string cal = format(nopcal * n, 'E');
  const std::vector<Column> layout = {
      {"ANNAME", "", "8A"},
      {"STABXYZ", "METERS", "3D"},
      {"ORBPARM", "", format(numorb, 'D')},
      {"NOSTA", "", "1J", {"ANTENNA_NO"}},
      {"MNTSTA", "", "1J"},
      {"STAXOF", "METERS", "1E"},
      {"POLTYA", "", "1A"},
      {"POLAA", "DEGREES", "1E"},
      {"POLCALA", "", cal},
      {"POLTYB", "", "1A"},
      {"POLAB", "DEGREES", "1E"},
      {"POLCALB", "", cal},
  };
  // The feeds of the products; where they say neither, those of the table.
  char feedA, feedB;
  AIPSFeedsOf(info, feedA, feedB);
  const bool ownFeeds = !linear(info) && !circular(info);
  std::unique_ptr<AUVXTable> t = layOut("AN", layout, s, rows, {"DERXYZ"});
  if (!t) return nullptr;
  auto from = [&](int c) { return s.column(layout[(size_t)c].name, layout[(size_t)c].aliases); };
  const char a[2] = {feedA, 0}, b[2] = {feedB, 0};
  for (int r = 0; r < rows; ++r) {
    const AUVXTlscItem& ant = antennas(r);
    t->SetText(r, 0, CString(zid::FieldText(ant.name, sizeof(ant.name))).Left(8));
    t->SetNumber(r, 1, 0, ant.XYZ[0]);
    t->SetNumber(r, 1, 1, antennas.IsRight() ? ant.XYZ[1] : -ant.XYZ[1]);
    t->SetNumber(r, 1, 2, ant.XYZ[2]);
    numbers(*t, r, 2, s, orb, 0);
    t->SetNumber(r, 3, 0, ant.number);
    numbers(*t, r, 4, s, from(4), 0);
    // The axis offset of a FITS-IDI table is a vector: its length.
    const int xof = from(5);
    double offset = 0;
    for (int k = 0; k < std::max(0, s.repeat(xof)); ++k) {
      double v = 0;
      if (s.number(r, xof, k, v)) offset = s.repeat(xof) == 1 ? v : std::hypot(offset, v);
    }
    t->SetNumber(r, 5, 0, offset);
    text(*t, r, 6, s, ownFeeds ? from(6) : -1, a);
    numbers(*t, r, 7, s, from(7), 0);
    if (nopcal > 0) numbers(*t, r, 8, s, calA, 0);
    text(*t, r, 9, s, ownFeeds ? from(9) : -1, b);
    numbers(*t, r, 10, s, from(10), linear(info) ? 90.0 : 0.0);
    if (nopcal > 0) numbers(*t, r, 11, s, calB, 0);
  }
  const double sign = antennas.IsRight() ? 1 : -1;
  const double centre[3] = {antennas.GetArrayX(), sign * antennas.GetArrayY(), antennas.GetArrayZ()};
  AIPSAntennaKeywords(*t, info, centre, true, numorb, nopcal, stored);
  return t;
}

std::unique_ptr<AUVXTable> AIPSFrequencyTable(const AUVXFqTbl& setups, const AIPSTableInfo& info,
                                              const AUVXTable* stored) {
  const int n = std::max(1, info.IFs), rows = setups.GetFreqSels();
  const std::vector<Column> layout = {
      {"FRQSEL", "", "1J", {"FREQID"}},
      {"IF FREQ", "HZ", format(n, 'D'), {"BANDFREQ"}},
      {"CH WIDTH", "HZ", format(n, 'E'), {"CH_WIDTH"}},
      {"TOTAL BANDWIDTH", "HZ", format(n, 'E'), {"TOTAL_BANDWIDTH"}},
      {"SIDEBAND", "", format(n, 'J')},
  };
  Stored s(stored, rows);
  std::unique_ptr<AUVXTable> t = layOut("FQ", layout, s, rows, {});
  if (!t) return nullptr;
  const int total = s.column(layout[3].name, layout[3].aliases), side = s.column(layout[4].name);
  for (int r = 0; r < rows; ++r) {
    t->SetNumber(r, 0, 0, setups.GetFreqSelID(r));
    for (int i = 0; i < n; ++i) {
      const double step = setups.GetDeltaIFFq(i, r);
      t->SetNumber(r, 1, i, setups.GetStartIFFq(i, r) - info.refFreq);
      t->SetNumber(r, 2, i, step);
      double v = info.channels * std::fabs(step);
      s.number(r, total, i, v);
      t->SetNumber(r, 3, i, v);
      // A lower sideband runs downwards.
      v = step < 0 ? -1 : 1;
      s.number(r, side, i, v);
      t->SetNumber(r, 4, i, v);
    }
  }
  t->AddKeyWord("NO_IF", std::to_string(n).c_str(), 1);
  otherKeys(*t, stored, {});
  return t;
}

std::unique_ptr<AUVXTable> AIPSStandardTable(AUVXFile& zid, const AUVXTable& stored, const AIPSTableInfo& info) {
  if (!stored.CheckLayout()) return nullptr;
  std::unique_ptr<AUVXTable> t;
  const int code = stored.code();
  if (code == AUVXTable::toHash("SU", 0)) {
    AUVXSources list;
    if (list.Init(stored)) t = AIPSSourceTable(list, info, &stored);
  } else if (code == AUVXTable::toHash("AN", 0)) {
    AUVXAntenns list;
    if (list.Init(stored)) t = AIPSAntennaTable(list, info, &stored);
  } else if (code == AUVXTable::toHash("FQ", 0)) {
    AUVXFqTbl list(zid);
    if (list.GetFreqSels() == stored.rows()) t = AIPSFrequencyTable(list, info, &stored);
  }
  if (t) t->SetID(t->id() | (stored.id() & zid::kSuiteTable));
  return t;
}
