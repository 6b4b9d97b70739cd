#include "export/IDITables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fits/AIPSTables.h"
#include "zid/AUVXTable.h"
#include "zid/TableColumns.h"

namespace {

// A column of a layout. repeat > 0 is fixed, 0 is one element per band (a single value of the
// column taken is given to every band), -1 is the count of the column taken (0 without one).
struct Col {
  const char* name;
  const char* unit;
  char type;
  int repeat;
  std::vector<const char*> from;  // other names to take it from, in order
  double value = 0;               // when none of them is there
  const char* text = "";
};

struct Key {
  const char* name;
  std::string value;
  int type;  // 0 text, 1 number
};

CString trimmed(CString s) {
  s.Trim();
  return s;
}

int columnNamed(const AUVXTable& t, const char* name) { return AIPSColumnNamed(t, name); }

int keyNamed(const AUVXTable& t, const char* name) { return AIPSKeyNamed(t, name); }

// One missing column is enough to ask for a rebuild. Only names are compared: extra columns, their
// order and their formats play no part.
int holdsLayout(const AUVXTable& t, const std::vector<Col>& layout) {
  for (const Col& c : layout)
    if (columnNamed(t, c.name) < 0) return 0;
  return 1;
}

std::string number(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17G", v);
  return b;
}

// The keywords that every table of the layout carries; the numbers are set by the export's keyword fix.
std::vector<Key> commonKeys(const IDITableShape& s) {
  return {{"TABREV", "2", 1},  {"NO_STKD", "1", 1},  {"STK_1", "-1", 1},  {"NO_BAND", std::to_string(s.bands), 1},
          {"NO_CHAN", "1", 1}, {"REF_FREQ", "0", 1}, {"CHAN_BW", "0", 1}, {"REF_PIXL", "1.0", 1}};
}

// keepOthers: the table's other columns (but the dropped ones) and keywords follow the layout's.
std::unique_ptr<AUVXTable> rebuild(const AUVXTable& in, const std::vector<Col>& layout, const std::vector<Key>& keys,
                                   const std::vector<const char*>& dropped, bool keepOthers, int bands) {
  zid::TableColumns cols(in);
  if (!cols.ok()) return nullptr;
  auto out = std::make_unique<AUVXTable>();
  // The rebuilt table keeps the id of its source but loses the suite flag, as its columns now
  // follow another layout.
  out->SetID(in.id() & ~zid::kSuiteTable);

  // The AIPS band count is the layout's.
  for (int k = 0; keepOthers && k < in.keyWords(); ++k) {
    CString name = trimmed(in.KeyWordName(k));
    out->AddKeyWord(name == "NO_IF" ? "NO_BAND" : name.GetString(), in.KeyWordValue(k), in.keyWord(k).type);
  }
  for (const Key& k : keys) {
    // A keyword copied above wins, including a NO_IF that became NO_BAND. Next comes the input's
    // own value, which matters when keepOthers is false, and last the default of the layout.
    if (keyNamed(*out, k.name) >= 0) continue;
    int own = keyNamed(in, k.name);
    out->AddKeyWord(k.name, own >= 0 ? in.KeyWordValue(own).GetString() : k.value.c_str(), k.type);
  }

  // from holds the input column that feeds each layout column, or -1 for none, and counts holds
  // its number of elements. used marks the input columns already taken, so that they aren't
  // appended a second time.
  std::vector<int> from(layout.size(), -1), counts(layout.size(), 0);
  std::vector<bool> used((size_t)in.columns(), false);
  for (size_t n = 0; n < layout.size(); ++n) {
    const Col& c = layout[n];
    int src = columnNamed(in, c.name);
    for (size_t k = 0; src < 0 && k < c.from.size(); ++k) src = columnNamed(in, c.from[k]);
    from[n] = src;
    if (src >= 0) used[(size_t)src] = true;
    // With 4 bands, a repeat of 3 gives 3 elements and a repeat of 0 gives 4. A repeat of -1 gives
    // 6 if the source column has 6 elements, and 0 if there is no source.
    counts[n] = c.repeat > 0 ? c.repeat : c.repeat == 0 ? bands : src >= 0 ? cols.repeat(src) : 0;
    CString format;
    format.Format("%d%c", counts[n], c.type);
    if (out->AddColumn(c.name, c.unit, format) < 0) return nullptr;
  }
  std::vector<int> others;
  for (int c = 0; keepOthers && c < in.columns(); ++c) {
    // A column that fed the layout under another name is left out here: once IF FREQ has filled
    // BANDFREQ, it doesn't appear again under its old name.
    if (used[(size_t)c]) continue;
    CString name = trimmed(in.ColumnName(c));
    bool drop = false;
    for (const char* d : dropped) drop = drop || name == d;
    for (const Col& l : layout) drop = drop || name == l.name;
    if (drop) continue;
    if (out->AddColumn(in.ColumnName(c), in.ColumnUnit(c), in.ColumnFormat(c)) < 0) return nullptr;
    others.push_back(c);
  }
  if (in.rows() > 0 && !out->SetRows(in.rows())) return nullptr;

  for (int r = 0; r < in.rows(); ++r) {
    for (size_t n = 0; n < layout.size(); ++n) {
      const Col& c = layout[n];
      int src = from[n];
      if (c.type == 'A') {
        // A source column that isn't text counts as absent, so the layout's default text is
        // written.
        CString text = src >= 0 && cols.type(src) == 'A' ? trimmed(cols.text(r, src)) : CString(c.text);
        out->SetText(r, (int)n, text);
        continue;
      }
      const bool numeric = src >= 0 && cols.isNumber(src);
      const int have = numeric ? cols.repeat(src) : 0;
      for (int k = 0; k < counts[n]; ++k) {
        double v = c.value;
        // With 4 bands, a source of 4 elements is copied one by one and a source of 1 is given to
        // all four. A source of 2 fills the first two, and the others get the default. In a column
        // of fixed repeat a single value is not spread.
        if (k < have) v = cols.number(r, src, k);
        else if (have == 1 && c.repeat == 0) v = cols.number(r, src, 0);
        out->SetNumber(r, (int)n, k, v);
      }
    }
    for (size_t n = 0; n < others.size(); ++n) {
      // The appended columns stand after the layout's, so with 7 layout columns the first of them
      // has index 7. Their format is unchanged, which lets the raw bytes be copied without
      // conversion.
      int c = others[n], to = (int)(layout.size() + n);
      int a = in.ColumnOffset(c), b = out->ColumnOffset(to), bytes = in.ColumnSize(c);
      if (a < 0 || b < 0 || bytes < 0) return nullptr;
      std::memcpy(out->row(r) + b, in.row(r) + a, (size_t)bytes);
    }
  }
  return out;
}

std::string text(const AUVXTable& t, const char* key, const char* absent) {
  int k = keyNamed(t, key);
  // A keyword that is present but blank counts as absent.
  if (k < 0) return absent;
  CString v = trimmed(t.KeyWordValue(k));
  return v.IsEmpty() ? absent : v.str();
}

}  // namespace

