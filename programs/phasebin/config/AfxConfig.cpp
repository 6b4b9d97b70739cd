/*
 * Reads the configuration line by line and fills the lists and settings of AfxConfig. Read looks
 * for section headings and hands the stream and the shared line buffer to the section's reader,
 * which goes on with NextLine from there. Station and source lookups use indexes built on demand
 * from what has been read so far, so a section can name only entries that came before it. Finish
 * runs last, because it combines values from several sections.
 */
#include "config/AfxConfig.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "config/AfxLineSplitter.h"
#include "config/AfxValues.h"

AfxConfig::AfxConfig() = default;

bool AfxConfig::NextLine(std::istream& in, char* line) {
  line[0] = 0;
  if (!in.good()) return false;
  // Taken before the read, while consumed_ still counts just the earlier lines.
  lineStart_ = streamBase_ < 0 ? -1 : streamBase_ + consumed_;
  in.getline(line, kAfxLineSize);
  consumed_ += in.gcount();
  if (in.bad()) return false;
  // getline fails when nothing is left or the buffer is full. A last line without a line break
  // does not fail, so it is still delivered.
  if (in.fail()) {
    if (in.eof() && in.gcount() == 0) return false;  // nothing left
    if (!in.eof()) {
      // The line did not fit: keep its start and skip the rest.
      in.clear();
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      consumed_ += in.gcount();
      if (in.bad()) return false;
    }
  }
  return true;
}

// A refused request takes nothing from the budget, and a negative count passes at no cost. Eight
// lines of 16384 entries use up the 131072 exactly; a ninth entry line of any positive count is
// refused.
bool AfxConfig::TakeListEntries(int n) {
  if (n > kAfxMaxListCount || listEntries_ + (n > 0 ? n : 0) > kAfxListBudget) return false;
  listEntries_ += n > 0 ? n : 0;
  return true;
}

// emplace leaves an existing name alone, so the first of several equal names wins. The comparison
// is exact, including case.
int AfxConfig::FindSource(const AfxToken& name) const {
  // Sources are complete when a scan names them: index the new ones.
  for (; sourcesIndexed_ < sources.count(); ++sourcesIndexed_)
    sourceIndex_.emplace(sources(sourcesIndexed_)->name, sourcesIndexed_);
  const auto it = sourceIndex_.find(std::string(name.p, (size_t)name.n));
  return it == sourceIndex_.end() ? -1 : it->second;
}

