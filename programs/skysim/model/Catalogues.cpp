/*
 * Reads and writes the text catalogues of telescopes and sources, and checks a telescope before it
 * is accepted. Each line is split into words at blanks and tabs, so a name containing a blank
 * would shift the fields after it; the entry check replaces inner blanks for that reason. Unusable
 * lines are passed over without ending the read. Writing goes through a scratch file that is
 * renamed at the end.
 */
#include "model/Catalogues.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>

#include "model/ObsText.h"

namespace skysim {

namespace {

// Runs of separators count as one, so there are no empty words: "1\tEF  Name" gives three.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    size_t b = line.find_first_not_of(" \t", i);
    if (b == std::string::npos) break;
    size_t e = line.find_first_of(" \t", b);
    w.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
    i = e == std::string::npos ? line.size() : e;
  }
  return w;
}

// The whole word must be a number: "12x" and an empty word are refused.
bool toDouble(const std::string& s, double& v) {
  char* end = nullptr;
  errno = 0;
  v = std::strtod(s.c_str(), &end);
  return end && *end == 0 && end != s.c_str();
}

bool toInt(const std::string& s, int& v) {
  char* end = nullptr;
  errno = 0;
  long x = std::strtol(s.c_str(), &end, 10);
  // The explicit range matters where long is wider than int; errno reports a value that does not
  // fit long itself.
  if (!end || *end != 0 || end == s.c_str() || errno || x < -2147483647L - 1 || x > 2147483647L) return false;
  v = (int)x;
  return true;
}

bool skipped(const std::string& line) { return line.empty() || line[0] == ';' || line.find_first_not_of(" \t") == std::string::npos; }

CString cleanName(CString s) {
  s.Trim();
  s.Replace(' ', '_');
  s.Replace('\t', '_');
  return s;
}

}  // namespace

int ReadTelescopes(ABFile& f, AMTlscInfoArray& list) {
  int n = 0;
  std::string line;
  while (ReadTextLine(f, line, kCatalogueLineChars)) {
    if (skipped(line)) continue;
    std::vector<std::string> w = words(line);
    // Words 0 to 11 are the sequence number, the ID name, the name, eight parameters and the kind.
    // Further words are ignored.
    if (w.size() < 12) continue;
    AMTlscInfoItem t;
    int seq = 0, kind = 0;
    // The sequence number must convert but is then dropped, since the position in the list
    // replaces it.
    bool ok = toInt(w[0], seq) && toInt(w[11], kind);
    for (int k = 0; k < 8 && ok; ++k) ok = toDouble(w[3 + k], t.par[k]);
    if (!ok) continue;
    t.idName = CString(w[1].substr(0, kIdNameChars));
    t.name = CString(w[2].substr(0, kTlscNameChars));
    // The file's kind is the reverse of the member: 0 means ground there, and any other number
    // orbiting. TelescopeLine turns it back.
    t.ground = kind == 0 ? 1 : 0;
    t.mark = 0;
    if (list.Add(t) >= 0) ++n;
  }
  return n;
}

CString TelescopeLine(const AMTlscInfoItem& t, int i) {
  CString s;
  s.Format("%d\t%s %s\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%.15g\t%d", i + 1, t.idName.GetString(),
           t.name.GetString(), t.par[0], t.par[1], t.par[2], t.par[3], t.par[4], t.par[5], t.par[6], t.par[7],
           t.ground ? 0 : 1);
  return s;
}

int WriteTelescopes(const CString& path, const AMTlscInfoArray& list) {
  AFile out;
  CString scratch;
  if (!OpenScratchFile(path, out, scratch)) return 0;
  int ok = 1;
  for (int i = 0; i < list.count() && ok; ++i) {
    CString line = TelescopeLine(list(i), i) + "\r\n";
    ok = out.Write(line.GetString(), line.GetLength());
  }
  // Closing may still write buffered data, so its result counts before the scratch file replaces
  // the catalogue.
  if (!out.Close()) ok = 0;
  if (ok && plat::renameFile(scratch, path) != 0) ok = 0;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

CString CataloguePath(const char* name) { return getExePath() + name; }

int ReadSources(ABFile& f, AObjArray<AMSourceInfoItem>& list) {
  int n = 0;
  std::string line;
  while (ReadTextLine(f, line, kCatalogueLineChars)) {
    if (skipped(line)) continue;
    std::vector<std::string> w = words(line);
    if (w.size() < 4) continue;
    AMSourceInfoItem s;
    s.name = CString(w[0].substr(0, kSourceWordChars));
    s.name2 = CString(w[1].substr(0, kSourceWordChars));
    // A source is added only after both coordinates convert, so no half-filled entry reaches the
    // list.
    if (!strToTime(CString(w[2].substr(0, kSourceWordChars)), s.ra)) continue;
    if (!strToAngle(CString(w[3].substr(0, kSourceWordChars)), s.dec)) continue;
    if (list.Add(s) >= 0) ++n;
  }
  return n;
}

// Checks stop at the first failure. A focusId of 0 with a message means that no single control is
// to blame, as for a pair of limits.
int CheckTlscEntry(AMTlscInfoItem& t, CString& message, int& focusId) {
  focusId = 0;
  t.name = cleanName(t.name);
  if (t.name.IsEmpty()) {
    message = "Telescope name must be not empty.";
    focusId = 1000;
    return 0;
  }
  t.idName = cleanName(t.idName);
  if (t.idName.IsEmpty()) {
    message = "Telescope ID name must be not empty.";
    focusId = 1001;
    return 0;
  }
  if (t.idName.GetLength() > kIdNameChars) t.idName.Truncate(kIdNameChars);
  const double* p = t.par;
  if (!t.ground && p[0] < 0) {
    message = "Invalid semimajor axis.";
    focusId = 1002;
    return 0;
  }
  if (t.ground) {
    if (p[5] < p[4]) {
      message = "AZmin must be less than AZmax";
      return 0;
    }
    if (p[7] < p[6]) {
      message = "Zmin must be less than Zmax";
      return 0;
    }
    return 1;
  }
  // Written as a negated condition so that a NaN, which fails every comparison, is refused too.
  if (!(p[1] > 0 && p[1] <= 1)) {
    message = "Invalid eccentrity.";
    focusId = 1003;
    return 0;
  }
  // The pericentre distance is a(1 - e): with a = 10000 km, e = 0.3 gives 7000 and passes, while e
  // = 0.4 gives 6000 and fails.
  if ((1 - p[1]) * p[0] < 6478) {
    message = "Pericentric distance of orbit is too low!";
    return 0;
  }
  return 1;
}

}  // namespace skysim
