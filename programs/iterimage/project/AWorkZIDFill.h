// ZID-to-ZID transforms of the work files: every value set to a constant, and the products turned into a list
// of Stokes combinations, either converted or set to a constant with the combination's weight.
#pragma once
#include <complex>

#include <foundation/AArray.h>
#include <zid/AStokesMix.h>
#include <zid/AWork2ZID.h>

// Every value of every record becomes the constant; weights and records stay.
class AWorkZIDFill : public AWork2ZID {
public:
  AWorkZIDFill(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* stop, std::complex<float> value);

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;

private:
  std::complex<float> value_;
};

// One output product per combination (its Stokes ID as the code). Convert (mode 1): the combination's value
// and weight; fill (mode 0): the constant with the combination's weight. Refuses to start when a combination
// names a product the input lacks or there are none or more than 8.
class AWorkZIDFill_ST : public AWork2ZID_STChange {
public:
  enum { kFill = 0, kConvert = 1 };
  AWorkZIDFill_ST(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* stop, const AArray<AStokesMix>* mixes,
                  std::complex<float> value, int mode);

protected:
  int Init() override;
  void ChangeHeader(AUVXHeader& header, AUVXFile* in) override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int record) override;

private:
  const AArray<AStokesMix>* mixes_;
  std::complex<float> value_;
  int mode_;
};
