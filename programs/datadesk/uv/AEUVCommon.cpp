/*
 * Computes display values and unit texts for visibilities and walks the records of one source and
 * setup, storing those the visitor changed. AEUVWalk passes each record on the wanted baselines to
 * the visitor and notes the ranges of what it stores; every way out goes through done, which puts
 * them in the header.
 */
#include "AEUVCommon.h"

#include <algorithm>
#include <cmath>

#include "foundation/ABitArray.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXRead.h"
#include "zid/AUVXVisibility.h"
#include "zid/StoredRanges.h"

double AEUVValue(int type, const AUVXComplex& c, double s) {
  switch (type) {
    case kUVReal: return c.re * s;
    case kUVImag: return c.im * s;
    case kUVAmplitude: return std::sqrt((double)c.re * c.re + (double)c.im * c.im) * s;
    // Runs from -180 to 180 and ignores s: re 0 and im 1 give 90.
    case kUVPhase: return std::atan2((double)c.im, (double)c.re) * 180.0 / M_PI;
    default: return 0.5;
  }
}

CString AEUVBunit(AUVXFile& file) {
  AUVXHeader h(file);
  CString u(h.info.bunit, (int)strnlen(h.info.bunit, sizeof(h.info.bunit)));
  u.TrimRight();
  u.MakeUpper();
  return u;
}

CString AEUVUnitText(const CString& bunit, bool named) {
  // A unit such as "JY/BEAM" also ends up as plain Jy; the %s stays in the text for a later
  // Format.
  if (bunit.Find("JY") >= 0) return "[%sJy]";
  return named ? "[%s" + bunit + "]" : CString();
}

int AEUVReadRanges(AUVXFile& file, int setup, AEUVRanges& r) {
  AUVXHeader h(file);
  r.mnmx = h.mnmx;
  AUVXFreqs fq(file, setup);
  r.freqs = fq.freqs();
  r.fmax = 0;
  for (int k = 0; k < fq.freqs(); ++k) r.fmax = k == 0 ? fq(k) : std::max(r.fmax, fq(k));
  return 1;
}

// Frequencies beyond the end of a short mask count as unmarked.
bool AEUVMarked(const ABitArray* mask, int k) { return !mask || (k < mask->count() && (*mask)(k)); }

int AEUVWalk(AUVXFile& file, int source, int setup, CProgressCtrl* progress, const ABaseLine* set,
             const int* stop, const AEUVVisit& visit) {
  AUVXRead_FqS reader(&file, source, setup, progress);
  AUVXVisibility vis(file);
  AUVXGroup g;
  int record = 0;
  // The header's ranges cover what was written, however the walk ends.
  zid::StoredRanges stored;
  // Failing to store the ranges overrides the walk's own result.
  auto done = [&](int result) { return stored.Store(file) ? result : kWalkWriteFailed; };
  while (reader.GetUVGVis(g, vis, record)) {
    if (stop && *stop) return done(1);
    if (set) {
      int at;
      if (!set->hasBase(ABaseLineItem(g.ant1, g.ant2, false), at)) continue;
    }
    if (!visit(record, g, vis, *reader.GetFreqs())) continue;
    // Storing moves the file position the reader continues from, so it is saved here and restored
    // before the next read.
    const __int64 at = file.GetPos();
    if (!file.SeekUVVis(record) || !vis.store(file)) return done(kWalkWriteFailed);
    stored.Note(vis);
    if (!file.Seek(at)) return done(kWalkWriteFailed);
  }
  return done(reader.Failed() ? kWalkReadFailed : kWalkDone);
}

CString AEUVWalkFailure(int result, const CString& path) {
  if (result == kWalkWriteFailed) return "Can`t write file: " + path;
  if (result == kWalkReadFailed) return "Can`t read file: " + path;
  return CString();
}
