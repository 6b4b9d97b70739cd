/*
 * Keeps the file and sources it is given; Setup returns 0 and Check 1 whatever the input.
 */
#include "pages/AmpfixPage12.h"

#include "res/resource.h"

AmpfixPage12::AmpfixPage12() : AmpfixPage(IDD_PAGE12, 12) {}

int AmpfixPage12::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage12::Check() {
  return 1;
}