std::unique_ptr<AUVXTable> IDIArrayGeometry(const AUVXTable& an, const IDITableShape& shape) {
  const std::vector<Col> layout = {
      {"ANNAME", "", 'A', 8, {}},
      {"STABXYZ", "METERS", 'D', 3, {}},
      {"DERXYZ", "METERS/SEC", 'E', 3, {}},
      {"ORBPARM", "", 'D', -1, {}},
      {"NOSTA", "", 'J', 1, {}},
      {"MNTSTA", "", 'J', 1, {}},
      {"STAXOF", "METERS", 'E', 3, {}},
  };
  if (holdsLayout(an, layout)) return nullptr;
  std::vector<Key> keys = commonKeys(shape);
  keys.insert(keys.end(), {{"ARRAYX", "0.0", 1},
                           {"ARRAYY", "0.0", 1},
                           {"ARRAYZ", "0.0", 1},
                           {"ARRNAM", shape.arrayName, 0},
                           {"NUMORB", "0", 1},
                           {"FREQ", "0", 1},
                           {"FRAME", "GEOCENTRIC", 0},
                           {"TIMSYS", "UTC", 0},
                           {"RDATE", shape.date, 0},
                           {"GSTIA0", "0.0", 1},
                           {"DEGPDY", "360.9856449733", 1},
                           {"UT1UTC", "0.0", 1},
                           {"IATUTC", "37.0", 1},
                           {"POLARX", "0.0", 1},
                           {"POLARY", "0.0", 1}});
  // The feeds go to the ANTENNA table.
  const std::vector<const char*> feeds = {"POLTYA", "POLAA", "POLCALA", "POLTYB", "POLAB", "POLCALB"};
  std::unique_ptr<AUVXTable> t = rebuild(an, layout, keys, feeds, true, shape.bands);
  if (!t) return t;
  // The layout's stations are right-handed; a left-handed list has its y negated.
  int hand = keyNamed(*t, "XYZHAND");
  // The sign changes in element 1 of STABXYZ, counted from 0. The keyword must change with it, or
  // a later reader would mirror the stations again: y = 100 with LEFT becomes y = -100 with RIGHT.
  if (hand >= 0 && trimmed(t->KeyWordValue(hand)) == "LEFT") {
    const int xyz = columnNamed(*t, "STABXYZ");
    for (int r = 0; r < t->rows(); ++r) t->SetNumber(r, xyz, 1, -t->Number(r, xyz, 1));
    t->SetKeyWordValue(hand, "RIGHT");
  }
  // ITRF is the geocentric frame that the layout names GEOCENTRIC.
  int frame = keyNamed(*t, "FRAME");
  if (frame >= 0 && trimmed(t->KeyWordValue(frame)) == "ITRF") t->SetKeyWordValue(frame, "GEOCENTRIC");
  int orbits = keyNamed(*t, "NUMORB");
  // The count comes from the ORBPARM column just built and replaces a copied value, so the two
  // agree: 6 elements give 6, no source column gives 0.
  if (orbits >= 0) t->SetKeyWordValue(orbits, std::to_string(t->ParseFormat(columnNamed(*t, "ORBPARM")).repeat).c_str());
  int freq = keyNamed(*t, "FREQ");
  // A text that doesn't start with a number also reads as 0 and gets the reference frequency; a
  // non-zero value of the table stays.
  if (freq >= 0 && std::strtod(t->KeyWordValue(freq), nullptr) == 0)
    t->SetKeyWordValue(freq, number(shape.refFreq).c_str());
  return t;
}

