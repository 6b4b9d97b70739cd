#include "pages/AmpfixPage2.h"

#include "res/resource.h"

AmpfixPage2::AmpfixPage2() : AmpfixPage(IDD_PAGE2, 2) {}

int AmpfixPage2::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage2::Check() {
  return 1;
}
