/*
 * Turns ANTAB text into one AAntabTlsc section per GAIN keyword, then uses the sections to scale
 * the values of a record. Init has to come first, because its polarisation and IF counts fix the
 * row size of each section that ParseLine creates. Load cleans each line and hands it to ParseLine
 * or DataLine, which both work on m_current, then sorts the rows and lets CheckValid tie sections
 * to antenna numbers. Calibrate finds its two sections by those numbers and asks them for gain and
 * system temperature. Errors go through Fail, which stores the text in m_errMsg and returns false.
 */
#include "antab/AAntabData.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

namespace {

// Compared with the raw line, before a carriage return or a "!" comment is taken off, so both
// count: 1023 characters pass, 1024 end the load.
constexpr int kMaxLine = 1023;

// The value keywords, in the order their effects are applied when several share a line.
enum Key { kBIF, kEIF, kDPFU, kFREQ, kPOLY, kTIMEOFF, kFT, kINDEX2, kINDEX, kKeys };
// Must stay in the order of Key, since KeyOf returns the position here as the enum value.
const char* const kKeyNames[kKeys] = {"BIF", "EIF", "DPFU", "FREQ", "POLY", "TIMEOFF", "FT", "INDEX2", "INDEX"};
// Whether a value ends at "/" (lists) rather than at the next blank.
bool ToSlash(int k) { return k == kPOLY || k == kINDEX2 || k == kINDEX; }

// ":" is not a break, so an entry such as R1:4 stays one word. Tabs need no test because Load has
// already turned them into blanks.
bool IsBreak(char c) { return c == ' ' || c == '=' || c == ',' || c == '/' || c == '\''; }

// Compares whole words in upper case, which Load has produced, so INDEX2 is not mistaken for
// INDEX.
int KeyOf(const std::string& word) {
  for (int k = 0; k < kKeys; ++k)
    if (word == kKeyNames[k]) return k;
  return -1;
}

// Numbers separated by commas or blanks.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  while (*p) {
    while (*p == ' ' || *p == ',') ++p;
    if (!*p) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) {
      // A piece that is no number still takes a place in the result, so the count checks in
      // ParseLine see it: "1.5X,2" gives 1.5, NaN, 2.
      out.push_back(NAN);
      while (*p && *p != ' ' && *p != ',') ++p;
      continue;
    }
    out.push_back(v);
    p = end;
  }
  return out;
}

// "H:M" with decimal minutes into days; false for any other form.
bool TimeOfDay(const std::string& word, double& days) {
  // The hour is not limited to 23. "12:30.5" gives (12 + 30.5 / 60) / 24 = 0.52118, and "24:00"
  // gives 1.
  const size_t colon = word.find(':');
  if (colon == std::string::npos || colon == 0 || word.find(':', colon + 1) != std::string::npos) return false;
  for (size_t k = 0; k < colon; ++k)
    if (!std::isdigit((unsigned char)word[k])) return false;
  const std::string m = word.substr(colon + 1);
  // strtod would also take a sign, leading blanks, "inf" or "nan"; asking for a digit first shuts
  // these out.
  if (m.empty() || !std::isdigit((unsigned char)m[0])) return false;
  char* end = nullptr;
  const double minutes = std::strtod(m.c_str(), &end);
  if (*end || !std::isfinite(minutes)) return false;
  const double hours = std::atof(word.substr(0, colon).c_str());
  days = (hours + minutes / 60) / 24;
  return true;
}

// Folds the seconds into one day, so the day itself is lost: 90061 gives 01:01:01. fmod keeps the
// sign of its argument, so negative times need a day added: -1 gives 23:59:59.
CString Clock(double seconds) {
  double s = std::fmod(seconds, 86400.0);
  if (s < 0) s += 86400;
  const int t = (int)s;
  CString text;
  text.Format("%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
  return text;
}

}  // namespace

// ParseLine makes the sections with new and leaves their deletion to this list; m_current merely
// points at one of them.
AAntabData::AAntabData() { m_tlsc.SetItemAutoDelete(1); }

// Keeps the address of file for CheckValid, so the file object must still exist when Load runs.
bool AAntabData::Init(AUVXFile& file) {
  m_file = &file;
  m_header = AUVXHeader(file);
  m_nPol = 0;
  // Only codes -1 and -2 need a column slot of their own; the cross codes -3 and -4 reuse those
  // two hands in Calibrate. Codes -1 to -4 together give 2.
  for (int k = 0; k < m_header.stokes.nStokes && k < 8; ++k)
    if (m_header.stokes.codes[k] == -1 || m_header.stokes.codes[k] == -2) ++m_nPol;
  m_nIF = m_header.IFs > 1 ? m_header.IFs : 1;
  std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
  if (!su) return Fail("Error> <AAntabData> SU table not found");
  m_sources.Init(*su);
  m_fqTbl.Init(file);
  return true;
}