std::unique_ptr<AUVXTable> IDISource(const AUVXTable& su, const IDITableShape& shape) {
  // One input column may feed two layout columns: without RAEPO, RAAPP fills both RAEPO and RAAPP,
  // and DECAPP does the same for the declination.
  const std::vector<Col> layout = {
      {"SOURCE_ID", "", 'J', 1, {"ID. NO.", "ID.NO."}},
      {"SOURCE", "", 'A', 16, {}},
      {"QUAL", "", 'J', 1, {}},
      {"CALCODE", "", 'A', 4, {}},
      {"FREQID", "", 'J', 1, {}, 1},
      {"IFLUX", "JY", 'E', 0, {}},
      {"QFLUX", "JY", 'E', 0, {}},
      {"UFLUX", "JY", 'E', 0, {}},
      {"VFLUX", "JY", 'E', 0, {}},
      {"ALPHA", "", 'E', 0, {}},
      {"FREQOFF", "HZ", 'D', 0, {}},
      {"RAEPO", "DEGREES", 'D', 1, {"RAAPP"}},
      {"DECEPO", "DEGREES", 'D', 1, {"DECAPP"}},
      {"EQUINOX", "", 'A', 8, {}},
      {"RAAPP", "DEGREES", 'D', 1, {}},
      {"DECAPP", "DEGREES", 'D', 1, {}},
      {"SYSVEL", "M/SEC", 'D', 0, {"LSRVEL"}},
      {"VELTYP", "", 'A', 8, {}, 0, "GEOCENTR"},
      {"VELDEF", "", 'A', 8, {}, 0, "OPTICAL"},
      {"RESTFREQ", "HZ", 'D', 0, {}},
      {"PMRA", "DEG/DAY", 'D', 1, {}},
      {"PMDEC", "DEG/DAY", 'D', 1, {}},
      {"PARALLAX", "ARCSEC", 'E', 1, {}},
      {"EPOCH", "YEARS", 'D', 1, {}, 2000},
  };
  if (holdsLayout(su, layout)) return nullptr;
  // Asked of the input, because the rebuilt table has these columns in every case and could not
  // tell a copied text from a default.
  const bool hadEquinox = columnNamed(su, "EQUINOX") >= 0;
  const bool hadVelTyp = columnNamed(su, "VELTYP") >= 0, hadVelDef = columnNamed(su, "VELDEF") >= 0;
  std::unique_ptr<AUVXTable> t = rebuild(su, layout, commonKeys(shape), {}, true, shape.bands);
  if (!t) return t;
  // The AIPS table keeps the velocity kind in keywords and the equinox as the epoch's year.
  const std::string velTyp = text(*t, "VELTYP", "GEOCENTR"), velDef = text(*t, "VELDEF", "OPTICAL");
  // These lookups need no check for -1, as rebuild returns a table only after adding every column
  // of the layout.
  const int epochCol = columnNamed(*t, "EPOCH"), equinox = columnNamed(*t, "EQUINOX");
  const int velTypCol = columnNamed(*t, "VELTYP"), velDefCol = columnNamed(*t, "VELDEF");
  for (int r = 0; r < t->rows(); ++r) {
    // A negative epoch marks coordinates not yet brought to the date; the year is its magnitude.
    double epoch = std::fabs(t->Number(r, epochCol));
    if (epoch == 0) epoch = 2000;
    t->SetNumber(r, epochCol, 0, epoch);
    // Epochs 1950 and -1950 both give "B1950", 0 gives "J2000", and 1984 itself already takes the
    // J. An equinox column that the input had is kept as copied.
    if (!hadEquinox) {
      char eq[16];
      std::snprintf(eq, sizeof eq, "%c%g", epoch < 1984 ? 'B' : 'J', epoch);
      t->SetText(r, equinox, eq);
    }
    if (!hadVelTyp) t->SetText(r, velTypCol, velTyp.c_str());
    if (!hadVelDef) t->SetText(r, velDefCol, velDef.c_str());
  }
  return t;
}

