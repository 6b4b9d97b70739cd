/*
 * Adds normal deviates to the real and imaginary parts of the visibilities, with a spread set by
 * the SEFD values of the record's two antennas. Run checks the settings and the table against the
 * input first, because Apply divides by them and indexes the SEFD values by IF without a check.
 */
#include "fill/AMNoiseRun.h"

#include <cmath>
#include <string>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "fill/AMErrorsRun.h"
#include "fill/AMRecordPass.h"
#include "uv/AMWorkLink.h"

int AMNoiseRun::Run(const CString& input, const CString& output, const AMWorkLink& link) {
  if (!(rows_.scanDuration > 0) || !(rows_.bandwidth > 0)) {
    link.Message("Scan duration and bandwidth must be positive.");
    return 0;
  }
  {
    AUVXFile f;
    if (!AMOpenFillInput(f, input, output, link)) return 0;
    const int IFs = f.IFs() >= 1 ? f.IFs() : 1;
    for (int r = 0; r < rows_.count(); ++r)
      if (rows_(r).sefd.count() < IFs) {
        link.Message("SEFD table has fewer IFs than the file. Choose the input again.");
        return 0;
      }
  }
  unknownTelescopes = 0;
  int ok = AMRunRecordPass<AMP4CopyZID>(input, output, link, [this](const AUVXGroup& g, AUVXVisibility& v) { Apply(g, v); });
  if (unknownTelescopes > 0)
    link.Message(CString("index telescope not found: ") + std::to_string(unknownTelescopes).c_str() +
                 " records left unchanged");
  return ok;
}

void AMNoiseRun::Apply(const AUVXGroup& g, AUVXVisibility& vis) {
  const int r1 = AMRowOf(rows_, g.ant1), r2 = AMRowOf(rows_, g.ant2);
  if (r1 < 0 || r2 < 0) {
    ++unknownTelescopes;
    return;
  }
  const int IFs = vis.IFs() >= 1 ? vis.IFs() : 1, C = vis.channels(), S = vis.stokes();
  // The bandwidth is shared evenly by the channels; the guard avoids a division by zero.
  const double dnu = rows_.bandwidth / (C > 0 ? C : 1);
  for (int n = 0; n < IFs; ++n) {
    const double product = rows_(r1).sefd(n) * rows_(r2).sefd(n);
    // With both SEFD values 200, a duration of 2 and dnu 10000, sigma is sqrt(40000 / 40000) = 1.
    const double sigma = product > 0 ? std::sqrt(product / (2 * rows_.scanDuration * dnu)) : 0.0;
    // An IF without a positive product keeps its values and draws no deviates.
    if (sigma == 0) continue;
    for (int c = 0; c < C; ++c)
      for (int s = 0; s < S; ++s) {
        AUVXComplex& x = vis(c, n, s);
        const double re = noise_.Next(0, sigma), im = noise_.Next(0, sigma);
        x.re = (float)(x.re + re);
        x.im = (float)(x.im + im);
      }
  }
}
