#include "pages/AmpfixPage9.h"

#include "res/resource.h"

AmpfixPage9::AmpfixPage9() : AmpfixPage(IDD_PAGE9, 9) {}

int AmpfixPage9::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage9::Check() {
  return 1;
}
