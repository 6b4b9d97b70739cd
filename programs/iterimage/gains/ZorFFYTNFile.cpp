/*
 * Reads and writes a binary table of records whose length depends on the antenna count in the
 * header. header_ must therefore be set, by ReadHeader or WriteHeader, before SeekRecord, Write or
 * ScaleRecords is used. Write puts its record at the current file position and places each antenna
 * by its header position, while mask_ and missing_ gather in memory for the caller to fetch.
 */
#include "gains/ZorFFYTNFile.h"

#include <algorithm>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include <platcore/uihooks.h>
#include <selfcal/GenSelfCal.h>
#include <zid/AUVXAntenns.h>

#include "run/ZorFFRunNotes.h"

ZorFFYTNFile::ZorFFYTNFile(const char* path, int create) {
  if (create) {
    good_ = Open(path, 0x8101);
    return;
  }
  ZorFFYTNHeader h;
  good_ = Open(path, 0x8001) && ReadHeader(h);
}

ZorFFYTNHeader ZorFFYTNFile::MakeHeader(const AUVXAntenns& antennas) {
  ZorFFYTNHeader h;
  std::memset(&h, 0, sizeof(h));
  h.count = antennas.count() < kMaxAntennas ? antennas.count() : kMaxAntennas;
  for (int k = 0; k < h.count; ++k) {
    h.numbers[k] = (int8_t)antennas(k).number;
    std::strncpy(h.names[k], antennas(k).Name(), sizeof(h.names[k]) - 1);
  }
  return h;
}

int ZorFFYTNFile::ReadHeader(ZorFFYTNHeader& header) {
  // Read into a local first, so the caller's header and header_ change only when the count is in
  // range.
  ZorFFYTNHeader h;
  if (!Seek(0) || !ReadL(&h, sizeof(h)) || h.count < 0 || h.count > kMaxAntennas) return 0;
  for (auto& name : h.names) name[sizeof(name) - 1] = 0;
  header = header_ = h;
  return 1;
}

int ZorFFYTNFile::WriteHeader(const ZorFFYTNHeader& header) {
  if (header.count < 0 || header.count > kMaxAntennas || !Seek(0) || !AFile::Write(&header, sizeof(header))) return 0;
  header_ = header;
  return 1;
}

int ZorFFYTNFile::SeekRecord(int r) {
  // With 2 antennas a record takes 24 + 56 * 2 = 136 bytes, so record 3 starts at 1068 + 408 =
  // 1476.
  return r >= 0 && Seek((int64_t)sizeof(ZorFFYTNHeader) + (int64_t)r * RecordSize(header_.count)) ? 1 : 0;
}

int ZorFFYTNFile::Find(int antenna) const {
  for (int k = 0; k < header_.count; ++k)
    if (header_.numbers[k] == antenna) return k;
  return -1;
}

int ZorFFYTNFile::Write(GenSelfCal& solver, const ZorFFYTNRecordHead& head, const AArray<int>& antennas) {
  const int N = header_.count;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Array k fills N consecutive places, so its value for header place at is element k * N + at.
  std::vector<std::complex<float>> out((size_t)kArrays * (size_t)N, {nan, nan});
  AArray<std::complex<float>> got[kArrays];
  solver.GetMeanG(got[0]);
  solver.GetG0(got[1]);
  solver.GetGt(got[2]);
  solver.GetGf(got[3]);
  solver.GetGtt(got[4]);
  solver.GetGtf(got[5]);
  solver.GetGff(got[6]);
  const int entries = std::max({got[1].count(), got[2].count(), got[3].count()});
  for (int i = 0; i < entries && i < antennas.count(); ++i) {
    // Cast the way MakeHeader stores the numbers, so both sides compare as int8_t.
    const int at = Find((int8_t)(antennas(i) & 0xff));
    if (at < 0) {
      if (missing_++ == 0 || ZorFFRunNotes::Current()) RunNote("Error. ZorFFYTNFile::Write", "Error. ZorFFYTNFile::Write");
      continue;
    }
    for (int k = 0; k < kArrays; ++k)
      if (i < got[k].count()) {
        out[(size_t)k * (size_t)N + (size_t)at] = got[k](i);
        mask_ |= 1 << k;
      }
  }
  ZorFFYTNRecordHead h = head;
  std::memset(h.pad, 0, sizeof(h.pad));
  return AFile::Write(&h, sizeof(h)) && (N == 0 || WriteL(out.data(), (int64_t)out.size() * 8)) ? 1 : 0;
}

int ZorFFYTNFile::ScaleRecords(int first, int count, double factor) {
  const int64_t values = 2 * (int64_t)kArrays * header_.count;
  std::vector<float> v((size_t)values);
  for (int r = first; r < first + count; ++r) {
    // The extra 24 skips the record head, whose times must not be scaled.
    const int64_t at = (int64_t)sizeof(ZorFFYTNHeader) + (int64_t)r * RecordSize(header_.count) + 24;
    if (!Seek(at) || (values && !ReadL(v.data(), values * 4))) return 0;
    for (float& x : v) x = (float)(x * factor);
    // The read moved the position, so seek back before writing. NaN entries stay NaN.
    if (!Seek(at) || (values && !WriteL(v.data(), values * 4))) return 0;
  }
  return SeekRecord(first + count);
}
