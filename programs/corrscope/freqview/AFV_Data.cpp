/*
 * Sums the records of one pass over a file into a spectrum per interval, baseline and product,
 * turns the sums into means and formats them as text. Read fills open_ while an interval runs, and
 * MoveOpen hands its spectra to results when the next begins or the pass ends. Only after a
 * finished pass do the results get their axis and bounds. Both belong to the reader, so it must
 * outlive the results, and a new Read frees all of them.
 */
#include "freqview/AFV_Data.h"

#include <cmath>
#include <cstdio>

#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXVisibility.h>

#include "workspace/AViewIntervalRead.h"

AFV_Data::AFV_Data(int count, const AStokesMix& product, int type, int phase, const ABaseLineItem& base,
                   double from, double to)
    : n(count), values(count), stokes(product), visType(type), phaseRange((uint8_t)(phase ? 1 : 0)),
      baseline(base), start(from), end(to) {
  for (int i = 0; i < n; ++i) values(i) = std::complex<float>();
}

// The phase is converted from radians to degrees, so (0, 1) gives 90 and the range is -180 to 180.
// Kind 2 has no value of its own and falls to the imaginary part.
float FVValue(const std::complex<float>& v, int kind) {
  switch (kind) {
    case 0: return std::sqrt(v.real() * v.real() + v.imag() * v.imag());
    case 1: return std::atan2(v.imag(), v.real()) * 57.29577951308232f;
    case 3: return v.real();
    default: return v.imag();
  }
}

CString FVTitle(const AFV_Data& d, int kind) {
  static const char* const kLabels[] = {"Amplitude, ", "Phase, ", "", "Re. part, ", "Im. part, "};
  const char* label = kind >= 0 && kind <= 4 ? kLabels[kind] : "";
  return CString(label) + d.baseline.asString() + ", " + d.stokes.asString() + ", " + timeToStr(d.start, -1) +
         " - " + timeToStr(d.end, -1) + "  ";
}

CString FVTextBlock(const AFV_Data& d, int kind) {
  CString s = "# " + FVTitle(d, kind) + "\n";
  const int points = d.axis ? std::min(d.axis->count(), d.n) : 0;
  for (int i = 0; i < points; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.7e\t%.7e\n", (*d.axis)(i), (double)FVValue(d.values(i), kind));
    s += line;
  }
  return s;
}

int WriteTextFile(const CString& path, const CString& text) {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  int ok = text.IsEmpty() || f.Write((const char*)text, text.GetLength());
  // Close runs even after a failed write and its own failure counts too, so an incomplete scratch
  // file never replaces the file at path.
  ok = f.Close() && ok;
  if (ok) ok = plat::renameFile(scratch, path) == 0;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

CString AFV_Reader::Check() const {
  if (firstIF < 1 || firstIF > lastIF || lastIF > IFs) return "Invalid IF parameter";
  if (firstChannel < 1 || firstChannel > lastChannel || lastChannel > channels) return "Invalid channel parameter";
  if (file) {
    // Without a setup of FQ id 1 there is no frequency axis to draw against.
    AUVXFqTbl fq;
    fq.Init(*file, source);
    if (fq.GetFreqSelNum(1) < 0) return "Invalid channel parameter";
  }
  return CString();
}

void AFV_Reader::MoveOpen() {
  for (int i = 0; i < open_.count(); ++i) {
    AFV_Data* d = open_(i);
    if (d->records > 0) results.Add(d);
    else delete d;
  }
  // Each pointer now belongs to results or is deleted, so auto-delete is off while the list is
  // emptied; otherwise Free would delete the spectra just handed over.
  open_.SetItemAutoDelete(0);
  open_.Free();
  open_.SetItemAutoDelete(1);
}

int AFV_Reader::Read(const std::atomic<int32_t>* breakFlag, const std::function<void(int)>& progress) {
  results.Free();
  open_.Free();
  axis.Free();
  bounds.Free();
  if (!file || !Check().IsEmpty()) return -1;

  ABaseLine chosen;
  for (int i = 0; i < baselines.count(); ++i)
    if (baselines(i).flag == 0) chosen.checkBase(baselines(i));
  const int nIF = lastIF - firstIF + 1, nCh = lastChannel - firstChannel + 1, n = nIF * nCh;

  AUVXVisibility vis(*file);
  const int fileIFs = vis.IFs() >= 1 ? vis.IFs() : 1;
  // Check compares with the numbers the caller filled in; this compares with the file itself,
  // because the loops below index vis directly.
  if (lastIF > fileIFs || lastChannel > vis.channels()) return -1;
  for (int p = 0; p < products.count(); ++p) {
    const AStokesItem& it = products(p).A;
    if (it.pos < 0 || it.pos >= vis.stokes()) return -1;
  }

  const AViewIntervalRead pass{source, &chosen, start, stop, step, breakFlag, progress, onRecord};
  const int code = pass.Read(*file, vis, [&](const AUVXGroup& g, double curStart, double curEnd, bool fresh) {
    if (fresh) {
      MoveOpen();
      for (int b = 0; b < chosen.count(); ++b)
        for (int p = 0; p < products.count(); ++p)
          open_.Add(new AFV_Data(n, products(p), visType, phaseRange, chosen(b), curStart, curEnd));
    }
    // Spectra lie baseline by baseline, so the search for the next product starts at the last hit.
    // With two baselines and two products, the second baseline's first product is found at index
    // 2, and its second at 3 after two looks instead of four.
    int from = 0;
    for (int p = 0; p < products.count(); ++p) {
      const AStokesItem& it = products(p).A;
      AFV_Data* d = nullptr;
      for (int k = 0; k < open_.count() && !d; ++k) {
        AFV_Data* c = open_((from + k) % open_.count());
        if (c->baseline.ant1 == g.ant1 && c->baseline.ant2 == g.ant2 && c->stokes.A.code == it.code) {
          d = c;
          from = (from + k) % open_.count();
        }
      }
      if (!d) continue;
      int k = 0;
      for (int l = firstIF - 1; l < lastIF; ++l)
        for (int c = firstChannel - 1; c < lastChannel; ++c, ++k) {
          const AUVXComplex& v = vis(c, l, it.pos);
          d->values(k) += std::complex<float>(v.re, v.im);
        }
      ++d->records;
    }
  });
  if (code != 0) return code;
  // No new interval follows the last one, so its spectra are moved here.
  MoveOpen();

  AUVXFqTbl fq;
  fq.Init(*file, source);
  const int row = fq.GetFreqSelNum(1);
  refFreq = fq.GetFreq(0, 0, row);
  for (int l = firstIF; l <= lastIF; ++l) {
    // Two IFs of four channels give the bounds 0, 4, 4, 8, in the same IF by IF order as the
    // values.
    bounds.Add(axis.count());
    bounds.Add(axis.count() + nCh);
    for (int c = firstChannel; c <= lastChannel; ++c) axis.Add(fq.GetFreq(c - 1, l - 1, row) - refFreq);
  }
  for (int r = 0; r < results.count(); ++r) {
    AFV_Data* d = results(r);
    d->axis = &axis;
    d->bounds = &bounds;
    d->boundCount = bounds.count();
    if (d->records > 1) {
      for (int k = 0; k < d->n; ++k) d->values(k) /= (float)d->records;
      d->records = 1;
    }
  }
  return 0;
}
