/*
 * Divides the initial work file by the corrected file, value by value. ZorFFWriteGainZID opens the
 * corrected file itself, gets the initial file and the output through zid::RewriteThrough, and
 * runs one ZorFFGainZID pass over the three. The pass pairs records by number, so both files must
 * have the same record count and size. Its failed flag ends the pass early and later picks the
 * message.
 */
#include "steps/ZorFFGainZID.h"

#include <cerrno>
#include <cmath>
#include <cstring>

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
    // The phase difference needs no wrapping, since only its cosine and sine are used. An initial
    // value of 2 at 90 degrees over a corrected 4 at 30 degrees gives 0.5 at 60 degrees, or 0.25 +
    // 0.433i.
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
                      int* stop, CString* why) {
  CString reason;
  auto fail = [&](const CString& text) {
    if (why) *why = text;
    return 0;
  };
  AUVXFile second;
  if (!zid::OpenForReading(second, corrected)) return fail("The corrected file does not open: " + corrected);
  int localStop = 0;
  int* flag = stop ? stop : &localStop;
  bool opened = false, matched = false, failed = false;
  // Cleared so that an older error is not given as the reason of a write failure.
  errno = 0;
  const int ok = zid::RewriteThrough(
      initial, output, 0, 0,
      [&](AUVXFile& in) {
        opened = true;
        matched = in.count() == second.count() && in.recSize() == second.recSize();
        return matched ? 1 : 0;
      },
      [&](AUVXFile& in, AUVXFile& out) {
        ZorFFGainZID w(&in, &second, &out, progress, flag);
        const int done = w.Run();
        failed = w.failed;
        return done && !w.failed && !zid::FlagSet(flag);
      });
  if (ok) return 1;
  const int err = errno;
  // The causes are tested in the order in which they can occur; what is left counts as a write
  // failure.
  if (!opened) return fail("The initial work file does not open: " + initial);
  if (!matched || failed) return fail("The corrected file does not match the initial work file: " + corrected);
  if (zid::FlagSet(flag)) return fail("");
  return fail("Can`t write " + output + (err ? CString(": ") + std::strerror(err) : CString()));
}
