// The item sections of a configuration: stations, sources, scans, pulsar binning and clocks.
#include <cstdio>
#include <cstring>

#include <foundation/TimeFunc.h>

#include "config/AfxConfig.h"
#include "config/AfxFormatProbe.h"
#include "config/AfxLineSplitter.h"
#include "config/AfxValues.h"

namespace {

// A line starting with "[$" is one token, so "[$END] x, y" still closes the section, while "NAME =
// [$END]" has two tokens and stays a value. The readers upper-case the line first, so a lower-case
// end closes these sections too.
bool closesSection(int n, const AfxToken& key) { return n == 1 && key.begins("[$END]"); }

// The line is still whole here: splitting stores positions and writes nothing into it except the
// terminator that cuts off a "#" comment.
void badLine(const char* line) {
  std::fputs("ERROR. line>", stderr);
  std::fputs(line, stderr);
  std::fputs(" invalid.\n", stderr);
}

// Adds the time as fractions of a day, 1/24 per hour, 1/1440 per minute and 1/86400 per second, so
// 12:00:00 adds 0.5.
double julianDate(const AfxToken& text, bool withTime) {
  int d, m, y, h, mi;
  double s;
  afxDateTime(text, d, m, y, h, mi, s);
  double jd = dateToJD(d, m, y);
  if (withTime) jd += h * 0.041666666666666664 + mi * 0.0006944444444444445 + s * 1.1574074074074073e-05;
  return jd;
}

// Sets a list of texts to n entries: those present keep their text, new ones are empty.
void sizeTexts(AObjArray<CString>& list, int n) {
  const int old = list.count();
  list.GrowBy(n, 1);
  for (int k = old; k < list.count(); ++k) list(k).Empty();
}

// Sets a list of values to n copies of the value (copied in doubling blocks).
template <class T>
void sizeValues(AArray<T>& list, int n, T value) {
  list.GrowBy(n);
  T* v = list.lpArray();
  const int count = list.count();
  if (count < 1) return;
  // Values present before are overwritten too, unlike in sizeTexts. For a count of 5 the copies
  // after this first value take 1, 2 and 1 entries; source and target cannot overlap, as a copy is
  // at most have entries long. T must be a type that memcpy may copy.
  v[0] = value;
  for (int have = 1; have < count; have *= 2)
    std::memcpy(v + have, v, (size_t)(have < count - have ? have : count - have) * sizeof(T));
}

}  // namespace