bool AAntabData::Load(std::istream& in) {
  m_errMsg.Empty();
  std::string raw;
  while (std::getline(in, raw)) {
    if ((int)raw.size() > kMaxLine) return Fail("Error> <AAntabData> error read file.");
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    CString line(raw);
    line.MakeUpper();
    line.Replace('\t', ' ');
    if (!line.IsEmpty() && line[0] == '!') continue;
    const int bang = line.Find('!');
    if (bang >= 0) line.Truncate(bang);
    line.Trim();
    if (line.IsEmpty()) continue;
    // A leading digit means a data row only once a GAIN has opened a section. Before that the line
    // goes to ParseLine, which passes over words it does not know.
    const bool data = m_current && std::isdigit((unsigned char)line[0]);
    if (!(data ? DataLine(line) : ParseLine(line))) return false;
  }
  if (in.bad()) return Fail("Error> <AAntabData> error read file.");
  // GetTsys searches by time, so the rows must be in order before any lookup. CheckValid may shift
  // the days afterwards, but by one amount for a whole section, which keeps the order.
  for (int k = 0; k < m_tlsc.count(); ++k) m_tlsc(k)->SortRows();
  return CheckValid();
}

// Works in two passes: the first collects the keywords and their value texts, the second applies
// them in a fixed order. So in "DPFU=0.1 GAIN EF ELEV" the DPFU goes to the new section EF,
// although it stands before GAIN.
bool AAntabData::ParseLine(CString& line) {
  const std::string s = line.str();
  const size_t n = s.size();
  // Words: runs between blanks, "=", ",", "/" and quotes. A value keyword is a word followed by "=".
  struct Word {
    size_t at, end;
    std::string text;
  };
  std::vector<Word> words;
  for (size_t p = 0; p < n;) {
    while (p < n && IsBreak(s[p])) ++p;
    if (p >= n) break;
    size_t e = p;
    while (e < n && !IsBreak(s[e])) ++e;
    words.push_back({p, e, s.substr(p, e - p)});
    p = e;
  }
  auto assigns = [&](size_t w) {  // the "=" after word w, or npos
    size_t p = words[w].end;
    while (p < n && s[p] == ' ') ++p;
    return p < n && s[p] == '=' ? p : std::string::npos;
  };
  bool seen[kKeys] = {};
  std::string values[kKeys];
  std::string gainStation, gainType, tsysStation;
  bool gain = false, tsys = false, tsysExempt = false;
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w].text;
    // GAIN and TSYS count as section keywords only without "=" after them; with one they fall
    // through to KeyOf and are ignored.
    if ((word == "GAIN" || word == "TSYS") && assigns(w) == std::string::npos) {
      const bool isGain = word == "GAIN";
      if (isGain ? gain : tsys) return Fail("Error> <AAntabData> keyword twice: " + CString(word));
      (isGain ? gain : tsys) = true;
      std::string station;
      if (w + 1 < words.size()) {
        // The next word is the station unless "=" follows it, which makes it a keyword. Only a
        // station moves w forward, so a TIMEOFF found here is still read as a keyword on the next
        // turn.
        if (assigns(w + 1) == std::string::npos) {
          station = words[++w].text;
        } else if (!isGain && words[w + 1].text.find("TIMEOFF") != std::string::npos) {
          // A TSYS with TIMEOFF directly after it names no station; its rows go to the current
          // section without the name check.
          tsysExempt = true;
        } else if (!isGain) {
          station = words[w + 1].text;  // said in the station message; read again as a keyword below
        }
      }
      if (isGain) {
        gainStation = station;
        if (w + 1 < words.size() && assigns(w + 1) == std::string::npos) gainType = words[++w].text;
      } else {
        tsysStation = station;
      }
      continue;
    }
    const int k = KeyOf(word);
    if (k < 0) continue;
    const size_t eq = assigns(w);
    if (eq == std::string::npos) return Fail("Error> <AAntabData> error parse " + CString(kKeyNames[k]) + ". ");
    if (seen[k]) return Fail("Error> <AAntabData> keyword twice: " + CString(kKeyNames[k]));
    seen[k] = true;
    size_t b = eq + 1;
    while (b < n && s[b] == ' ') ++b;
    // Lists may hold blanks and run to "/", the others stop at the first blank. Two DPFU or FREQ
    // numbers must therefore be written without a blank between them: "0.1, 0.12" yields just
    // "0.1,".
    size_t e = ToSlash(k) ? s.find('/', b) : s.find(' ', b);
    if (e == std::string::npos) e = n;
    values[k] = s.substr(b, e - b);
    // The value's own text is no keyword: skip the words inside it.
    while (w + 1 < words.size() && words[w + 1].at < e) ++w;
  }

  if (gain) {
    if (gainStation.empty()) return Fail("Error> <AAntabData> error parse GAIN. ");
    auto* t = new AAntabTlsc(CString(gainStation), m_nPol, m_nIF);
    // An unknown or absent type gives 0, which GetGain refuses only when the curve has two or more
    // coefficients.
    t->m_polyType = gainType == "ELEV" ? 1 : gainType == "ALTAZ" ? 2 : gainType == "EQUAT" ? 3 : 0;
    m_tlsc.Add(t);
    m_current = t;
  }
  // Comes after the GAIN step, so a TSYS on the same line is compared with the section just
  // opened.
  if (tsys && !tsysExempt && (!m_current || CString(tsysStation) != m_current->m_name))
    return Fail("Error eq antenna in TSYS par " + CString(tsysStation) + " " + (m_current ? m_current->m_name : CString()));
  if (seen[kBIF]) m_BIF = std::atoi(values[kBIF].c_str());
  if (seen[kEIF]) m_EIF = std::atoi(values[kEIF].c_str());
  bool any = false;
  // Starts at DPFU because BIF and EIF belong to the whole file and may stand before the first
  // GAIN.
  for (int k = kDPFU; k < kKeys; ++k) any |= seen[k];
  if (!any) return true;
  if (!m_current) return Fail("Error> <AAntabData> no GAIN before the values: " + line);
  AAntabTlsc& t = *m_current;
  if (seen[kDPFU]) {
    const std::vector<double> v = Numbers(values[kDPFU]);
    if (v.size() > 2) return Fail("Error> <AAntabData> error parse DPFU ( > 1). ");
    if (v.empty()) return Fail("Error> <AAntabData> error parse DPFU. ");
    t.m_DPFU[0] = v[0];
    // A single DPFU serves both hands.
    t.m_DPFU[1] = v.size() > 1 ? v[1] : v[0];
  }
  if (seen[kFREQ]) {
    const std::vector<double> v = Numbers(values[kFREQ]);
    if (v.size() > 2) return Fail("Error> <AAntabData> invalid  FREQ range");
    if (v.empty()) return Fail("Error> <AAntabData> error parse FREQ. ");
    // The numbers are in MHz and the limits in Hz: "4600,5100" becomes 4.6e9 to 5.1e9. A lone
    // number sets the lower limit and leaves the upper one as it was.
    t.m_freqMin = v[0] * 1e6;
    if (v.size() > 1) t.m_freqMax = v[1] * 1e6;
  }
  if (seen[kPOLY])
    for (double c : Numbers(values[kPOLY])) t.m_poly.Add(c);
  if (seen[kTIMEOFF]) t.m_timeOff = std::atof(values[kTIMEOFF].c_str());
  if (seen[kFT]) t.m_FT = std::atof(values[kFT].c_str());
  // Replaces the list and returns its length. An empty entry between commas is kept, so that later
  // entries still match their data columns: "R1,,L1" gives three, the middle one filling nothing.
  // An empty entry after the last comma is dropped.
  auto list = [](const std::string& text, AArray<AColumnInfo>& out) {
    out.Free();
    CString all(text), entry;
    int pos = 0;
    for (;;) {
      const int at = pos;
      if (at > all.GetLength()) break;
      const int comma = all.Find(',', at);
      entry = comma < 0 ? all.Mid(at) : all.Mid(at, comma - at);
      pos = comma < 0 ? all.GetLength() + 1 : comma + 1;
      entry.Trim();
      if (entry.IsEmpty() && comma < 0) break;
      AColumnInfo info;
      AAntabTlsc::ColumnInfoParse(entry, info);
      out.Add(info);
    }
    return out.count();
  };
  // When both lists stand on one line, INDEX is applied last and its length becomes the number of
  // columns.
  if (seen[kINDEX2]) t.m_nCol = list(values[kINDEX2], t.m_index2);
  if (seen[kINDEX]) t.m_nCol = list(values[kINDEX], t.m_index);
  return true;
}

