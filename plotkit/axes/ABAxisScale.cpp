// Scale arithmetic of the axes: tick steps, digit counts and powers of ten of linear scales, time scales and
// logarithmic decades.
#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>

#include "axes/ABAxis.h"

namespace {

// Limits that keep the loops finite for ranges at the edge of double precision.
constexpr int kMaxRounds = 64;
// Caps the tick searches, so a step tiny against the range cannot make them run on almost without
// end.
constexpr int kMaxTicks = 10000;

// Slack for comparing computed ticks with the ends of a range.
double slackOf(double step) { return std::fabs(step) * 1e-9; }

// e with 10^(e-1) <= a < 10^e, for a > 0.
int decimalPlace(double a) {
  // log10 may round across a whole number near a power of ten, so the estimate is checked with pow
  // and moved by one. 1234 gives 4, 0.002 gives -2.
  int e = (int)std::floor(std::log10(a)) + 1;
  if (std::pow(10.0, e - 1) > a)
    --e;
  else if (std::pow(10.0, e) <= a)
    ++e;
  return e;
}

double pow10(int e) { return std::pow(10.0, e); }

// The multiples of step inside [min, max]: the first of them and the number of intervals between the first and the
// last.
void placeTicks(double min, double max, double step, double& first, int& n) {
  const double eps = slackOf(step);
  if (!(step > 0) || !std::isfinite(step)) {
    first = min;
    n = 0;
    return;
  }
  // Counting outwards from 0 keeps 0 an exact tick; down includes it. For -3 to 7 by 2, down is 2
  // (0, -2) and up is 3, so first is -2 and n is 4.
  if (min <= 0 && 0 <= max) {
    int down = 0;  // ticks at or below 0
    while (down < kMaxTicks && -(double)down * step >= min - eps) ++down;
    int up = 0;  // ticks above 0
    while (up < kMaxTicks && (double)(up + 1) * step <= max + eps) ++up;
    first = down > 1 ? -(double)(down - 1) * step : 0.0;
    n = down - 1 + up;
    return;
  }
  // Finds the highest multiple not above max, then counts down to min. For 12 to 29 by 5, j is
  // floor(28 / 5) = 5 and three ticks fit (25, 20, 15), so first is 15 and n is 2.
  double k = std::trunc((max - min) / step);
  double slack = std::max(0.0, (max - min - k * step) * 0.5);
  double j = std::floor((max - slack) / step);
  for (int i = 0; i < kMaxTicks && (j + 1) * step <= max + eps; ++i) j += 1;
  if (j * step > max + eps) j -= 1;
  int c = 0;
  while (c < kMaxTicks && (j - c) * step >= min - eps) ++c;
  // No multiple fits: first is then the one below min, so an n of 0 does not prove that first lies
  // in the range.
  if (c < 1) {
    first = j * step;
    n = 0;
    return;
  }
  first = (j - c + 1) * step;
  n = c - 1;
}

// The step for r units of u per interval: mantissas 1 to 5 up to r = 5 (rounded up from .4), 5 or 10 above.
double stepFor(double r, double u, int* evenFive) {
  // With r 7.2, c is trunc(2.04) = 2 and the step is 10 units; with r 6 it is 5 units. evenFive
  // reports a step of whole tens, whose labels need one decimal fewer.
  if (r > 5) {
    int c = (int)std::trunc(r / 5 + 0.6);
    if (evenFive) *evenFive = (5 * c) % 2 == 0;
    return 5.0 * c * u;
  }
  if (evenFive) *evenFive = 0;
  return std::trunc(r + 0.6) * u;
}

}  // namespace

int ABAxis::checkMinMax(double& min, double& max) {
  if (max != min) return 0;
  if (min == 0) {
    min = -1;
    max = 1;
  } else {
    double d = std::fabs(min) / 10;
    min -= d;
    max += d;
  }
  return 1;
}

