/*
 * Reads an antenna calibration text line by line and checks it against the data set. Prepare sets
 * the IF and Stokes numbers and the parser state, ReadText feeds each line to ParseLine, which
 * picks a parser by the line's first letters, and Validate then judges the whole and lays INDEX
 * data out by IF. A GAIN line creates an antenna, a TSYS header makes it the current one, and the
 * data lines after it fill its series, using the band, FT and TIMEOFF in force. A parser returns 1
 * to go on and 0 to stop the reading.
 */
#include "caltext/AmpfixCalText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <foundation/AFile.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>

namespace {

constexpr auto npos = std::string::npos;

// The parsers of keyword lines work on text without blanks, so "DPFU = 0.1" and "DPFU=0.1" read
// alike; the price is that a number may touch the next keyword.
std::string NoBlanks(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return std::isalnum((unsigned char)c) != 0; }

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The leading run of a number: digits, signs, points, and an E followed by a sign or a digit.
std::string NumberRun(const std::string& s) {
  // Cuts a value off from a keyword that touches it: "12.5FT=2" gives "12.5" and "1.5E-3INDEX"
  // gives "1.5E-3". An E before another letter ends the run. Only a capital E counts, which
  // suffices because ParseLine has raised the text to capitals.
  size_t k = 0;
  while (k < s.size()) {
    const char c = s[k];
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
      ++k;
    } else if (c == 'E' && k + 1 < s.size() && (IsDigit(s[k + 1]) || s[k + 1] == '+' || s[k + 1] == '-')) {
      ++k;
    } else {
      break;
    }
  }
  return s.substr(0, k);
}

CString Str(const std::string& s) { return CString(s.c_str()); }

// The FT keyword of a TSYS header: "FT=" first, else "FT", never the "FT" that an antenna name ending in F
// makes with TIMEOFF ("EFTIMEOFF").
size_t FindFT(const std::string& rest, size_t timeOff) {
  // A hit is dropped when its two letters overlap the seven of TIMEOFF. In "EFTIMEOFF=5" FT is at
  // 1 and TIMEOFF at 2: 1 + 2 is above 2 and 1 is below 9, so the search goes on.
  for (const char* word : {"FT=", "FT"})
    for (size_t at = rest.find(word); at != npos; at = rest.find(word, at + 1))
      if (timeOff == npos || at + 2 <= timeOff || at >= timeOff + 7) return at;
  return npos;
}

}  // namespace

AmpfixCalText::AmpfixCalText() {
  m_series.SetItemAutoDelete(1);
  m_indexArrays.SetItemAutoDelete(1);
}

// Resets the reading state but keeps antennas and series already read; Clear is what empties
// those.
void AmpfixCalText::Prepare(int nIFs, int nStokes) {
  m_tsysPending = false;
  m_nIFs = nIFs > 0 ? nIFs : 1;
  m_nStokes = nStokes > 0 ? nStokes : 1;
  m_bif = m_eif = 0;
  m_polNo = -1;
  m_current = -1;
  m_hasIndex = false;
  m_indexCount = 0;
  m_dataLines = 0;
  m_ft = 1.0f;
  m_timeOff = 0.0f;
}

void AmpfixCalText::Clear() {
  m_items.Free();
  m_series.Free();
  m_indexArrays.Free();
  m_current = -1;
  m_tsysPending = false;
}

// Shows the message and returns 0, so a parser can refuse and leave in one statement.
int AmpfixCalText::Refuse(const CString& text) {
  AfxMessageBox(text, MB_OK);
  return 0;
}

int AmpfixCalText::ParseLine(const CString& line) {
  std::string s = line.str();
  const char* blanks = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(blanks);
  s = b == npos ? std::string() : s.substr(b, s.find_last_not_of(blanks) - b + 1);
  std::string t;
  t.reserve(s.size());
  // Tabs are removed, not turned into blanks, so only blanks separate the fields of a data line.
  for (char c : s)
    if (c != '\t') t += (char)std::toupper((unsigned char)c);
  m_line = Str(t);
  if (t.empty() || t[0] == '!') return 1;
  if (StartsWith(t, "GAIN")) return ParseGain();
  if (IsDigit(t[0])) return ParseTsysData();
  if (StartsWith(t, "BIF")) return ParseBand();
  if (StartsWith(t, "BDEFAULT")) return ParseBDefault();
  if (StartsWith(t, "TSYS")) {
    // The previous header has had no data line yet; m_antName still holds its antenna, so the
    // message names the right one.
    if (m_tsysPending) return Refuse("Antenna " + m_antName + " : TSYS data are not available !");
    return ParseTsys();
  }
  // Lines with any other start are passed over without a message.
  return 1;
}

