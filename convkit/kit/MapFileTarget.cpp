/*
 * Carries a map between the suite's EXM classes and the plain FitsMapHeader record. AMapFileTarget
 * stores the header, the ranges and the pixel matrix in one AMapFile that Create opens, so Create
 * comes before the writes and Close after them. FitsHeaderOf goes the other way, from an
 * AMapHeader to the record.
 */
#include "kit/MapFileTarget.h"

#include <cstring>

bool AMapFileTarget::Create(const std::string& path) { return file_.Open(path.c_str(), 1) != 0; }

bool AMapFileTarget::WriteHeader(const FitsMapHeader& h) {
  AMapHeader m;
  m.SetSource(h.source.substr(0, 15).c_str());
  m.epoch = h.epoch;
  m.ra = h.ra;
  m.dec = h.dec;
  m.SetUnit(h.unit.substr(0, 15).c_str());
  if (h.hasStokes) m.mix = AStokesMix(0, AStokesItem(1, h.stokesCode), AStokesItem(-1, 0));
  m.freq = h.freq;
  // Without a date the map stores 0, whatever obsDate holds.
  m.obsDate = h.hasDate ? h.obsDate : 0;
  return m.Store(file_) != 0;
}

bool AMapFileTarget::WriteRanges(const FitsMapHeader& h) {
  TMinMax r;
  r.x = TMnMx(h.x.min, h.x.max);
  r.y = TMnMx(h.y.min, h.y.max);
  r.z = TMnMx(h.z.min, h.z.max);
  return file_.PutMinMax(r) != 0;
}

bool AMapFileTarget::WriteMatrix(const float* pixels, int rows, int columns) {
  AMatrix<float> m((unsigned)rows, (unsigned)columns);
  // The product is taken in 64 bits, so a large shape cannot wrap and pass for the allocated size;
  // memcpy needs that size to match.
  if (m.size() != (uint64_t)rows * (uint64_t)columns || (m.size() && !m.lpMatrix())) return false;
  std::memcpy(m.lpMatrix(), pixels, m.size() * sizeof(float));
  return file_.PutMatrix(m) != 0;
}

bool AMapFileTarget::Close() { return file_.Close() != 0; }

FitsMapHeader FitsHeaderOf(const AMapHeader& header, const TMinMax& range, int rows, int columns) {
  FitsMapHeader h;
  h.source = header.Source().GetString();
  h.epoch = header.epoch;
  h.ra = header.ra;
  h.dec = header.dec;
  h.unit = header.Unit().GetString();
  h.hasStokes = true;
  h.stokesCode = header.mix.A.code;
  h.freq = header.freq;
  h.hasDate = true;
  h.obsDate = header.obsDate;
  h.bmaj = header.beam.bmaj;
  h.bmin = header.beam.bmin;
  h.bpa = header.beam.bpa;
  h.x = {range.x.min, range.x.max};
  h.y = {range.y.min, range.y.max};
  h.z = {range.z.min, range.z.max};
  h.nrows = rows;
  h.ncols = columns;
  return h;
}