// The power q that leaves p digits before the point of x / 10^q. With p 1 and m 2, 1234 gives 3
// (1.23), while 9996 rounds up to 1000 in three digits and gives 4.
int ABAxis::getPower(double x, int p, int m) {
  if (x == 0 || !std::isfinite(x)) return 0;
  double a = std::fabs(x);
  int digits = std::max(1, p + m);
  int e = decimalPlace(a);
  // A carry of the rounding past the first digit moves the point (9.996 to three digits is 10.0).
  int shift = digits - e;
  if (shift > -300 && shift < 300) {
    double scaled = std::round(a * pow10(shift));
    if (scaled >= pow10(digits)) ++e;
  }
  return e - p;
}

int ABAxis::getMaxPower(double a, double b, int p, int m) {
  int pa = getPower(a, p, m), pb = getPower(b, p, m);
  // A zero end has no magnitude, so its power 0 must not win the maximum: for 0 to 0.002 with p 1
  // the answer is -3.
  if (a == 0) return b == 0 ? pa : pb;
  if (b == 0) return pa;
  return std::max(pa, pb);
}

// Absorbs a small power by moving digits between p and m, their sum unchanged. With p 1 and m 2,
// 50 has power 1 and ends as p 2, m 1, power 0.
int ABAxis::getCorrectMaxPower(double a, double b, int& p, int& m) {
  int q = getMaxPower(a, b, p, m);
  if (q > 0 && q <= m) {
    p += q;
    m -= q;
    return 0;
  }
  if (q < 0 && -q <= p) {
    p += q;
    m -= q;
    return 0;
  }
  return q;
}

int ABAxis::getCorrect3MaxPower(double a, double b, int& p, int& m) {
  int q = getCorrectMaxPower(a, b, p, m);
  int q3 = 3 * (int)std::floor(q / 3.0);
  int r = q - q3;
  if (r != 0) {
    p += r;
    m -= r;
  }
  if (p < 0) {
    m += -p;
    p = 0;
  } else if (m < 0) {
    p += -m;
    m = 0;
  }
  return q3;
}

double ABAxis::getAxisPar(double& min, double& max, int& n, int& p, int& m, double& first, double& step, int& power,
                          int byThree) {
  if (n < 1) n = 1;
  if (!std::isfinite(min) || !std::isfinite(max)) {
    min = -1;
    max = 1;
  }
  int m0 = m;
  checkMinMax(min, max);
  double u = 1;
  for (int round = 0; round < kMaxRounds; ++round) {
    power = getMaxPower(min, max, p, m);
    u = pow10(power);
    // At least one unit of u must fit in an interval, else one more leading digit makes u ten
    // times finer. For 0 to 10 in 5 intervals with p 1 and m 2, u goes from 10 to 1.
    if (std::trunc((max - min) / u / n) != 0) break;
    p += 1;
    if (m > 0) m -= 1;
  }
  p += m - m0;
  double r = (max - min) / u / n;
  int evenFive = 0;
  step = stepFor(r, u, &evenFive);
  // For 0 to 0.37 in 5 intervals (p 1, m 2) the step is 0.1, and this leaves one decimal for the
  // labels, not two.
  if (evenFive) m += 1;
  if (!(step > 0) || !std::isfinite(step)) step = (max - min) / n;
  power = byThree ? getCorrect3MaxPower(min, max, p, m0) : getCorrectMaxPower(min, max, p, m0);
  // m0 was adjusted by the power call above, so this has to follow it; m holds the decimals the
  // step does not need.
  m = std::max(0, m0 - m);
  placeTicks(min, max, step, first, n);
  return pow10(power);
}