int AmpfixCalText::ParseGain() {
  // Drops the word GAIN. The antenna type, DPFU and POLY are then searched for by name, so their
  // order on the line is free.
  const std::string rest = NoBlanks(m_line.str()).substr(4);
  static const struct {
    const char* word;
    int type;
  } kTypes[] = {{"ALTAZ", kCurveAltAz}, {"ELEV", kCurveElev}, {"EQUAT", kCurveEquat}, {"GCNRAO", kCurveNrao},
                {"GCAREC", kCurveArec}};
  int type = 0;
  size_t typeAt = npos, typeLength = 0;
  for (const auto& k : kTypes)
    if ((typeAt = rest.find(k.word)) != npos) {
      type = k.type;
      typeLength = std::strlen(k.word);
      break;
    }
  if (!type) return Refuse("Illegal Antenna Type in Calibration File");

  const size_t d = rest.find("DPFU"), p = rest.find("POLY");
  if (d == npos || rest.compare(d + 4, 1, "=") != 0) return Refuse("Illegal DPFU in Calibration File");
  // The text of DPFU ends where POLY begins if POLY comes later, and the other way round for POLY
  // below.
  const std::string dpfuText = rest.substr(d + 5, p != npos && p > d ? p - (d + 5) : npos);
  float dpfu1 = 0, dpfu2 = 0;
  if (std::sscanf(dpfuText.c_str(), "%g,%g", &dpfu1, &dpfu2) != 2) return Refuse("Illegal DPFU in Calibration File");
  // Both ends of the range are allowed, and NaN fails both comparisons.
  auto dpfuOk = [](float v) { return v >= 0.001f && v <= 12.0f; };
  if (!dpfuOk(dpfu1) || !dpfuOk(dpfu2)) return Refuse("Illegal DPFU VALUES in Calibration File");

  if (p == npos || rest.compare(p + 4, 1, "=") != 0) return Refuse("Illegal POLY in Calibration File");
  const std::string polyText = rest.substr(p + 5, d > p ? d - (p + 5) : npos);
  std::vector<float> coef;
  // Takes up to 10 coefficients; %n tells how many characters the number used, so the pointer can
  // step on to the comma. "1.0,-0.02,3E-4" gives three. The list ends at the first number without
  // a comma behind it.
  for (const char* c = polyText.c_str(); coef.size() < 10;) {
    float v = 0;
    int used = 0;
    if (std::sscanf(c, "%g%n", &v, &used) != 1) break;
    coef.push_back(v);
    c += used;
    if (*c != ',') break;
    ++c;
  }
  // A POLY without a value that can be read is refused like the other POLY faults.
  if (coef.empty()) return Refuse("Illegal POLY in Calibration File");
  // Zero is allowed, otherwise the size must lie between 1e-20 and 5; NaN and infinity fail this
  // too.
  for (float v : coef)
    if (!(v == 0 || (std::fabs(v) >= 1e-20f && std::fabs(v) <= 5.0f)))
      return Refuse("Illegal POLY VALUES in Calibration File");

  // The antenna name stands before or after the type word. "EFELEVDPFU=..." has ELEV at 2 and
  // leaves "EF"; "ELEVEFDPFU=..." has it at 0, so its 4 letters are cut from the front, again
  // leaving "EF".
  std::string raw = rest.substr(0, std::min(d, p));
  if (typeAt == 0)
    raw = raw.substr(typeLength);
  else if (typeAt < raw.size())
    raw = raw.substr(0, typeAt);
  std::string name;
  for (char c : raw)
    if (IsAlnum(c) || c == '_') name += c;

  AmpfixTlscItem item;
  item.SetName(name.c_str());  // cut to the field
  // Compares the names as stored, after the cut, so two long names that differ only past the field
  // count as the same antenna.
  for (int i = 0; i < m_items.count(); ++i)
    if (std::strcmp(m_items(i).name, item.name) == 0)
      return Refuse(CString("Calibration file contains 2 GAIN parameter sets for ") + item.name + " ! \n" +
                    "Delete one of them");
  item.type = type;
  item.dpfu1 = dpfu1;
  item.dpfu2 = dpfu2;
  item.nCoef = (int32_t)coef.size();
  item.coef = coef;
  // The three arrays share one index: item, series and INDEX columns of an antenna. Each GAIN line
  // must add to all three, with null until a TSYS header brings an INDEX.
  m_items.Add(item);
  m_series.Add(new AmpfixBLArray);
  m_indexArrays.Add(nullptr);
  return 1;
}

