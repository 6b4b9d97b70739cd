/*
 * Copies a visibility file while applying amplitude and phase errors set per telescope. Run checks
 * the choice of errors, lets Prepare reset the state, then has the record pass call Apply for the
 * records and reports those left unchanged. The random phase in w_ carries over from record to
 * record, so the result depends on their order.
 */
#include "fill/AMErrorsRun.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXVisibility.h>

#include "uv/AMWorkLink.h"

int AMErrorsRun::Run(const CString& input, const CString& output, const AMWorkLink& link) {
  if (!rows_.usePhaseErrors && !rows_.useAmpErrors) {
    link.Message("Not selected Errors type. Please select Errors type.");
    return 0;
  }
  {
    AUVXFile f;
    if (!AMOpenFillInput(f, input, output, link) || !Prepare(f, link)) return 0;
  }
  int ok = AMRunRecordPass<AMP3CopyZID>(input, output, link, [this](const AUVXGroup& g, AUVXVisibility& v) { Apply(g, v); });
  if (unknownTelescopes > 0)
    link.Message(CString("index telescope not found: ") + std::to_string(unknownTelescopes).c_str() +
                 " records left unchanged");
  if (beforeStart > 0)
    link.Message(CString("Records before the interval start left unchanged: ") + std::to_string(beforeStart).c_str());
  return ok;
}

int AMErrorsRun::Prepare(AUVXFile& f, const AMWorkLink& link) {
  AUVXHeader h(f);
  T_ = h.minTimeStep;
  if (!(T_ > 0)) {
    link.Message("Integration time of the file must be positive.");
    return 0;
  }
  fq_.Init(f);
  const size_t n = (size_t)rows_.count();
  w_.assign(n, 0.0);
  lastDraw_.assign(n, -1.0);
  drawn_.assign(n, 0);
  gain_.assign(n, 1.0);
  for (size_t r = 0; r < n; ++r)
    if (rows_.useAmpErrors) gain_[r] = std::pow(10.0, rows_((int)r).ampErr / 20.0);
  latest_ = -1.0;
  walk_ = ANormalRand(1);
  unknownTelescopes = beforeStart = 0;
  return 1;
}

void AMErrorsRun::advance(int r, double t) {
  // One step per telescope and time, so all baselines of that moment share its value.
  if (drawn_[(size_t)r]) return;
  double& L = lastDraw_[(size_t)r];
  if (L >= 0) {
    // Draws for skipped steps are discarded. With T_ = 10, L = 100 and t = 130, k is 2 and the
    // third draw is used; 0.0001 absorbs rounding just below a whole number.
    const double k = std::trunc((t - L) / T_ + 0.0001) - 1;
    for (double i = 0; i < k; ++i) walk_.Next(0, 1);
  }
  L = t;
  w_[(size_t)r] += walk_.Next(0, 1) * rows_(r).phaseErr * (M_PI / 180) * T_;
  drawn_[(size_t)r] = 1;
}

double AMErrorsRun::phase(int r, double df, double dt) const {
  const AMTlscErrItem& e = rows_(r);
  // The bracket counts turns, phase0 is in degrees and w_ in radians. advance must have run for
  // this time.
  return 2 * M_PI * (e.delay * df + e.rate * dt + e.rateAcc * dt * dt + e.delayAcc * df * df) + e.phase0 * (M_PI / 180) +
         w_[(size_t)r];
}

void AMErrorsRun::Apply(const AUVXGroup& g, AUVXVisibility& vis) {
  const int r1 = AMRowOf(rows_, g.ant1), r2 = AMRowOf(rows_, g.ant2);
  const int j = fq_.GetFreqSelNum(g.fqSel);
  if (r1 < 0 || r2 < 0 || j < 0) {
    ++unknownTelescopes;
    return;
  }
  const double t = g.time;
  // Only a later time opens a new step; equal or earlier times reuse the current values.
  if (t > latest_) {
    latest_ = t;
    std::fill(drawn_.begin(), drawn_.end(), 0);
  }
  advance(r1, t);
  advance(r2, t);
  // Start of the repeating interval: TS = 100, TD = 60 and t = 250 give t0 = 220 and dt = 30.
  const double t0 = ti_.TD > 0 ? ti_.TS + std::trunc((t - ti_.TS) / ti_.TD) * ti_.TD : ti_.TS;
  const double dt = t - t0;
  if (dt < 0) {
    ++beforeStart;
    return;
  }
  // Past TE the phase errors stop, but the gain still applies.
  const bool phased = rows_.usePhaseErrors && t <= ti_.TE;
  const double gain = gain_[(size_t)r1] * gain_[(size_t)r2];
  const int IFs = vis.IFs() >= 1 ? vis.IFs() : 1, C = vis.channels(), S = vis.stokes();
  for (int n = 0; n < IFs; ++n) {
    // With several channels each IF refers to its own first channel, with a single one to the
    // first IF.
    const double fref = fq_.GetFreq(0, C > 1 ? n : 0, j);
    for (int c = 0; c < C; ++c) {
      const double df = fq_.GetFreq(c, n, j) - fref;
      // Errors equal at both telescopes cancel out.
      const double phi = phased ? phase(r1, df, dt) - phase(r2, df, dt) : 0.0;
      for (int s = 0; s < S; ++s) {
        AUVXComplex& x = vis(c, n, s);
        const double A = std::hypot((double)x.re, (double)x.im) * gain, p = std::atan2((double)x.im, (double)x.re) + phi;
        x.re = (float)(A * std::cos(p));
        x.im = (float)(A * std::sin(p));
      }
    }
  }
}