// A row is day, time of day and up to m_nCol values. Fewer values are accepted; the cells they
// would have filled stay 0, which GetTsys does not use.
bool AAntabData::DataLine(const CString& line) {
  AAntabTlsc& t = *m_current;
  std::vector<std::string> words;
  std::istringstream split(line.str());
  for (std::string w; split >> w;) words.push_back(w);
  if (t.m_nCol < 1) return Fail("Error> <AAntabData> invalid parse temperature. ncol < 3");
  if ((int)words.size() > t.m_nCol + 2) return Fail("Error> <AAntabData> invalid parse temperature, tlsc = " + t.m_name);
  double time = 0;
  if (words.size() < 2 || !TimeOfDay(words[1], time))
    return Fail("Error> <AAntabData> Time convert error " + CString(words.size() > 1 ? words[1] : std::string()));
  // The pointer goes into the section's vector and is good only until the next AddRow, which may
  // move the storage.
  double* row = t.AddRow(std::atof(words[0].c_str()), time);
  const int cells = t.m_nPol * t.m_nIF;
  auto put = [&](const AColumnInfo& c, double v) {
    if (c.firstIF < 0 || (c.pol != -1 && c.pol != -2)) return;
    // L takes the last slot, which is slot 0 when there is one polarisation. With two
    // polarisations and 8 IFs, L1:4 fills cells 8 to 11, stored at row[10] to row[13] behind the
    // day and time.
    const int base = c.pol == -2 ? (t.m_nPol - 1) * t.m_nIF : 0;
    for (int i = std::max(c.firstIF - 1, 0); i <= c.lastIF - 1 && i < t.m_nIF; ++i)
      if (base + i >= 0 && base + i < cells) row[2 + base + i] = v;
  };
  for (size_t w = 2; w < words.size(); ++w) {
    const int c = (int)w - 2;
    const double v = std::atof(words[w].c_str());
    // One data column can feed both lists, so the same value may land in an INDEX cell and an
    // INDEX2 cell.
    if (c < t.m_index.count()) put(t.m_index(c), v);
    if (c < t.m_index2.count()) put(t.m_index2(c), v);
  }
  return true;
}

