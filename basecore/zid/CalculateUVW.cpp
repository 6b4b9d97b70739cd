/*
 * Forms the difference of two station positions, turns it by the source's hour angle and
 * declination and divides by the speed of light. The group is written only after all checks have
 * passed.
 */
#include "zid/CalculateUVW.h"

#include <cmath>

#include "foundation/TimeFunc.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXSources.h"

int CalculateUVW(AUVXGroup& group, AUVXAntenns& antennas, int index1, int index2, AUVXSourceItem& source,
                 int rotate) {
  const int n = antennas.count();
  // Equal indices are accepted and give a zero baseline, so u, v and w become 0.
  if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n) return 0;

  // Work in right-handed coordinates (Y towards the east) whatever the table holds.
  const double ySign = antennas.IsRight() ? 1.0 : -1.0;
  const double cx = antennas.GetArrayX(), cy = ySign * antennas.GetArrayY(), cz = antennas.GetArrayZ();
  double xyz[2][3];
  const int rows[2] = {index1, index2};
  for (int s = 0; s < 2; ++s) {
    const AUVXTlscItem& st = antennas(rows[s]);
    xyz[s][0] = cx + st.XYZ[0];
    xyz[s][1] = cy + ySign * st.XYZ[1];
    xyz[s][2] = cz + st.XYZ[2];
  }
  if (rotate) {
    // The angle comes from the sign-adjusted centre, so it is right-handed like the stations. The
    // centre is turned along with them, but being common to both it cancels in the differences.
    const double a = std::atan2(cy, cx), ca = std::cos(a), sa = std::sin(a);
    for (auto& p : xyz) {
      double x = p[0] * ca - p[1] * sa, y = p[0] * sa + p[1] * ca;
      p[0] = x;
      p[1] = y;
    }
  }
  const double dX = xyz[0][0] - xyz[1][0];
  const double dY = -(xyz[0][1] - xyz[1][1]);  // the formula below is the left-handed one
  const double dZ = xyz[0][2] - xyz[1][2];

  const double deg = 3.14159265358979323846 / 180;
  const double theta = jdToGMST(group.time);
  const double alpha = source.RAApp * deg, delta = source.DECApp * deg;
  // Both angles are in radians. With H and delta 0, a dX of 299792458 m alone gives w = 1 s and u
  // = v = 0.
  const double H = theta - alpha;
  const double sH = std::sin(H), cH = std::cos(H), sD = std::sin(delta), cD = std::cos(delta);
  const double k = 1 / zid::kLightSpeed;
  const double u = k * (dX * sH - dY * cH);
  const double q = dX * cH + dY * sH;
  const double v = k * (dZ * cD - q * sD);
  const double w = k * (dZ * sD + q * cD);
  if (!std::isfinite(u) || !std::isfinite(v) || !std::isfinite(w)) return 0;
  group.U = (float)u;
  group.V = (float)v;
  group.W = (float)w;
  return 1;
}