double ABAxis::getAxisPar_Power(double& min, double& max, int& n, int& p, int& m, double& first, double& step,
                                int power) {
  if (n < 1) n = 1;
  if (!std::isfinite(min) || !std::isfinite(max)) {
    min = -1;
    max = 1;
  }
  checkMinMax(min, max);
  double u = 1;
  for (int round = 0; round < kMaxRounds; ++round) {
    // The power is fixed by the caller, so only the decimals can grow. For 0 to 3 in 5 intervals
    // at power 0 and m 0, u becomes 0.1 and the step 0.5; n comes back as 6 and m as 1.
    u = pow10(power - m);
    if (std::trunc((max - min) / u / n) != 0) break;
    if (p > 0) p -= 1;
    m += 1;
  }
  double r = (max - min) / u / n;
  step = r > 5 ? 5.0 * std::trunc(r / 5 + 0.6) * u : std::trunc(r + 0.6) * u;
  if (!(step > 0) || !std::isfinite(step)) step = (max - min) / n;
  placeTicks(min, max, step, first, n);
  return pow10(power);
}

// ---- time scales

namespace {

struct TimeParts {
  int h, mi, d, hd;
  double s;
  // The parts truncate towards zero, so a negative t has no positive part. 90061.5 splits into h
  // 25, mi 1, s 1.5, d 1 and hd 1.
  explicit TimeParts(double t) {
    h = (int)std::trunc(t / 3600);
    mi = (int)std::trunc((t - 3600.0 * h) / 60);
    s = t - 3600.0 * h - 60.0 * mi;
    d = h / 24;
    hd = h % 24;
  }
};

CString secondsText(double s) { return (s >= 10 ? ":" : ":0") + toStr(s, "%.9g"); }

}  // namespace