int AmpfixCalText::ParseTimeOff(const std::string& text) {
  if (!StartsWith(text, "=")) return Refuse("Illegal TIMEOFF in Calibration File");
  float v = 0;
  if (std::sscanf(NumberRun(text.substr(1)).c_str(), "%g", &v) != 1 || !std::isfinite(v))
    return Refuse("Illegal TIMEOFF in in Calibration File");
  m_timeOff = v;
  return 1;
}

int AmpfixCalText::ParseFT(const std::string& text) {
  if (!StartsWith(text, "=")) return Refuse("Illegal FT in Calibration File");
  float v = 0;
  // Values are divided by FT: 0 is no divisor.
  if (std::sscanf(NumberRun(text.substr(1)).c_str(), "%g", &v) != 1 || !std::isfinite(v) || v == 0)
    return Refuse("Illegal FT in in Calibration File");
  m_ft = v;
  return 1;
}

int AmpfixCalText::ParseIndexElement(const std::string& element) {
  std::string e;
  for (char c : element) e += (char)std::toupper((unsigned char)c);
  // A column is added before the element is checked, so that column c still belongs to value c of
  // a data line even if the element names no IF.
  auto* column = new AmpfixIndex(m_nIFs);
  if (m_readingIndex) m_readingIndex->Add(column);
  const int pol = StartsWith(e, "R") ? 0 : StartsWith(e, "L") ? 1 : -1;
  if (pol < 0 || e.size() < 2 || !IsDigit(e[1])) return 1;
  auto number = [&](size_t at, size_t& end) {
    long v = 0;
    // The cap at 1000000 keeps a long run of digits from overflowing.
    for (end = at; end < e.size() && IsDigit(e[end]); ++end) v = std::min(v * 10 + (e[end] - '0'), 1000000L);
    return v;
  };
  size_t end = 1;
  const long first = number(1, end);
  long last = first;
  if (end < e.size() && e[end] == ':' && end + 1 < e.size() && IsDigit(e[end + 1])) last = number(end + 1, end);
  // IFs count from 1 and the column from 0. "L2:4" puts 1 at places 1, 2 and 3; "R1" puts 0 at
  // place 0. IFs past the column's end are left out.
  for (long i = std::max(first, 1L); i <= last && i <= column->count(); ++i) (*column)((int)i - 1) = pol;
  return 1;
}

