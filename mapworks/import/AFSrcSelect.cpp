/*
 * Builds the import's source list either from the primary header alone, from the header with
 * counts out of the record index, or from a source table with the same index. Each way starts from
 * a blank entry and sets the sampling to run from the first to the last record, so every record is
 * kept until the user narrows it. Lookups by number go through Find, on which Selected relies.
 */
#include "import/AFSrcSelect.h"

#include <cstring>

#include "fits/AFITS.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSources.h"

namespace {

AFSourceItem blankItem() {
  AFSourceItem s;
  // Also clears counter and timeSampling, so a new entry is filtered by sampling and not by the
  // time table.
  std::memset(&s, 0, sizeof s);
  s.firstSample = 1;
  s.step = 1;
  s.freqSel = 1;
  s.timeEntries = -1;
  return s;
}

// The value at pixel 1 of the first axis whose type contains the text, in degrees; 0 without one.
double pixelOne(const AFITSmain& m, const char* ctype) {
  int a = m.FindAxis(ctype);
  // With CRVAL 150, CRPIX 3 and CDELT 0.5 the result is 150 + (1 - 3) x 0.5 = 149.
  return a ? m.GetCRVAL(a) + (1 - m.GetCRPIX(a)) * m.GetCDELT(a) : 0.0;
}

}  // namespace

void AFSourceItem::SetName(const char* text) {
  std::memset(name, 0, sizeof name);
  if (!text) return;
  size_t n = std::strlen(text);
  // The cut to 19 characters comes before the trimming, so blanks that end up last through the cut
  // go too, and the zeroed last byte stays as terminator.
  if (n > sizeof name - 1) n = sizeof name - 1;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  std::memcpy(name, text, n);
}

AFSrcSelect::AFSrcSelect(AFITS& fits) : AFSrcSelect() {
  const AFITSmain* m = fits.GetMain();
  AFSourceItem s = blankItem();
  s.number = 1;
  if (m) {
    s.SetName(m->GetOBJECT());
    s.records = m->GetGCOUNT();
    // 360 degrees are 86400 seconds of time, so one degree is 240; 15 degrees give 3600.
    s.RA = pixelOne(*m, "RA") * 240.0;
    s.DEC = pixelOne(*m, "DEC") * 3600.0;
  }
  s.lastSample = s.records;
  s.selected = 1;
  Add(s);
}

AFSrcSelect::AFSrcSelect(AFITS& fits, const AUVXPosition& index) : AFSrcSelect(fits) {
  // The delegated constructor adds its entry even without a main header, so entry 0 is there to be
  // corrected.
  AFSourceItem& s = (*this)(0);
  s.records = index.CountForSrc(s.number);
  s.lastSample = s.records;
  s.freqSel = index.FreqSelForSrc(s.number);
}

AFSrcSelect::AFSrcSelect(const AUVXSources& sources, const AUVXPosition& index) : AFSrcSelect() {
  for (int k = 0; k < sources.count(); ++k) {
    const AUVXSourceItem& su = sources(k);
    AFSourceItem s = blankItem();
    s.number = su.ID;
    char name[sizeof su.name + 1];
    // The table's name field is copied whole and terminated here, because SetName measures its
    // text with strlen.
    std::memcpy(name, su.name, sizeof su.name);
    name[sizeof su.name] = 0;
    s.SetName(name);
    s.records = index.CountForSrc(su.ID);
    s.lastSample = s.records;
    s.RA = su.RAApp / 15.0 * 3600.0;
    s.DEC = su.DECApp * 3600.0;
    s.freqSel = index.FreqSelForSrc(su.ID);
    s.selected = s.records != 0;
    Add(s);
  }
}

int AFSrcSelect::Find(int number) const {
  // Needs the entries in ascending order of number; in any other order a present source can be
  // missed.
  int lo = 0, hi = count() - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int v = (*this)(mid).number;
    if (v == number) return mid;
    if (v < number) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

AFSourceItem* AFSrcSelect::Selected(int number) {
  int k = Find(number);
  return k >= 0 && (*this)(k).selected ? &(*this)(k) : nullptr;
}

int AFSrcSelect::SelectedCount() const {
  int n = 0;
  for (int k = 0; k < count(); ++k) n += (*this)(k).selected != 0;
  return n;
}

void AFSrcSelect::ResetCounters() {
  for (int k = 0; k < count(); ++k) (*this)(k).counter = 0;
}

void AFSrcSelect::SelectAll(int on) {
  for (int k = 0; k < count(); ++k) (*this)(k).selected = on ? 1 : 0;
}
