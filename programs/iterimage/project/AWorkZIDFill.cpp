/*
 * Supplies the per-record steps for rewriting a visibility file: one class overwrites the values
 * in place, the other builds each output product from a Stokes combination. In the second, Init
 * vets the combinations, ChangeHeader announces their codes and Working computes the points. The
 * list of combinations is borrowed and must outlive the run, and Working relies on Init having
 * refused a null list.
 */
#include "project/AWorkZIDFill.h"

#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDLayout.h>

AWorkZIDFill::AWorkZIDFill(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* stop, std::complex<float> value)
    : AWork2ZID(in, out, progress, stop), value_(value) {}

int AWorkZIDFill::Working(AUVXGroup&, AUVXVisibility& vis, int) {
  AUVXComplex* v = vis.lpArray();
  for (int k = 0, n = vis.count(); k < n; ++k) {
    v[k].re = value_.real();
    v[k].im = value_.imag();
  }
  return 1;
}

AWorkZIDFill_ST::AWorkZIDFill_ST(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* stop,
                                 const AArray<AStokesMix>* mixes, std::complex<float> value, int mode)
    : AWork2ZID_STChange(in, out, progress, stop), mixes_(mixes), value_(value), mode_(mode) {}

int AWorkZIDFill_ST::Init() {
  const int n = mixes_ ? mixes_->count() : 0;
  if (n < 1 || n > zid::kMaxStokes) return 0;
  const int products = m_pIn->stokes();
  for (int k = 0; k < n; ++k) {
    const AStokesMix& m = (*mixes_)(k);
    const bool single = m.code == 0;
    const int a = m.A.pos, b = m.B.pos;
    // With 4 products, a single mix may name position 0 to 3 in A, or leave A negative and name it
    // in B; a formed mix needs both in range.
    if (single ? (a >= products || (a < 0 && (b < 0 || b >= products)))
               : (a < 0 || a >= products || b < 0 || b >= products))
      return 0;
  }
  return 1;
}

void AWorkZIDFill_ST::ChangeHeader(AUVXHeader& header, AUVXFile*) {
  const int n = mixes_ ? mixes_->count() : 0;
  header.stokes.nStokes = (int16_t)(n < zid::kMaxStokes ? n : zid::kMaxStokes);
  for (int k = 0; k < header.stokes.nStokes; ++k) header.stokes.codes[k] = (int16_t)(*mixes_)(k).GetStokesID();
}

int AWorkZIDFill_ST::Working(AUVXGroup&, AUVXVisibility& vis, AUVXVisibility& out, int) {
  const int n = mixes_->count(), points = vis.freqs();
  for (int p = 0; p < points; ++p) {
    const AUVXComplex* in = vis(p);
    AUVXComplex* o = out(p);
    for (int k = 0; k < n; ++k) {
      const AUVXComplex v = (*mixes_)(k).GetVisible(in, 0);
      // GetVisible runs in both modes because a fill still needs the combination's weight.
      o[k] = mode_ == kConvert ? v : AUVXComplex(value_.real(), value_.imag(), v.weight);
    }
  }
  return 1;
}
