#include "pages/AmpfixPage7.h"

#include "res/resource.h"

AmpfixPage7::AmpfixPage7() : AmpfixPage(IDD_PAGE7, 7) {}

int AmpfixPage7::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage7::Check() {
  return 1;
}
