/*
 * Saves and reloads a project as three text lines followed by its source records, counts the
 * selected work, and builds file names and titles from one base path. MapName and MapTitle extend
 * ItemName and ItemTitle, which both draw on ItemParts, so an index that ItemParts rejects comes
 * out as an empty string at every level. Load fills a temporary project and assigns it only after
 * all four parts were read.
 */
#include "project/ZorFFProject.h"

#include <string>

#include <foundation/AFile.h>
#include <import/AFWriteWork.h>
#include <platcore/uihooks.h>

namespace {

// An embedded line feed would end the line early on reading, so such text is refused before a byte
// is written. Empty text skips WriteL and leaves just the terminator.
int storeLine(ABFile& file, const CString& text) {
  if (text.Find('\n') >= 0) return 0;
  return (text.IsEmpty() || file.WriteL(text.GetString(), text.GetLength())) && file.Write("\n", 1) ? 1 : 0;
}

// The bytes up to the next line feed, however many; 0 when the file ends first.
int loadLine(ABFile& file, CString& text) {
  // No length is stored, so bytes are taken singly until the terminator; a carriage return stays
  // in the text.
  std::string s;
  char c = 0;
  for (;;) {
    if (!file.ReadL(&c, 1)) return 0;
    if (c == '\n') break;
    s += c;
  }
  text = CString(s);
  return 1;
}

struct KindName {
  const char* suffix;
  const char* title;
};
// The rows must follow MapKind, whose values index them: kResultCleanMap = 6 picks "^RESM.exm".
constexpr KindName kKinds[] = {
    {"^DM.exm", "Dirty Map"},
    {"^BM.exm", "Beam Map"},
    {"^MM.exm", "CLEAN Model Map"},
    {"^RM.exm", "CLEAN Residual Map"},
    {"^CM.exm", "CLEAN Component Map"},
    {"^TMM.exm", "Total CLEAN Model Map"},
    {"^RESM.exm", "Result CLEAN Map"},
    {"^TCM.exm", "CLEAN Total component Map"},
    {"^SZCM.exm", ""},
};
constexpr int kKindCount = (int)(sizeof(kKinds) / sizeof(kKinds[0]));

// A source name in a map's file name: also no character that file systems reserve, nor the "^" that the
// views split names at.
CString fileNamePart(const CString& name) {
  CString s = AFSafeFileName(name);
  for (const char* c = ":*?\"<>|^"; *c; ++c) s.Replace(*c, '_');
  return s;
}

}  // namespace

int ZorFFProject::Store(ABFile& file) const {
  return storeLine(file, zidPath) && storeLine(file, workFolder) && storeLine(file, prefix) && params.Store(file);
}

int ZorFFProject::Load(ABFile& file) {
  ZorFFProject r;
  if (!loadLine(file, r.zidPath) || !loadLine(file, r.workFolder) || !loadLine(file, r.prefix) ||
      !r.params.Load(file)) {
    AfxMessageBox("---- rerr");
    return 0;
  }
  *this = r;
  return 1;
}

// Folder "/w" and prefix "p" give "/w/p"; an empty folder gives plain "p", without a leading
// separator.
CString ZorFFProject::BasePath() const {
  CString base = workFolder;
  if (!base.IsEmpty()) {
    char last = base[base.GetLength() - 1];
    if (last != '/' && last != '\\') base += "/";
  }
  return base + prefix;
}

int ZorFFProject::CountSelectedSources() const {
  int n = 0;
  for (int k = 0; k < params.count(); ++k) n += params(k).selected != 0;
  return n;
}

int ZorFFProject::CountSourceFqPairs() const {
  int n = 0;
  for (int k = 0; k < params.count(); ++k)
    if (params(k).selected) n += params(k).MarkedFqIDs();
  return n;
}

// Two selected sources with 2 x 3 and 1 x 4 pairs and two combinations make (6 + 4) * 2 = 20
// items.
int ZorFFProject::CountWorkItems() const {
  int n = 0;
  for (int k = 0; k < params.count(); ++k)
    if (params(k).selected) n += params(k).MarkedFqIDs() * params(k).Groups();
  return n * params.mixes.count();
}

CString ZorFFProject::GainDataName(int n) const {
  CString s;
  s.Format("_sub_g%d.gdt", n);
  return BasePath() + s;
}

const char* ZorFFProject::MapSuffix(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].suffix : ""; }

const char* ZorFFProject::MapKindTitle(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].title : ""; }

int ZorFFProject::ItemParts(int s, int k, int f, CString& name, CString& label, int& fqId) const {
  if (s < 0 || s >= params.count() || k < 0 || k >= params.mixes.count()) return 0;
  const ZorFFParItem& item = params(s);
  name = item.Name();
  label = params.mixes(k).asShortString();
  fqId = const_cast<AFreqGroupArray&>(item.groups).FqTbl().GetFreqSelID(f);
  return 1;
}

// The FID number is the FQ ID looked up through f, not f itself, as in "A^I^FID1^FGRP2".
CString ZorFFProject::ItemName(int s, int k, int f, int g) const {
  CString name, label, out;
  int fqId = 0;
  if (!ItemParts(s, k, f, name, label, fqId)) return out;
  out.Format("%s^%s^FID%d^FGRP%d", fileNamePart(name).GetString(), label.GetString(), fqId, g);
  return out;
}

CString ZorFFProject::ItemTitle(int s, int k, int f, int g) const {
  CString name, label, out;
  int fqId = 0;
  if (!ItemParts(s, k, f, name, label, fqId)) return out;
  out.Format("%s^%s^Freq. ID %d^Freq. group %d", name.GetString(), label.GetString(), fqId, g);
  return out;
}

CString ZorFFProject::MapName(int s, int k, int f, int g, int kind) const {
  CString item = ItemName(s, k, f, g);
  if (item.IsEmpty()) return item;
  // The suffix brings its own "^", as in "/w/p^A^I^FID1^FGRP2^DM.exm"; an unknown kind adds
  // nothing.
  return BasePath() + "^" + item + MapSuffix(kind);
}

CString ZorFFProject::MapTitle(int s, int k, int f, int g, int kind) const {
  CString item = ItemTitle(s, k, f, g);
  if (item.IsEmpty()) return item;
  return item + "^" + MapKindTitle(kind);
}
