#include "pages/AmpfixPage6.h"

#include "res/resource.h"

AmpfixPage6::AmpfixPage6() : AmpfixPage(IDD_PAGE6, 6) {}

int AmpfixPage6::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage6::Check() {
  return 1;
}
