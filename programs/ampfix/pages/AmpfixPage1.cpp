#include "pages/AmpfixPage1.h"

#include "res/resource.h"

AmpfixPage1::AmpfixPage1() : AmpfixPage(IDD_PAGE1, 1) {}

int AmpfixPage1::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage1::Check(int showMessages) {
  (void)showMessages;
  return 1;
}
