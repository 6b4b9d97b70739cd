#include "pages/AmpfixPage8.h"

#include "res/resource.h"

AmpfixPage8::AmpfixPage8() : AmpfixPage(IDD_PAGE8, 8) {}

int AmpfixPage8::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return 0;
}

int AmpfixPage8::Check(int showMessages) {
  (void)showMessages;
  return 1;
}