std::unique_ptr<AUVXTable> IDIFrequency(const AUVXTable& fq, const IDITableShape& shape) {
  // An AIPS table brings its values under the names with blanks. Without a SIDEBAND column, each
  // band gets sideband 1.
  const std::vector<Col> layout = {
      {"FREQID", "", 'J', 1, {"FRQSEL"}, 1},
      {"BANDFREQ", "HZ", 'D', 0, {"IF FREQ"}},
      {"CH_WIDTH", "HZ", 'E', 0, {"CH WIDTH"}},
      {"TOTAL_BANDWIDTH", "HZ", 'E', 0, {"TOTAL BANDWIDTH"}},
      {"SIDEBAND", "", 'J', 0, {}, 1},
  };
  if (holdsLayout(fq, layout)) return nullptr;
  return rebuild(fq, layout, commonKeys(shape), {}, true, shape.bands);
}

std::unique_ptr<AUVXTable> IDIAntennaFrom(const AUVXTable& an, const IDITableShape& shape) {
  // The layout keeps only pointers to these one-letter strings, so they must live until rebuild
  // has returned.
  const char polA[2] = {shape.polA, 0}, polB[2] = {shape.polB, 0};
  const std::vector<Col> layout = {
      {"TIME", "DAYS", 'D', 1, {}, shape.timeCentre},
      {"TIME_INTERVAL", "DAYS", 'E', 1, {}, shape.timeSpan},
      {"ANNAME", "", 'A', 8, {}},
      {"ANTENNA_NO", "", 'J', 1, {"NOSTA"}},
      {"ARRAY", "", 'J', 1, {}, 1},
      {"FREQID", "", 'J', 1, {}, 1},
      {"NO_LEVELS", "", 'J', 1, {}},
      {"POLTYA", "", 'A', 1, {}, 0, polA},
      {"POLAA", "DEGREES", 'E', 0, {}},
      {"POLCALA", "", 'E', -1, {}},
      {"POLTYB", "", 'A', 1, {}, 0, polB},
      {"POLAB", "DEGREES", 'E', 0, {}, 90},
      {"POLCALB", "", 'E', -1, {}},
  };
  std::vector<Key> keys = commonKeys(shape);
  keys.push_back({"POLTYPE", "APPROX", 0});
  // Only the layout's columns and keywords are carried over, one row for each antenna row. Without
  // time columns in the input, each row gets the same centre and span from shape.
  std::unique_ptr<AUVXTable> t = rebuild(an, layout, keys, {}, false, shape.bands);
  if (!t) return t;
  // POLCALA holds its values for all bands in one cell: 8 values with 4 bands give 2 per band. The
  // lower limit of 1 keeps a band count of 0 from dividing.
  const int pcal = t->ParseFormat(columnNamed(*t, "POLCALA")).repeat / std::max(1, shape.bands);
  t->AddKeyWord("NOPCAL", std::to_string(pcal).c_str(), 1);
  return t;
}
