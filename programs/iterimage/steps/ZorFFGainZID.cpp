#include "steps/ZorFFGainZID.h"

#include <cmath>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/ZIDTransform.h>

ZorFFGainZID::ZorFFGainZID(AUVXFile* in, AUVXFile* second, AUVXFile* out, CProgressCtrl* progress, int* stop)
    : AWork2ZID(in, out, progress, stop), m_pSecond(second), m_second(*second) {}

ZorFFGainZID::~ZorFFGainZID() = default;

int ZorFFGainZID::Working(AUVXGroup& group, AUVXVisibility& vis, int record) {
  if (group.flags != 0) return 0;
  if (!m_pSecond || m_second.count() != vis.count() || !m_pSecond->SeekUVVis(record) || !m_second.load(*m_pSecond)) {
    failed = 1;  // a corrected file that does not match the initial one fails the run
    return 0;
  }
  for (int k = 0; k < vis.count(); ++k) {
    AUVXComplex& v = vis.lpArray()[k];
    const AUVXComplex& c = m_second.lpArray()[k];
    if (!(v.weight > 0) || !(c.weight > 0)) {
      v = AUVXComplex(1, 0, -1);
      continue;
    }
    const double a = std::hypot(v.re, v.im), b = std::hypot(c.re, c.im);
    const double amp = b > 0 ? a / b : 0.0, ph = std::atan2(v.im, v.re) - std::atan2(c.im, c.re);
    if (!(b > 0)) {
      v = AUVXComplex(1, 0, -1);
      continue;
    }
    v = AUVXComplex((float)(amp * std::cos(ph)), (float)(amp * std::sin(ph)), 1);
  }
  return 1;
}

int ZorFFWriteGainZID(const CString& initial, const CString& corrected, const CString& output, CProgressCtrl* progress,
                      int* stop) {
  AUVXFile second;
  if (!second.Open(corrected.GetString(), 0)) return 0;
  int localStop = 0;
  int* flag = stop ? stop : &localStop;
  return zid::RewriteThrough(
      initial, output, 0, 0, [&](AUVXFile& in) { return in.count() == second.count() && in.recSize() == second.recSize(); },
      [&](AUVXFile& in, AUVXFile& out) {
        ZorFFGainZID w(&in, &second, &out, progress, flag);
        return w.Run() && !w.failed && !zid::FlagSet(flag);
      });
}
