#include "pages/AmpfixPage11.h"

#include "res/resource.h"

AmpfixPage11::AmpfixPage11() : AmpfixPage(IDD_PAGE11, 11) {}

int AmpfixPage11::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage11::Check() {
  return 1;
}