// Fills one station record from the lines up to [$END] or the end of the input. The record joins
// tlscs before the first line is read, so an empty or unclosed section still leaves one. The
// splitter holds a pointer to the line buffer, so the buffer must stay the same for the whole
// section.
int AfxConfig::ReadTlsc(std::istream& in, char* line) {
  AfxConfTlscItem* t = new AfxConfTlscItem;
  afxAppend<AfxConfTlscItem*>(tlscs, t);
  bool inComment = false;
  char tag3 = 0, tag4 = 0;  // of the section's previous IF line
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    afxUpper(line);
    // Has to run before Split, which knows no block comments. A [$END] inside a comment is skipped
    // here and does not close the section.
    if (afxBlockComment(line, inComment)) continue;
    const int n = split.Split();
    const AfxToken key = split.Token(0);
    if (closesSection(n, key)) break;
    if (n < 2) continue;  // every key reads a value
    const AfxToken v = split.Token(1);
    if (key.is("NAME")) {
      afxCopyField(t->name, v);
    } else if (key.is("IAM_NAME")) {
      afxCopyField(t->iamName, v);
    } else if (key.is("%P")) {
      afxCopyField(t->pathVar, v);
    } else if (key.begins("DATA_FILES")) {
      int count = afxInteger(v);
      if (!TakeListEntries(count)) {
        badLine(line);
        continue;
      }
      if (count < 0) count = 0;
      // The six lists are sized together because one file number indexes them. A repeated
      // DATA_FILES keeps the names and formats that remain but sets dates and offsets back to
      // their defaults.
      sizeTexts(t->files, count);
      sizeTexts(t->formats, count);
      sizeValues(t->fileMjd, count, -1);
      sizeValues(t->timeOfs, count, 0.0);
      sizeValues(t->timeOfs2, count, -1.0);
      sizeValues(t->timeOfsPos, count, -1);
    } else if (key.begins("FILE")) {
      CString file = v.str();
      // Uses the %P value read so far: after "%P = /D", "%P:B" becomes "/DB" with no separator put
      // in. While pathVar is empty the marker stays in the name.
      if (t->pathVar[0]) afxReplaceMarker(file, 'P', CString(t->pathVar));
      const AfxToken suffix = key.after("FILE");
      if (suffix.begins("**")) {
        t->defFile = file;
        continue;
      }
      // A suffix without digits reads as 0, so a plain FILE key means entry 0. DATA_FILES must
      // have sized the lists before, or the index is refused.
      const int k = afxInteger(suffix);
      if (k < 0 || k >= t->files.count() || k >= t->fileMjd.count()) {
        badLine(line);
        continue;
      }
      t->files(k) = file;
      // Subtracting 2400000.4 leaves a margin of 0.1 day above the whole number at midnight:
      // 2451544.5 gives 51544.1 and truncates to 51544.
      if (n > 2) t->fileMjd(k) = afxTruncInt(julianDate(split.Token(2), false) - 2400000.4);
    } else if (key.begins("FORMAT")) {
      const AfxToken suffix = key.after("FORMAT");
      if (suffix.begins("**")) {
        t->defFormat = v.str();
      } else {
        const int k = afxInteger(suffix);
        if (k < 0 || k >= t->formats.count()) {
          badLine(line);
          continue;
        }
        t->formats(k) = v.str();
      }
      if (v.begins("K5")) hasK5 = true;
      bool ok = false;
      // The station has one half rate, set by its latest FORMAT line, FORMAT** included. A bad
      // name stays stored and brings the default half rate; a bad index has already left through
      // continue and changes nothing.
      t->halfRate = AfxProbeFormat(v.str(), &ok);
      if (!ok) std::printf("Error file format: %.*s\n", key.n, key.p);
    } else if (key.begins("TIMEOFS")) {
      const int k = afxInteger(key.after("TIMEOFS"));
      if (k < 0 || k >= t->timeOfs.count() || k >= t->timeOfs2.count() || k >= t->timeOfsPos.count()) {
        std::fputs("Error -------------- TIMEOFS index too big\n", stdout);
        continue;
      }
      t->timeOfs(k) = afxReal(v);
      // A position outside the int range becomes -1, the value an entry has before its TIMEOFS
      // line.
      t->timeOfsPos(k) = lineStart_ >= 0 && lineStart_ <= 2147483647 ? (int)lineStart_ : -1;
      if (n > 2) t->timeOfs2(k) = afxReal(split.Token(2));
    } else if (key.is("POLY_FILE")) {
      afxCopyField(t->polyFile, v);
    } else if (key.is("POLY_GROUND")) {
      afxCopyField(t->polyGround, v);
    } else if (key.is("DELAY_FILE")) {
      afxCopyField(t->delayFile, v);
    } else if (key.is("POLY_PHASE")) {
      afxCopyField(t->polyPhase, v);
      t->hasPolyPhase = true;
    } else if (key.is("ORB_FILE")) {
      afxCopyField(t->orbFile, v);
      t->orbValue = n > 2 ? afxTruncInt(afxReal(split.Token(2))) : 90000;
    } else if (key.is("DOPP_FILE")) {
      afxCopyField(t->doppFile, v);
    } else if (key.is("TLSC_PAR")) {
      for (int k = 1; k <= 8 && k < n; ++k) t->par[k - 1] = afxReal(split.Token(k));
      if (n > 9) afxCopyField(t->mount, split.Token(9));
    } else if (key.is("CLOCK DATE")) {
      t->clockDate = julianDate(v, true);
    } else if (key.is("CLOCK DELAY")) {
      t->clockDelay = afxReal(v);
    } else if (key.is("CLOCK RATE")) {
      t->clockRate = afxReal(v);
    } else if (key.is("CLOCK DRATE")) {
      t->clockDRate = afxReal(v);
    } else if (key.is("FREQ OFF")) {
      t->freqOff = afxReal(v);
    } else if (key.is("IF")) {
      AfxConfIFItem f;
      // A value starting with N still adds a record, marked unused, so later IFs keep their
      // position. Tags left out repeat those of the line before: "IF = 100, R, L" and then "IF =
      // 200" gives both records R and L.
      if (v.first() == 'N') {
        f.freq = 0;
        f.tag3 = f.tag4 = 'N';
        f.used = false;
      } else {
        f.freq = afxReal(v) * 1000000.0;
        f.tag3 = n > 2 ? split.Token(2).first() : tag3;
        f.tag4 = n > 3 ? split.Token(3).first() : tag4;
      }
      tag3 = f.tag3;
      tag4 = f.tag4;
      t->ifs.Add(f);
    } else if (key.is("CLK_OFS")) {
      t->clkOfs.Add(afxReal(v));
    }
  }
  // Done after the loop so that FORMAT** works wherever it stands in the section; entries without
  // a file name do not receive it.
  if (!t->defFormat.IsEmpty())
    for (int k = 0; k < t->files.count() && k < t->formats.count(); ++k)
      if (!t->files(k).IsEmpty() && t->formats(k).IsEmpty()) t->formats(k) = t->defFormat;
  // CLK_OFS values pair with the IFs by position, so missing ones become 0. The break is needed
  // because the count would never catch up once Add fails.
  while (t->clkOfs.count() < t->ifs.count())
    if (t->clkOfs.Add(0.0) < 0) break;
  return 0;
}

