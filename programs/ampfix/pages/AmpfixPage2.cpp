/*
 * Offers the table calibration when the input holds both a GC and a TY table, fetching them only
 * to see that they exist.
 */
#include "pages/AmpfixPage2.h"

#include <memory>

#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "res/resource.h"

AmpfixPage2::AmpfixPage2() : AmpfixPage(IDD_PAGE2, 2) {}

int AmpfixPage2::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  if (!file) return 0;
  const std::unique_ptr<AUVXTable> gc(file->GetTable("GC")), ty(file->GetTable("TY"));
  return gc && ty ? 1 : 0;
}

int AmpfixPage2::Check() { return 1; }
