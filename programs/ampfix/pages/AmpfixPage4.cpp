#include "pages/AmpfixPage4.h"

#include "res/resource.h"

AmpfixPage4::AmpfixPage4() : AmpfixPage(IDD_PAGE4, 4) {}

int AmpfixPage4::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage4::Check(int showMessages) {
  (void)showMessages;
  return 1;
}
