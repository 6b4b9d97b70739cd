/*
 * Owns the two gain arrays of an item: a repeated allocation frees the old pair first, and sizes
 * below one leave both pointers null.
 */
#include "tasks/AmpfixPage11GainItem.h"

AmpfixPage11GainItem::~AmpfixPage11GainItem() {
  delete[] gains1;
  delete[] gains2;
}

void AmpfixPage11GainItem::AllocateGains(int channels, int IFs, int products) {
  delete[] gains1;
  delete[] gains2;
  gains1 = gains2 = nullptr;
  points = channels > 0 && IFs > 0 ? channels * IFs : 0;
  if (points < 1 || products < 1) return;
  gains1 = new std::complex<float>[(size_t)points]();
  if (products >= 2) gains2 = new std::complex<float>[(size_t)points]();
}