// Matches the sections first, since the later checks depend on m_antenna. Sections for stations
// outside the AN table are allowed and escape the hole check, but a zero DPFU in any section
// fails.
bool AAntabData::CheckValid() {
  if (!m_file) return Fail("Error> <AAntabData> zid == NULL. ");
  std::unique_ptr<AUVXTable> an(m_file->GetTable("AN"));
  if (!an) return Fail("Error> <AAntabData> not found AN-table.");
  AUVXAntenns antennas(*an);
  for (int k = 0; k < m_tlsc.count(); ++k) {
    AAntabTlsc& t = *m_tlsc(k);
    t.m_antenna = -1;
    for (int a = 0; a < antennas.count(); ++a)
      if (antennas(a).Name() == t.m_name) {
        t.m_antenna = antennas(a).number;
        t.m_X = antennas(a).XYZ[0];
        // Y changes sign unless the table reports IsRight, because GetGain takes the longitude
        // from atan2(Y, X).
        t.m_Y = antennas.IsRight() ? antennas(a).XYZ[1] : -antennas(a).XYZ[1];
        t.m_Z = antennas(a).XYZ[2];
        t.FixDate(m_header.info.obsDate);
        break;
      }
  }
  for (int a = 0; a < antennas.count(); ++a) {
    bool found = false;
    for (int k = 0; k < m_tlsc.count() && !found; ++k) found = m_tlsc(k)->m_antenna == antennas(a).number;
    if (!found) return Fail("Error> <AAntabData> non found " + antennas(a).Name() + " in ANTAB data.");
  }
  for (int k = 0; k < m_tlsc.count(); ++k)
    if (m_tlsc(k)->m_DPFU[0] == 0 || m_tlsc(k)->m_DPFU[1] == 0)
      return Fail("Error> <AAntabData> DPFU = 0 for " + m_tlsc(k)->m_name);
  for (int k = 0; k < m_tlsc.count(); ++k) {
    int hole = 0;
    if (m_tlsc(k)->m_antenna >= 0 && !m_tlsc(k)->Covered(hole)) {
      CString text;
      text.Format("Error. Has hole INDEX keyword (pos=%d).  Antenn = ", hole);
      return Fail(text + m_tlsc(k)->m_name);
    }
  }
  return true;
}

// With several sections for one antenna, the first in the list wins.
AAntabTlsc* AAntabData::ForAntenna(int number) {
  for (int k = 0; k < m_tlsc.count(); ++k)
    if (m_tlsc(k)->m_antenna == number) return m_tlsc(k);
  return nullptr;
}