int AfxConfig::ReadSource(std::istream& in, char* line) {
  AfxConfSourceItem* s = new AfxConfSourceItem;
  afxAppend<AfxConfSourceItem*>(sources, s);
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    afxUpper(line);
    const int n = split.Split();
    const AfxToken key = split.Token(0);
    // Another section's header has no value and is skipped below, so this section runs on to the
    // next [$END].
    if (closesSection(n, key)) break;
    if (n < 2) continue;
    const AfxToken v = split.Token(1);
    if (key.is("NAME")) afxCopyField(s->name, v);
    else if (key.is("RA")) s->ra = afxReal(v);
    else if (key.is("DEC")) s->dec = afxReal(v);
    else if (key.is("EPOCH")) s->epoch = afxInteger(v);
  }
  return 0;
}

int AfxConfig::ReadSkan(std::istream& in, char* line) {
  AfxSkanItem* s = new AfxSkanItem;
  afxAppend<AfxSkanItem*>(skans, s);
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    afxUpper(line);
    const int n = split.Split();
    const AfxToken key = split.Token(0);
    if (closesSection(n, key)) break;
    if (n < 2) continue;
    const AfxToken v = split.Token(1);
    if (key.is("START")) {
      if (n < 3) continue;  // the start without its length
      afxDateTime(v, s->day, s->month, s->year, s->hour, s->minute, s->second);
      s->duration = afxReal(split.Token(2));
    } else if (key.is("SOURCE")) {
      afxCopyField(s->source, v);
      // Looks the name up at once, so the source section has to come before the scan that names
      // it.
      s->sourceIndex = FindSource(v);
    } else if (key.is("TELESCOPES")) {
      // Gathered first, so that the scan's list takes the room of its stations only.
      found_.DeleteItems(0, found_.count());
      for (int k = 1; k < n; ++k) {
        // Unknown stations are left out; a further TELESCOPES line adds to the scan's list instead
        // of replacing it.
        const int i = FindTlsc(split.Token(k), false);
        if (i >= 0) found_.Add(i);
      }
      s->telescopes += found_;
    } else if (key.is("FREQID")) {
      s->freqId = afxInteger(v);
    } else if (key.is("SRC FOCUS")) {
      s->srcFocus = !(v.is("0") || v.is("NO") || v.is("OFF"));
    }
  }
  return 0;
}

