/*
 * Fills the record of one time-editing loop from an open file and moves it to and from its stored
 * form. A new record takes its window from DataWindow, which finds the source's runs through the
 * NX table and reads the times of their end records. RefreshSelection later rebuilds what depends
 * on the file and pulls the user's window and bin back into the data. Store and Load leave out the
 * baselines, frequencies, antenna table and polarisation list, so a loaded record needs
 * RefreshSelection before these can be used.
 */
#include "AETimeSelection.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/ABitArray.h"
#include "foundation/AFile.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFreqs.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXTable.h"

// The two slots are copied as one 4-byte value, which serves both as the stored form and for
// operator==; the size assertion in the header keeps the copy within bounds.
uint32_t AEPolarisation::raw() const {
  uint32_t v;
  std::memcpy(&v, this, 4);
  return v;
}

AEPolarisation AEPolarisation::FromRaw(uint32_t v) {
  AEPolarisation p;
  std::memcpy(static_cast<void*>(&p), &v, 4);
  return p;
}

AEPolarisationList::AEPolarisationList() {
  for (auto& e : items) e = AEPolarisation();
}

// Starts from an empty list, so a second call does not append to the first. Even codes go to slot
// A and odd ones to slot B; at most eight products are taken.
void AEPolarisationList::Build(const AUVXStokes& stokes, int mode) {
  *this = AEPolarisationList();
  const int n = std::min(stokes.count(), 8);
  auto put = [&](AEPolarisation& e, int k) {
    int code = stokes(k);
    AStokesItem it(k + 1, code);
    if (std::abs(code) % 2 == 0) e.A = it;
    else e.B = it;
  };
  // Position 0 marks a slot as empty, so a product without a partner leaves its other slot
  // recognisable.
  auto blank = []() {
    AEPolarisation e;
    e.A = AStokesItem(0, 0);
    e.B = AStokesItem(0, 0);
    return e;
  };
  if (mode == AETimeSelection::kGraph) {
    for (int k = 0; k < n; ++k) {
      AEPolarisation e = blank();
      put(e, k);
      items[count++] = e;
    }
    return;
  }
  bool used[8] = {};
  for (int k = 0; k < n && count < 8; ++k) {
    if (used[k]) continue;
    int c = stokes(k);
    // An odd code looks for the next lower one: with the list -1, -2, -3, -4, product -1 finds -2
    // and -3 finds -4. The first entry then holds -2 (position 2) in A and -1 (position 1) in B.
    int partner = std::abs(c - 1) % 2 ? c - 3 : c - 1;
    AEPolarisation e = blank();
    put(e, k);
    used[k] = true;
    for (int j = 0; j < n; ++j)
      if (!used[j] && stokes(j) == partner) {
        put(e, j);
        used[j] = true;
        break;
      }
    items[count++] = e;
  }
}

AETimeSelection::AETimeSelection() = default;

AETimeSelection::AETimeSelection(AUVXFile& file, int source, int setup, int m) : mode(m) {
  double first = 0, last = 0;
  DataWindow(file, source, setup, first, last);
  // Without data both times stay 0. Otherwise the start is cut to tenths and the stop rounded up,
  // so the last record stays inside: 100.23 gives a dataStop of 100.2 but a stop of 100.3.
  dataStart = std::trunc(first * 10) / 10;
  dataStop = std::floor(last * 10) / 10;
  start = dataStart;
  stop = std::floor(10 * last + 0.9999) / 10;
  AUVXStokes st(file);
  polarisations.Build(st, mode);
}

AETimeSelection::~AETimeSelection() {
  delete baselines;
  delete frequencies;
  delete matrix;
  delete[] antennaTable;
}

// Takes the first and the last matching entry in index order, so the result is a true window when
// the index runs in time order. The outputs are untouched when no entry matches; if the last
// record cannot be read, first is already set.
int AETimeSelection::DataWindow(AUVXFile& file, int source, int setup, double& first, double& last) {
  std::unique_ptr<AUVXTable> nx(file.GetTable("NX"));
  if (!nx) return 0;
  AUVXPosition index(*nx);
  int a = -1, b = -1;
  for (int k = 0; k < index.count(); ++k) {
    const AUVXPositionItem& e = index(k);
    if (e.source != source || e.freqSel != setup) continue;
    // Entries whose record range is empty or runs past the file are passed over, so the seeks
    // below stay within it.
    if (e.first < 1 || e.last < e.first || e.last > file.count()) continue;
    if (a < 0) a = k;
    b = k;
  }
  if (a < 0) return 0;
  AUVXGroup g;
  // Index entries count records from 1, SeekUVGroup from 0.
  if (!file.SeekUVGroup(index(a).first - 1) || !g.load(file)) return 0;
  first = g.uvTime();
  if (!file.SeekUVGroup(index(b).last - 1) || !g.load(file)) return 0;
  last = g.uvTime();
  return 1;
}

