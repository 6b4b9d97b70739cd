#include "pages/AmpfixPage14.h"

#include "res/resource.h"

AmpfixPage14::AmpfixPage14() : AmpfixPage(IDD_PAGE14, 14) {}

int AmpfixPage14::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage14::Check() {
  return 1;
}