int AfxConfig::ReadPulsarBin(std::istream& in, char* line) {
  AfxConfigPulsarItem* p = new AfxConfigPulsarItem;
  afxAppend<AfxConfigPulsarItem*>(pulsars, p);
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    afxUpper(line);
    const int n = split.Split();
    const AfxToken key = split.Token(0);
    if (closesSection(n, key)) break;
    if (n < 2) continue;
    const AfxToken v = split.Token(1);
    if (key.is("NUM POLY FILES")) {
      const int count = afxInteger(v);
      if (!TakeListEntries(count)) badLine(line);
      else sizeTexts(p->polyFiles, count < 0 ? 0 : count);
    } else if (key.begins("POLY FILE")) {
      const int k = afxInteger(key.after("POLY FILE"));
      if (k < 0 || k >= p->polyFiles.count()) std::fputs("ERROR POLY FILE\n", stderr);
      else p->polyFiles(k) = v.str();
    } else if (key.is("SCRANCH OUT")) {
      p->scranchOut = afxYes(v);
    } else if (key.is("GI_MODE")) {
      p->giMode = afxYes(v);
    } else if (key.is("S_POINTS")) {
      p->sPoints = afxInteger(v);
    } else if (key.is("S_LIMIT")) {
      p->sLimit = afxReal(v);
    } else if (key.is("REF_ANT")) {
      const int i = FindTlsc(v, false);
      // An unknown station leaves the earlier value, -1 at first.
      if (i >= 0) p->refAnt = i;
    } else if (key.is("NUM PULSAR BINS")) {
      const int count = afxInteger(v);
      if (!TakeListEntries(count)) {
        badLine(line);
        continue;
      }
      // A repeated count clears the bins already read.
      sizeValues(p->phaseEnd, count, 0.0f);
      sizeValues(p->weight, count, 0.0f);
    } else if (key.begins("BIN PHASE END")) {
      const int k = afxInteger(key.after("BIN PHASE END"));
      if (k < 0 || k >= p->phaseEnd.count()) std::fputs("ERROR BIN PHASE END\n", stderr);
      else p->phaseEnd(k) = (float)afxReal(v);
    } else if (key.begins("BIN WEIGHT")) {
      const int k = afxInteger(key.after("BIN WEIGHT"));
      if (k < 0 || k >= p->weight.count()) std::fputs("ERROR BIN WEIGHT\n", stderr);
      else p->weight(k) = (float)afxReal(v);
    } else {
      std::printf("PULSAR SECTION not work ->%.*s<--\n", key.n, key.p);
    }
  }
  return 0;
}

int AfxConfig::ReadClock(std::istream& in, char* line) {
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    afxUpper(line);
    const int n = split.Split();
    const AfxToken key = split.Token(0);
    if (closesSection(n, key)) break;
    // Four tokens are the key, the station, the date and one coefficient, so ncoef below is 1 to
    // 4; a fifth coefficient is ignored.
    if (n < 4 || !key.is("CLOCK")) continue;
    CString code = split.Token(1).str();
    afxUpper(code);
    const int station = FindTlsc(AfxToken{code.GetString(), code.GetLength()}, true);
    if (station < 0) continue;
    AfxClockPolyItem c;
    std::memset(&c, 0, sizeof c);
    c.station = station;
    int d, m, y, h, mi;
    double s;
    afxDateTime(split.Token(2), d, m, y, h, mi, s);
    c.mjd = afxTruncInt(dateToJD(d, m, y) - 2400000.499);
    c.tStart = ((double)h * 60.0 + mi) * 60.0 + s;
    c.ncoef = n - 3 < 4 ? n - 3 : 4;
    for (int i = 0; i < c.ncoef; ++i) c.coef[i] = afxReal(split.Token(3 + i));
    afxAppend<AfxClockPolyItem>(clocks, c);
  }
  return 0;
}
