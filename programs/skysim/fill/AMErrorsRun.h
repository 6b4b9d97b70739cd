// Telescope errors put into the visibility phases (and, when chosen, amplitude gains) of a ZID file.
#pragma once
#include <vector>

#include <numerics/ANormalRand.h>
#include <platcore/CString.h>
#include <zid/AUVXFqTbl.h>

#include "fill/AMRecordPass.h"
#include "model/AMTlscErrors.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;
struct AMWorkLink;

// The chosen intervals: start TS, end TE, length TD (0: one interval from TS on), seconds.
struct AMErrInterval {
  double TS = 0;
  double TE = 0;
  double TD = 0;
};

class AMErrorsRun {
public:
  AMErrorsRun(const AMTlscErrors& rows, const AMErrInterval& interval) : rows_(rows), ti_(interval) {}

  // The whole run from input to output (in place when they are one file). 1 when done, 0 when refused
  // (with a message), stopped or failed. Records left unchanged are reported once at the end.
  int Run(const CString& input, const CString& output, const AMWorkLink& link);

  // Integration time, frequency table and a fresh walk from the input; 0 when refused (with a message).
  int Prepare(AUVXFile& input, const AMWorkLink& link);
  // One record, after Prepare.
  void Apply(const AUVXGroup& g, AUVXVisibility& vis);

  int unknownTelescopes = 0;  // records with an antenna without a row or an unknown setup
  int beforeStart = 0;        // records before their interval start

private:
  void advance(int row, double t);
  double phase(int row, double df, double dt) const;

  const AMTlscErrors& rows_;
  AMErrInterval ti_;
  AUVXFqTbl fq_;
  double T_ = 0;
  ANormalRand walk_{1};
  std::vector<double> w_, lastDraw_;
  std::vector<char> drawn_;
  std::vector<double> gain_;
  double latest_ = -1.0;
};

// The row of the antenna number (last match wins), -1 without one.
template <class Rows>
int AMRowOf(const Rows& rows, int antenna) {
  int r = -1;
  for (int i = 0; i < rows.count(); ++i)
    if ((signed char)rows(i).number == (signed char)antenna) r = i;
  return r;
}
