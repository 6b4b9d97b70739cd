#include "pages/AmpfixPage3.h"

#include "res/resource.h"

AmpfixPage3::AmpfixPage3() : AmpfixPage(IDD_PAGE3, 3) {}

int AmpfixPage3::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage3::Check() {
  return 1;
}
