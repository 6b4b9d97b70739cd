// Observations built in code for the simulator's tests, and readers of what the runs write.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/AMemFile.h>
#include <plattest/GuiTest.h>

#include "model/AMObsPar.h"
#include "uv/AMUVScratch.h"

namespace skysimtest {

// A copy of a field of a packed record, for the checks that take references.
template <class T>
T val(T x) {
  return x;
}

// Catalogue coordinates: left-handed, Y towards the west.
inline AMTlscItem Ground(const char* name, const char* id, double X, double Y, double Z, double zMin = -1,
                         double zMax = 181) {
  AMTlscItem t;
  t.name = name;
  t.idName = id;
  double p[8] = {X, Y, Z, 25, 0, 360, zMin, zMax};
  for (int k = 0; k < 8; ++k) t.par[k] = p[k];
  t.ground = 1;
  return t;
}

// Effelsberg, Westerbork and Onsala (left-handed Y).
inline AMTlscItem Effelsberg() { return Ground("Effelsberg", "EF", 4033947.2, -486990.5, 4900431.0); }
inline AMTlscItem Westerbork() { return Ground("Westerbork", "WB", 3828750.7, -442589.2, 5064921.6); }
inline AMTlscItem Onsala() { return Ground("Onsala", "ON", 3370965.9, -711466.2, 5349664.2); }

inline AMTlscItem Orbiter(double a = 10000, double e = 0.1) {
  AMTlscItem t;
  t.name = "Orbiter";
  t.idName = "RO";
  double p[8] = {a, e, 51.6, 30, 45, 2461388.5, 0, 0};
  for (int k = 0; k < 8; ++k) t.par[k] = p[k];
  t.ground = 0;
  return t;
}

// 14 December 2026, source at RA 12 h, Dec +30 deg, the output in the folder.
inline AMObsPar Observation(const CString& folder, std::vector<AMTlscItem> tlscs,
                            std::vector<AMTimeItem> times = {{0, 60, 1, 0}}, double step = 20) {
  AMObsPar o;
  o.day = 14;
  o.month = 12;
  o.year = 2026;
  o.source.name = "TestSrc";
  o.source.ra = 12 * 3600.0;
  o.source.dec = 30 * 3600.0;
  o.tlscs.Free();
  for (auto& t : tlscs) o.tlscs.AObjArray<AMTlscItem>::Add(t);  // list order as given
  o.times.Free();
  for (auto& t : times) o.times.Add(t);
  o.times.step = step;
  o.zidPath = folder + "TestSrc_mdl.zid";
  return o;
}

inline std::vector<AMUVScratchRecord> ReadScratch(const CString& path, AMUVScratchHeader* head = nullptr) {
  std::vector<AMUVScratchRecord> recs;
  AFile f;
  AMUVScratchHeader h;
  if (!f.Open(path, 0x8000) || !f.ReadL(&h, sizeof h)) return recs;
  recs.resize((size_t)(h.h.count > 0 ? h.h.count : 0));
  if (!recs.empty() && !f.ReadL(recs.data(), (int64_t)recs.size() * 32)) recs.clear();
  if (head) *head = h;
  return recs;
}

inline std::vector<std::string> FilesIn(const CString& folder) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(folder.GetString())) names.push_back(e.path().filename().string());
  return names;
}

// Bytes written by a Store into memory.
template <class T>
std::string Stored(const T& x) {
  TMemFile<ABFile> f;
  f.Seek(0);
  x.Store(f);
  return f.bytes();
}

}  // namespace skysimtest