// Header steps count when above 0 and below 1e37, minTimeStep before timeStep. The fallback
// compares later records with record 0, whatever their source, and gives 0 if the time never
// rises.
double AETimeSelection::IntegrationTime(AUVXFile& file) {
  AUVXHeader h(file);
  if (h.minTimeStep > 0 && h.minTimeStep < 1e37) return h.minTimeStep;
  if (h.timeStep > 0 && h.timeStep < 1e37) return h.timeStep;
  // No step in the header: the first step between records.
  AUVXGroup g;
  if (file.count() < 2 || !file.SeekUVGroup(0) || !g.load(file)) return 0;
  double t0 = g.uvTime();
  for (int r = 1; r < file.count(); ++r) {
    if (!file.SeekUVGroup(r) || !g.load(file)) break;
    if (g.uvTime() > t0) return g.uvTime() - t0;
  }
  return 0;
}

void RefreshSelection(AETimeSelection& s, AUVXFile& file, int source, int setup) {
  delete s.baselines;
  s.baselines = nullptr;
  if (std::unique_ptr<AUVXTable> bl(file.GetTable("BL")); bl) s.baselines = new ABaseLine(AUVXBaseLines(*bl), source);
  delete s.frequencies;
  s.frequencies = new AUVXFreqs(file, setup);
  double first = 0, last = 0;
  AETimeSelection::DataWindow(file, source, setup, first, last);
  s.dataStart = std::trunc(first * 10) / 10;
  s.dataStop = std::floor(10 * last + 0.9999) / 10;
  double step = AETimeSelection::IntegrationTime(file);
  // The native step is rounded to a whole number, 9.83 to 10, and becomes the interval when none
  // has been chosen yet.
  s.native = std::floor(step + 0.5);
  if (s.interval == 0) s.interval = s.native;
  if (s.start < s.dataStart || s.start > s.dataStop) s.start = s.dataStart;
  if (s.stop < s.dataStart || s.stop > s.dataStop) s.stop = s.dataStop;
  // This must follow the clamping of start and stop, since it measures the clamped window. An
  // interval longer than that falls back to the unrounded step.
  if (s.interval > s.stop - s.start) s.interval = step;
  AUVXStokes st(file);
  s.polarisations.Build(st, s.mode);
  // The stored polarisation is looked up in the new list; if the file lacks it, entry 0 is
  // selected while the stored value stays as it was.
  s.polarisations.selected = 0;
  for (int k = 0; k < s.polarisations.count; ++k)
    if (s.polarisations.items[k] == s.polarisation) {
      s.polarisations.selected = k;
      break;
    }
}

// ---- the stored form
int AETimeSelection::Store(ABFile& f) const {
  double d[6] = {dataStart, dataStop, native, start, stop, interval};
  uint32_t pol = polarisation.raw();
  int32_t hasMatrix = matrix ? 1 : 0;
  int32_t head[4] = {approximation, mode, part, frequencyIndex};
  int32_t tail[3] = {power, type, hasMatrix};
  if (!f.Write(d, sizeof d) || !f.Write(head, sizeof head) || !f.Write(&pol, 4) || !f.Write(tail, sizeof tail))
    return 0;
  if (matrix && !matrix->Store(f)) return 0;
  return f.Write(&leveling, 4) ? 1 : 0;
}

int AETimeSelection::Load(ABFile& f) {
  double d[6];
  int32_t head[4], tail[3];
  uint32_t pol;
  if (!f.ReadL(d, sizeof d)) return 0;
  dataStart = d[0], dataStop = d[1], native = d[2], start = d[3], stop = d[4], interval = d[5];
  if (!f.ReadL(head, sizeof head)) return 0;
  approximation = head[0], mode = head[1], part = head[2], frequencyIndex = head[3];
  if (!f.ReadL(&pol, 4)) return 0;
  polarisation = AEPolarisation::FromRaw(pol);
  if (!f.ReadL(tail, sizeof tail)) return 0;
  power = tail[0], type = tail[1];
  if (tail[2]) {
    // Read into a temporary first, so a failed read frees the partial matrix and leaves the
    // record's own in place.
    auto m = std::make_unique<ABitMatrix>();
    if (!m->Load(f)) return 0;
    delete matrix;
    matrix = m.release();
  }
  return f.ReadL(&leveling, 4) ? 1 : 0;
}