CString ABAxis::putInName(const CString& name, const CString& text) {
  CString out;
  bool done = false;
  for (int i = 0; i < name.GetLength(); ++i) {
    char c = name[i];
    if (c == '%' && i + 1 < name.GetLength()) {
      if (name[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (name[i + 1] == 's' && !done) {
        out += text;
        done = true;
        ++i;
        continue;
      }
    }
    out += c;
  }
  if (out.GetLength() <= 79) return out;
  // out[cut] is the first byte dropped; while it is a UTF-8 continuation byte, cut moves back to
  // the start of that character.
  int cut = 79;
  while (cut > 0 && ((unsigned char)out[cut] & 0xC0) == 0x80) --cut;  // not inside a character
  return out.Left(cut);
}

int ABAxis::getAxisTimePar(TMnMx range, int n, AArray<double>& ticks, AObjArray<CString>& labels, CString* name) {
  ticks.Free();
  labels.Free();
  if (n < 1) n = 1;
  const double min = range.min, max = range.max;
  // Hours are counted in an int: about 30000 years either way.
  if (!(max > min) || !(std::fabs(min) < 1e12) || !(std::fabs(max) < 1e12)) return 0;
  const TimeParts a(min), b(max);
  const bool days = a.d != b.d || a.d > 0;

  int level;
  double step;
  // The coarsest unit with at least one whole unit per interval wins. For 0 to 1800 s in 5
  // intervals, hours give 0.2 and minutes 6, so the level is 1 and the step 300 s.
  double r = (double)(b.h - a.h + 1) / n;
  if (r >= 1) {
    level = 0;
    step = std::trunc(r + 0.5) * 3600;
  } else {
    r = (double)((60 * b.h + b.mi) - (60 * a.h + a.mi)) / n;
    if (r >= 1) {
      level = 1;
      step = (r <= 5 ? std::trunc(r + 0.5) : 5 * std::trunc(r / 5 + 0.5)) * 60;
    } else {
      r = (max - min) / n;
      level = 2;
      if (r > 5) {
        step = 5 * std::trunc(r / 5 + 0.5);
      } else if (std::trunc(r + 0.5) >= 1) {
        step = std::trunc(r + 0.5);
      } else {
        level = 3;
        double k = 1;
        for (int i = 0; i < kMaxRounds && r < 1; ++i) {
          r *= 10;
          k *= 10;
        }
        step = (r <= 5 ? std::trunc(r + 0.5) : 5 * std::trunc(r / 5 + 0.5)) / k;
      }
    }
  }
  if (!(step > 0)) return 0;

  const double eps = slackOf(step);
  // Ticks are multiples of the step, not running sums, so rounding errors do not build up. With a
  // positive min the first multiple may lie below it and is skipped.
  double k0 = std::trunc(min / step);
  for (int i = 0; i < kMaxTicks; ++i) {
    double v = (k0 + i) * step;
    if (v > max + eps) break;
    if (v >= min - eps) ticks.Add(v);
  }

  for (int i = 0; i < ticks.count(); ++i) {
    // After a full first label, only what changed is written. 23:30 to 24:15 in 3 intervals gives
    // "0/23:30", "45", "1/0:00", "15".
    const TimeParts t(ticks(i));
    const bool firstTick = i == 0;
    const TimeParts prev(firstTick ? 0.0 : ticks(i - 1));
    CString label;
    if (days && (firstTick || t.d != prev.d)) label = toStr(t.d, "%d") + "/";
    const CString hourText = toStr(!days || t.h < 24 ? t.h : t.hd, "%d");
    if (firstTick || t.h != prev.h) {
      label += hourText;
      if (level >= 1) label += ":" + toStr(t.mi, "%.2d");
      if (level >= 2) label += secondsText(t.s);
    } else if (t.mi != prev.mi) {
      if (level <= 1) {
        label = toStr(t.mi, "%d");
      } else {
        label += toStr(days ? t.hd : t.h, "%d") + ":" + toStr(t.mi, "%.2d") + secondsText(t.s);
      }
    } else if (t.s != prev.s) {
      if (level < 3) {
        label = valToStr(t.s);
      } else {
        CString text = toStr(t.s, "%.9g");
        int dot = text.Find('.');
        // Within one second only the fraction is shown, and a new whole second gets ".0": after
        // 1.8, the ticks 2 and 2.2 read "2.0" and ".2".
        if (std::trunc(t.s) == std::trunc(prev.s)) {
          if (dot >= 0) text = text.Mid(dot);
        } else if (dot <= 0) {
          text += ".0";
        }
        label = text;
      }
    }
    labels.Add(label);
  }

  if (name && name->Find("%s") >= 0) {
    CString unit;
    unit.LoadString(IDS_AXIS_TIME_UNIT_FIRST + level);
    *name = putInName(*name, unit);
  }
  return ticks.count();
}

// ---- logarithmic ticks

int GetLogArray(AArray<ALogItem>& ticks, TMnMx& range, ALogItem* below, ALogItem* above) {
  ticks.Free();
  if (below) *below = ALogItem();
  if (above) *above = ALogItem();
  const double min = range.min, max = range.max;
  if (!(min > 0) || !(max >= min) || !std::isfinite(max)) return 1;
  double l1 = std::log10(min), l2 = std::log10(max);
  int d1 = (int)std::floor(l1);
  // A min that is itself a power of ten needs the decade before it to supply below: for 100 that
  // item is 90. d2 is widened in the same way for above.
  if (d1 == l1) d1 -= 1;
  int d2 = (int)std::ceil(l2);
  if (d2 == l2) d2 += 1;
  const double lo = min * (1 - 1e-12), hi = max * (1 + 1e-12);
  ALogItem pending;
  bool done = false;
  for (int d = d1; d < d2 && !done; ++d) {
    double a = std::pow(10.0, d);
    for (int k = 0; k <= 8; ++k) {
      ALogItem item(a + k * (10 * a - a) / 9, d, k);
      if (item.value < lo) {
        pending = item;
        continue;
      }
      if (below && below->isEmpty()) *below = pending;
      if (item.value > hi) {
        if (above && above->isEmpty()) *above = item;
        done = true;
        break;
      }
      ticks.Add(item);
    }
  }
  // Reached when max lies past the last item of its decade: for 95 the loop ends at 90, so above
  // becomes 100.
  if (above && above->isEmpty()) *above = ALogItem(std::pow(10.0, d2), d2, 0);
  if (ticks.count() == 0) return 1;
  const ALogItem& f = ticks(0);
  const ALogItem& l = ticks(ticks.count() - 1);
  return f.decade == l.decade && ticks.count() < 4 ? 1 : 0;
}
