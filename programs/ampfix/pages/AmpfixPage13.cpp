#include "pages/AmpfixPage13.h"

#include "res/resource.h"

AmpfixPage13::AmpfixPage13() : AmpfixPage(IDD_PAGE13, 13) {}

int AmpfixPage13::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage13::Check() {
  return 1;
}
