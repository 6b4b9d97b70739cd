#include "pages/AmpfixPage10.h"

#include "res/resource.h"

AmpfixPage10::AmpfixPage10() : AmpfixPage(IDD_PAGE10, 10) {}

int AmpfixPage10::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage10::Check() {
  return 1;
}
