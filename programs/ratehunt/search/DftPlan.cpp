/*
 * Keeps length_ nonzero only while dft_ holds a plan that initialised successfully.
 */
#include "DftPlan.h"

bool DftPlan::Init(int length) {
  Free();
  if (length < 1 || !dft_.Init(length, plat::sig::kNoScale, plat::sig::kHintFast)) return false;
  length_ = length;
  return true;
}

void DftPlan::Free() {
  dft_.Free();
  length_ = 0;
}