int AmpfixCalText::ParseTsys() {
  std::string s;
  // Keeps only letters, digits and the signs a header uses, so a closing slash does not become
  // part of the antenna name.
  for (char c : NoBlanks(m_line.str()))
    if (IsAlnum(c) || std::strchr("+,-.:=_|", c)) s += c;
  const std::string rest = s.substr(4);
  // FT, TIMEOFF and INDEX belong to one header, so each header starts from the defaults and
  // nothing carries over from the antenna before.
  m_ft = 1.0f;
  m_timeOff = 0.0f;
  m_hasIndex = false;
  m_indexCount = 0;
  m_current = -1;

  const size_t t = rest.find("TIMEOFF"), f = FindFT(rest, t), x = rest.find("INDEX");
  // The results are not used here: a value that is refused gets its message, the default set above
  // stays, and the header is read on.
  if (t != npos) ParseTimeOff(rest.substr(t + 7));
  if (f != npos) ParseFT(rest.substr(f + 2));
  // The name ends at the first keyword; a header that begins with one names no antenna.
  const size_t nameEnd = std::min({t, f, x});
  m_antName = Str(rest.substr(0, nameEnd));

  AmpfixIndexArray* index = nullptr;
  if (x != npos) {
    // INDEX has to be last because its list is taken from here to the end of the text.
    if ((t != npos && x < t) || (f != npos && x < f)) return Refuse("Index must be a last parameter of TSYS");
    if (rest.compare(x + 5, 1, "=") != 0) return Refuse("Bad index for antenna " + m_antName + " ! = is required");
    m_hasIndex = true;
    std::string list = rest.substr(x + 6);
    list = list.substr(0, list.find_first_not_of("0123456789,:LRXY|"));
    // Drops separators left at the end: "R1,L1," becomes "R1,L1", so no empty element adds a
    // column.
    const size_t lastUseful = list.find_last_of("0123456789XY");
    list = lastUseful == npos ? std::string() : list.substr(0, lastUseful + 1);
    index = new AmpfixIndexArray;
    m_readingIndex = index;
    size_t from = 0;
    for (;;) {
      const size_t comma = list.find(',', from);
      ParseIndexElement(list.substr(from, comma == npos ? npos : comma - from));
      if (comma == npos) break;
      from = comma + 1;
    }
    m_readingIndex = nullptr;
    m_indexCount = index->count();
  }

  int found = -1;
  for (int i = 0; i < m_items.count(); ++i)
    if (m_antName == m_items(i).name) found = i;
  if (found < 0) {
    // The columns have not been handed to m_indexArrays yet, so they must be deleted here.
    delete index;
    return Refuse("A GAIN for antenna " + m_antName + "\nis not available !");
  }
  // A repeated header is only counted here; Validate refuses the antenna when the count is above
  // 1. The INDEX of the earlier header is deleted before its place is taken.
  m_items(found).tsysSets++;
  delete m_indexArrays(found);
  m_indexArrays(found) = index;
  m_current = found;
  m_dataLines = 0;
  m_tsysPending = true;
  return 1;
}

int AmpfixCalText::ParseBand() {
  const std::string s = NoBlanks(m_line.str());
  m_polNo = -1;
  int b = 0, e = 0, p = -1;
  const size_t bi = s.find("BIF");
  if (bi == npos || s.compare(bi + 3, 1, "=") != 0) return Refuse("Illegal BIF in Calibration File");
  // Returns 0 without a message of its own; ReadText still reports the line and its number.
  if (std::sscanf(s.c_str() + bi + 4, "%d", &b) != 1) return 0;
  const size_t ei = s.find("EIF");
  if (ei == npos || s.compare(ei + 3, 1, "=") != 0) return Refuse("Illegal EIF in Calibration File");
  if (std::sscanf(s.c_str() + ei + 4, "%d", &e) != 1) return 0;
  const size_t pi = s.find("POLNO");
  if (pi != npos) {
    if (s.compare(pi + 5, 1, "=") != 0) return Refuse("Illegal POLNO in Calibration File");
    if (std::sscanf(s.c_str() + pi + 6, "%d", &p) != 1) return 0;
  }
  // -1 stands for both polarisations, 1 or 2 for a single one. The band is stored only after all
  // checks have passed.
  if (e < b || (p != -1 && p != 1 && p != 2)) return 0;
  m_bif = b;
  m_eif = e;
  m_polNo = p;
  return 1;
}

int AmpfixCalText::ParseBDefault() {
  const std::string s = NoBlanks(m_line.str());
  float v = 0;
  if (s.compare(8, 1, "=") != 0 || std::sscanf(s.c_str() + 9, "%g", &v) != 1 || v == 0)
    return Refuse("Illegal BDEFAULT in Calibration File");
  m_bDefault = v;
  return 1;
}