namespace {

// A station code (at most 7 characters, as its field holds) as one number.
uint64_t codeKey(const char* p, int n) {
  // The bytes after the code stay zero, so "AB" and "ABC" give different keys. n must not exceed
  // 8.
  uint64_t k = 0;
  std::memcpy(&k, p, (size_t)n);
  return k;
}

// The mask keeps the slot inside the table only when size is a power of two.
size_t slotOf(uint64_t key, size_t size) { return (size_t)((key * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1); }

}  // namespace

// Without upperCodes the code must match exactly and is found through the hash index. With it, the
// station codes are upper-cased for a linear comparison, and the given code must already be in
// upper case.
int AfxConfig::FindTlsc(const AfxToken& code, bool upperCodes) const {
  constexpr int kCodeMax = (int)sizeof(AfxConfTlscItem::iamName) - 1;
  if (code.n > kCodeMax) return -1;
  if (!upperCodes) {
    // Stations are complete when another section names them: the index is built when new ones came.
    if (indexed_ != tlscs.count()) {
      // The table has at least twice as many slots as stations: 9 stations give 32, since 16 is
      // below 18. Empty slots therefore always remain, and they are what ends a search for an
      // unknown code.
      size_t size = 16;
      while (size < (size_t)tlscs.count() * 2) size *= 2;
      tlscIndex_.assign(size, CodeSlot{0, -1});
      for (int i = 0; i < tlscs.count(); ++i) {
        const char* name = tlscs(i)->iamName;
        const uint64_t key = codeKey(name, (int)strnlen(name, (size_t)kCodeMax));
        for (size_t h = slotOf(key, size);; h = (h + 1) & (size - 1)) {
          if (tlscIndex_[h].index < 0) {
            tlscIndex_[h] = CodeSlot{key, i};
            break;
          }
          if (tlscIndex_[h].key == key) break;  // the first station keeps the code
        }
      }
      indexed_ = tlscs.count();
    }
    const uint64_t key = codeKey(code.p, code.n);
    const size_t size = tlscIndex_.size();
    if (size == 0) return -1;
    for (size_t h = slotOf(key, size);; h = (h + 1) & (size - 1)) {
      // Insertion takes the first empty slot on the same path, so reaching one proves that the
      // code is not in the table.
      if (tlscIndex_[h].index < 0) return -1;
      if (tlscIndex_[h].key == key) return tlscIndex_[h].index;
    }
  }
  for (int i = 0; i < tlscs.count(); ++i) {
    char up[sizeof AfxConfTlscItem::iamName];
    std::memcpy(up, tlscs(i)->iamName, sizeof up);
    // Ends the copy even if all eight bytes of the field are in use.
    up[kCodeMax] = 0;
    afxUpper(up);
    if ((int)std::strlen(up) == code.n && std::memcmp(up, code.p, (size_t)code.n) == 0) return i;
  }
  return -1;
}

int AfxConfig::Read(std::istream& in) {
  char line[kAfxLineSize];
  const std::streampos start = in.tellg();
  // A stream that cannot tell its position gives -1, and the line positions then stay unknown too.
  streamBase_ = start == std::streampos(-1) ? -1 : (int64_t)start;
  consumed_ = 0;
  listEntries_ = 0;
  tlscIndex_.clear();
  indexed_ = -1;
  sourceIndex_.clear();
  sourcesIndexed_ = 0;
  bool inComment = false;
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    // Headings match in any case. The section readers fetch their own lines, so the values there
    // are not changed by this.
    afxUpper(line);
    if (afxBlockComment(line, inComment)) continue;
    // A heading has to be the only token on its line.
    if (line[0] == 0 || split.Split() != 1) continue;
    const AfxToken t = split.Token(0);
    if (t.begins("[$OUTPAR]")) ReadOutPar(in, line);
    else if (t.begins("[$TLSC]")) ReadTlsc(in, line);
    else if (t.begins("[$SOURCE]")) ReadSource(in, line);
    else if (t.begins("[$SKAN]")) ReadSkan(in, line);
    else if (t.begins("[$PULSAR BIN]")) ReadPulsarBin(in, line);
    else if (t.begins("[$CLOCK]")) ReadClock(in, line);
  }
  Finish();
  return 0;
}