bool AAntabData::Calibrate(AUVXGroup& group, AUVXVisibility& vis) {
  CString text;
  if (m_sources.IndexForID(group.source) < 0) {
    text.Format("Error> <AAntabData> not found source ID %d", (int)group.source);
    return Fail(text);
  }
  AUVXSourceItem& source = m_sources.ForID(group.source);
  AAntabTlsc* t1 = ForAntenna(group.ant1);
  AAntabTlsc* t2 = ForAntenna(group.ant2);
  if (!t1 || !t2) {
    text.Format("Error> <AAntabData> not found antenna ID %d", t1 ? (int)group.ant2 : (int)group.ant1);
    return Fail(text);
  }
  // obsDate is a Julian Date and group.time is in seconds; the sum is the Modified Julian Day that
  // the sections use for their rows.
  const double mjd = m_header.info.obsDate - 2400000.5 + group.time / 86400;
  const int row = m_fqTbl.GetFreqSelNum(group.fqSel);
  if (row < 0) {
    text.Format("Error> <AAntabData> not found frequency ID %d", (int)group.fqSel);
    return Fail(text);
  }
  const int IFs = vis.IFs() > 0 ? vis.IFs() : 1, chans = vis.channels(), nStokes = vis.stokes();
  const int L = m_nPol > 0 ? m_nPol - 1 : 0;
  for (int i = 0; i < IFs; ++i) {
    // One frequency stands for the whole IF, so all its channels get the same factor.
    const double freq = m_fqTbl.GetStartIFFq(i, row);
    double G1[2], G2[2];
    if (!t1->GetGain(mjd, freq, source, G1)) return Fail(t1->m_errMsg);
    if (!t2->GetGain(mjd, freq, source, G2)) return Fail(t2->m_errMsg);
    for (int s = 0; s < nStokes; ++s) {
      const int code = s < 8 ? m_header.stokes.codes[s] : 0;
      int h1, h2;  // hands: 0 R, 1 L
      switch (code) {
        case -1: h1 = 0, h2 = 0; break;
        case -2: h1 = 1, h2 = 1; break;
        case -3: h1 = 0, h2 = 1; break;
        case -4: h1 = 1, h2 = 0; break;
        default:
          text.Format("Error> <AAntabData> not interpret stokes %d", code);
          return Fail(text);
      }
      double T1 = 0, T2 = 0;
      // The column is slot times m_nIF plus IF: with 8 IFs, hand L and i = 3 it is 11 for two
      // polarisations and 3 for one.
      if (!t1->GetTsys(mjd, (h1 ? L : 0) * m_nIF + i, T1)) return Fail(t1->m_errMsg);
      if (!t2->GetTsys(mjd, (h2 ? L : 0) * m_nIF + i, T2)) return Fail(t2->m_errMsg);
      if (G1[h1] == 0 || G2[h2] == 0) {
        text.Format(" S == 0 => sefd invalid %d-%d, ", (int)group.ant1, (int)group.ant2);
        return Fail(text + Clock(group.time));
      }
      // These are the SEFDs of the two ends. With S1 = 300 and S2 = 1200 the factor below is
      // sqrt(360000) = 600.
      const double S1 = T1 / G1[h1], S2 = T2 / G2[h2];
      if (S1 > 1e15 || S2 > 1e15) {
        text.Format(" Invalid sefd. %d-%d, %.5E %.5E ", (int)group.ant1, (int)group.ant2, T1, T2);
        return Fail(text + Clock(group.time));
      }
      double m = 0;
      // A negative or NaN product has no usable root, so m stays 0 as the mark for flagging.
      if (S1 * S2 >= 0) {
        m = std::sqrt(S1 * S2);
        // A product of exactly zero must not look like that mark; factor 1 leaves the values
        // unscaled.
        if (m == 0) m = 1;
        // Two large negative SEFDs pass the upper limit above, yet their product can still
        // overflow.
        if (std::isinf(m)) {
          text.Format("Invalid value mul =%.5E %.5E %.5E %d-%d", m, S1, S2, (int)group.ant1, (int)group.ant2);
          return Fail(text);
        }
      }
      for (int c = 0; c < chans; ++c) {
        AUVXComplex& v = vis(c, i, s);
        if (m != 0) {
          v.re = (float)(v.re * m);
          v.im = (float)(v.im * m);
        } else {
          // Taking the absolute value first keeps an already negative weight negative.
          v.weight = -std::fabs(v.weight);
        }
      }
    }
  }
  return true;
}
