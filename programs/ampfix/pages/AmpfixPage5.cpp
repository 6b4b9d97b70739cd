#include "pages/AmpfixPage5.h"

#include "res/resource.h"

AmpfixPage5::AmpfixPage5() : AmpfixPage(IDD_PAGE5, 5) {}

int AmpfixPage5::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage5::Check() {
  return 1;
}