int AfxConfig::ReadOutPar(std::istream& in, char* line) {
  AfxLineSplitter split(line);
  while (NextLine(in, line)) {
    const int n = split.Split();
    const AfxToken key = split.Token(0);
    if (n == 1) {
      // A line with a single token has no value, so it is either the end of the section or
      // skipped.
      if (key.begins("[$END]")) break;
      continue;
    }
    const AfxToken v = split.Token(1);
    if (key.is("IF")) {
      // Given in MHz and stored in Hz: 1420.5 becomes 1420500000. Every IF line adds one more
      // frequency.
      ifFreqs.Add(afxReal(v) * 1000000.0);
    } else if (key.is("KALVO_PATH")) {
      kalvoPath = v.str();
      // Either separator closes a folder; a path without one gets a backslash.
      if (!kalvoPath.IsEmpty() && kalvoPath[kalvoPath.GetLength() - 1] != '\\' &&
          kalvoPath[kalvoPath.GetLength() - 1] != '/')
        kalvoPath += '\\';
    } else if (key.is("OUT FILE")) {
      outFile = v.str();
    } else if (key.is("FFTSIZE")) {
      fftSize = afxInteger(v);
    } else if (key.is("CHANNELS")) {
      channels = afxInteger(v);
    } else if (key.is("OVERSAMPL")) {
      overSampl = afxInteger(v);
    } else if (key.is("SOL INT")) {
      solInt = afxReal(v);
    } else if (key.is("AUTOSQ")) {
      autoSq = afxInteger(v) != 0;
    } else if (key.is("OUTBUFF")) {
      outBuff = afxInteger(v);
    } else if (key.is("OBSERVER")) {
      observer = v.str();
    } else if (key.is("ONELINK")) {
      oneLink = afxYes(v);
    } else if (key.is("TESTMODE")) {
      testMode = afxInteger(v);
    } else if (key.is("DOCROSSPOL")) {
      doCrossPol = afxYes(v);
    } else if (key.is("DOCROSSSPEC")) {
      doCrossSpec = afxYes(v);
    } else if (key.is("USESKAN")) {
      useSkan = afxInteger(v);
    } else if (key.is("DROPTLSC")) {
      // Codes are upper-cased for the exact lookup. Those of stations not read yet, or unknown,
      // are passed over.
      for (int k = 1; k < n; ++k) {
        CString code = split.Token(k).str();
        afxUpper(code);
        const int i = FindTlsc(AfxToken{code.GetString(), code.GetLength()}, false);
        if (i >= 0) dropTlsc.Add(i);
      }
    } else if (key.is("STOKES")) {
      for (int k = 1; k < n; ++k) {
        CString p = split.Token(k).str();
        afxUpper(p);
        // Unknown pairs give 0 and are left out, and stokesSet needs at least one known pair: RR,
        // XX, LL adds -1 and -2.
        const int code = p == "RR" ? -1 : p == "LL" ? -2 : p == "RL" ? -3 : p == "LR" ? -4 : 0;
        if (code) stokes.Add(code);
      }
      if (stokes.count() > 0) stokesSet = true;
    } else if (key.is("%W")) {
      workDir = v.str();
    } else if (key.is("MAXWTIME")) {
      maxWTime = afxReal(v);
    } else if (key.is("MODE")) {
      mode = (v.first() == 'C' || v.first() == 'c') ? 1 : 0;
    } else if (key.is("PULSAR BINNING")) {
      pulsarBinning = afxYes(v);
      // Binning needs the pulsars to be read already; otherwise it is switched off with a warning.
      if (pulsarBinning && pulsars.count() == 0) {
        std::fputs("Warning PULSAR BINNING\n", stderr);
        pulsarBinning = false;
      }
    } else if (key.is("USE HAMMING")) {
      useHamming = afxYes(v);
    } else if (key.is("FQRANGE")) {
      fqRangeSet = true;
      fqLow = afxReal(v) * 1000000.0;
      // A line with one value sets just the lower limit, and fqHigh keeps what it had.
      if (n > 2) fqHigh = afxReal(split.Token(2)) * 1000000.0;
    }
  }
  // A power of two, at most 2^30 so that the FFT length stays an int32.
  int shift = 0;
  // The factor is 1/ln 2, so this is the base-2 logarithm rounded down: 1000 channels give shift
  // 9, hence 512 channels and an FFT of 1024. The small addend keeps an exact power such as 1024
  // from landing just below 10. Zero or negative channels give shift 0, that is 1 channel.
  if (channels > 0) shift = (int)(std::log((double)channels) * 1.4426950408889634 + 0.00001);
  if (shift > 30) shift = 30;
  channels = 1 << shift;
  // The FFT length follows from the channels here and replaces a value from an FFTSIZE line.
  fftSize = shift < 30 ? 2 * channels : channels;
  return 0;
}

// The work folder may be given before or after the stations that use it, so the replacement waits
// until everything is read.
void AfxConfig::Finish() {
  if (!workDir.IsEmpty()) {
    for (int i = 0; i < tlscs.count(); ++i) {
      AfxConfTlscItem* t = tlscs(i);
      ReplaceWorkDir(t->polyPhase, (int)sizeof t->polyPhase, workDir);
      ReplaceWorkDir(t->polyFile, (int)sizeof t->polyFile, workDir);
      ReplaceWorkDir(t->polyGround, (int)sizeof t->polyGround, workDir);
    }
    afxReplaceMarker(outFile, 'W', workDir);
  }
  // Needs the first scan and the full station list. It converts the start times in place, so it
  // must run once per set of records.
  clocks.SetTimes(*this);
  // Decided here because the two settings may come in either order.
  if (!doCrossSpec) autoSq = false;
}

bool ReplaceWorkDir(char* field, int fieldSize, const CString& value) {
  if (!field || fieldSize < 1) return false;
  // strnlen bounds the read by the field size, so a field without a terminator is not read past
  // its end. The field is written only when a marker was found.
  CString path(field, (int)strnlen(field, (size_t)fieldSize));
  if (!afxReplaceMarker(path, 'W', value)) return false;
  afxCopyField(field, (size_t)fieldSize, path);
  return true;
}