int AmpfixCalText::ParseTsysData() {
  if (m_current < 0 || m_current >= m_series.count()) return Refuse("TSYS data line before a TSYS header");
  // With an INDEX the number of values comes from its columns, so BIF and EIF are not needed yet;
  // Validate asks for them at the end.
  if (!m_hasIndex && (m_bif == 0 || m_eif == 0)) return Refuse("BIF or EIF parameter is not installed !");
  m_tsysPending = false;
  // Values expected on the line: BIF=1 and EIF=4 give 8 for both polarisations and 4 with POLNO=1.
  // The 64-bit sum cannot overflow.
  const int64_t n =
      m_hasIndex ? m_indexCount : ((int64_t)m_eif - m_bif + 1) * (m_polNo == 1 || m_polNo == 2 ? 1 : 2);

  const std::string& s = m_line.str();
  const size_t blank = s.find(' ');
  int day = 0;
  if (std::sscanf(s.substr(0, blank).c_str(), "%d", &day) != 1) return 0;
  if (day < 1 || day > 366) return Refuse("Illegal NUMBER of DAY in TSYS data !");
  std::string rest = blank == npos ? std::string() : s.substr(blank + 1);
  rest = rest.substr(0, rest.find('!'));

  const size_t timeAt = rest.find_first_not_of(' ');
  const size_t timeEnd = timeAt == npos ? npos : rest.find(' ', timeAt);
  // A blank must follow the time, so a line that ends with its time is refused here.
  if (timeEnd == npos) return Refuse("Illegal time in TSYS data !");
  int hours = 0;
  float minutes = 0, seconds = 0;
  if (std::sscanf(rest.substr(timeAt, timeEnd - timeAt).c_str(), "%d:%f:%f", &hours, &minutes, &seconds) < 2)
    return Refuse("Illegal time in TSYS data !");
  // Seconds may be left out, and TIMEOFF is added in seconds. Day 32 at 12:30 with no offset gives
  // 32 + 0.5 + 0.020833 = 32.520833.
  const double time = day + hours / 24.0 + minutes / 1440.0 + ((double)seconds + m_timeOff) / 86400.0;
  if (!std::isfinite(time)) return Refuse("Illegal time in TSYS data !");

  std::vector<float> values;
  for (size_t at = rest.find_first_not_of(' ', timeEnd); at != npos; at = rest.find_first_not_of(' ', at)) {
    const size_t end = rest.find(' ', at);
    float v = 0;
    if (std::sscanf(rest.substr(at, end == npos ? npos : end - at).c_str(), "%f", &v) != 1 || !std::isfinite(v))
      return 0;
    // Checked before storing, so a surplus value is refused and not dropped.
    if ((int64_t)values.size() == n)
      return Refuse("TSYS number of IFs is more than 'INDEX' or 'EIF - BIF'  number of IFs !");
    values.push_back(v / m_ft);
    at = end;
  }
  if ((int64_t)values.size() < n) return Refuse("Illegal Number of IFs in TSYS data !");

  AmpfixBLArray& series = *m_series(m_current);
  // Times must rise strictly within the lines of one header; the first line after a header has
  // nothing to be compared with.
  if (m_dataLines > 0 && series.count() > 0 && !(time > series(series.count() - 1)->time))
    return Refuse("Illegal time in TSYS data !");
  auto* point = new AmpfixTimeIFItem((int)values.size());
  for (size_t k = 0; k < values.size(); ++k) (*point)((int)k) = values[k];
  point->time = time;
  series.Add(point);
  series.nValues = (int32_t)values.size();
  ++m_dataLines;
  return 1;
}

int AmpfixCalText::ReadText(ABFile& file, const CString& path, const int32_t* stop,
                            const std::function<void(int)>& percent) {
  const int64_t size = file.GetFileSize();
  int line = 0, shown = -1;
  char buf[1024];
  for (int64_t at = file.Tell(); at >= 0 && at < size; at = file.Tell()) {
    // Returns -1 for a stop, apart from 0 for a refused line. What was read so far stays until
    // Clear.
    if (stop && *stop) return -1;
    const int more = file.GetLine(buf, sizeof buf, '\n');
    ++line;
    std::string text(buf);
    // Lines are split at the newline, so a file with CR LF ends leaves a carriage return here.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (!ParseLine(Str(text))) {
      CString number;
      number.Format("%d", line);
      AfxMessageBox("Error ! Text File :  " + path + "\nLINE NUMBER IS " + number + " : \n" + Str(text), MB_OK);
      return 0;
    }
    const int64_t now = file.Tell();
    if (percent && size > 0 && now >= 0) {
      const int p = (int)(now * 100.0 / size + 0.5);
      if (p != shown) percent(shown = p);
    }
    // Tested after parsing, so a last line without a newline is still used. The position test ends
    // the loop if a read does not move forward.
    if (!more || now <= at) break;
  }
  return 1;
}

