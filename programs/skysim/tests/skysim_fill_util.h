// Simulated ZID files for the fill tests, and their records read back.
#pragma once
#include <vector>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "fill/AMRecordPass.h"
#include "skysim_test_util.h"
#include "uv/AMCreateUVPane.h"

namespace skysimtest {

struct ZIDRecord {
  AUVXGroup g;
  AUVXVisibility v;
};

// A simulated file of RR and LL in IFs x channels over the schedule, every value set to (re, im).
inline CString MakeFilledZID(const CString& folder, std::vector<AMTlscItem> tlscs, int IFs, int channels,
                             std::vector<AMTimeItem> times, double step, float re = 1, float im = 0) {
  AMObsPar o = Observation(folder, std::move(tlscs), std::move(times), step);
  o.products.Free();
  o.products.Add(-1);
  o.products.Add(-2);
  o.freq.channels = channels;
  o.freq.SetIFCount(IFs);
  AMWorkLink link;
  AMCreateUVPane work(o, link, nullptr);
  if (work.Working() != 1) return "";
  AMRunRecordPass(o.zidPath, o.zidPath, link, [&](const AUVXGroup&, AUVXVisibility& v) {
    for (int k = 0; k < v.count(); ++k) v.lpArray()[k].re = re, v.lpArray()[k].im = im;
  });
  return o.zidPath;
}

inline std::vector<ZIDRecord> ReadRecords(const CString& path) {
  std::vector<ZIDRecord> out;
  AUVXFile f;
  if (!f.Open(path, 0)) return out;
  for (int i = 0; i < f.count(); ++i) {
    ZIDRecord r{AUVXGroup(), AUVXVisibility(f)};
    if (!f.SeekUVGroup(i) || !r.g.load(f) || !r.v.load(f)) return {};
    out.push_back(r);
  }
  return out;
}

}  // namespace skysimtest