int AmpfixCalText::Validate(const CString& path) {
  if (m_items.count() < 2)
    return Refuse("File : " + path + " is an invalid calibration file.\nCheck a number of antennae");
  // Without POLNO the range has to cover all m_nIFs IFs; with it, a part of them is enough.
  if (m_eif > m_nIFs || m_bif < 1 || (m_polNo == -1 && m_eif - m_bif + 1 != m_nIFs))
    return Refuse("Calibration file: " + path + " contains invalid number of IFs");
  if (m_nStokes == 1 && m_polNo == -1)
    return Refuse("Error in calibration file : " + path + " : keyword POLNO is absent");
  if (m_antennas)
    for (int a = 0; a < m_antennas->count(); ++a) {
      CString name((*m_antennas)(a).name);
      // The antenna table's names may be padded with blanks, which would spoil the exact
      // comparison with the item names.
      name.TrimRight();
      bool found = false;
      for (int i = 0; i < m_items.count() && !found; ++i) found = name == m_items(i).name;
      if (!found) return Refuse("Antenna " + name + " : GAIN data are not available !");
    }
  for (int i = 0; i < m_items.count(); ++i) {
    const AmpfixTlscItem& item = m_items(i);
    // A header without a data line gives no series either.
    if (item.tsysSets == 0 || m_series(i)->count() == 0)
      return Refuse(CString("Antenna ") + item.name + " : TSYS data are not available !");
    if (item.tsysSets > 1) {
      CString sets;
      sets.Format("%d", item.tsysSets);
      return Refuse(CString("Antenna ") + item.name + " : \n There are " + sets + " TSYS data sets !");
    }
  }

  // INDEX columns into the layout of the IF range.
  const int slots = m_eif - m_bif + 1, perIF = m_polNo == -1 ? 2 : 1;
  for (int i = 0; i < m_items.count(); ++i) {
    const AmpfixIndexArray* index = m_indexArrays(i);
    if (!index) continue;
    AmpfixBLArray& series = *m_series(i);
    for (int j = 0; j < series.count(); ++j) {
      AmpfixTimeIFItem& point = *series(j);
      // NaN marks a slot still empty; the values read are never NaN, so one left over means an IF
      // without a column. The layout is built apart because writing into the point would destroy
      // values still to be placed.
      std::vector<float> laid((size_t)slots * perIF, NAN);
      for (int c = 0; c < point.count() && c < index->count(); ++c) {
        const AmpfixIndex& column = *(*index)(c);
        for (int IF = m_bif; IF <= m_eif && IF <= column.count(); ++IF) {
          const int pol = column(IF - 1);
          if (pol < 0 || (m_polNo != -1 && pol != m_polNo - 1)) continue;
          laid[(size_t)(IF - m_bif) * perIF + (m_polNo == -1 ? pol : 0)] = point(c);
        }
      }
      for (float v : laid)
        if (std::isnan(v)) return Refuse("Calibration file : " + path + " : INDEX does not cover every IF");
      // The layout can be longer than the line: INDEX=R1:2,L1:2 has 2 values but fills 4 slots.
      // The points now hold the layout and no longer the columns, so this step must run only once
      // on a text.
      point.GrowBy((int)laid.size());
      for (size_t k = 0; k < laid.size(); ++k) point((int)k) = laid[k];
    }
    series.nValues = slots * perIF;
  }
  return 1;
}

int AmpfixCalText::ItemFor(const CString& antenna) const {
  // An empty name would be a prefix of every item and match the last one.
  if (antenna.IsEmpty()) return -1;
  for (int i = 0; i < m_items.count(); ++i)
    if (antenna == m_items(i).name) return i;
  // With no exact match, a name that begins with the given one will do, leading blanks aside: "EF"
  // finds "EFLSBERG". Of several, the last is taken.
  int found = -1;
  for (int i = 0; i < m_items.count(); ++i) {
    const char* n = m_items(i).name;
    while (*n == ' ') ++n;
    if (std::strncmp(n, antenna, std::strlen(antenna)) == 0) found = i;
  }
  return found;
}
