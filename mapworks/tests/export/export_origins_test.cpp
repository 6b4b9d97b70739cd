// Exports of files the importer made and of the sample, which keeps the suite's short source and antenna
// tables: both go out with the AIPS tables that every reader looks up by name.
#include <gtest/gtest.h>

#include <string>

#include "export_origins.h"

namespace export_export_origins_test {

TEST(ExportOrigins, ImportedUvFitsFiles) {
  for (const char* fixture : {"uvfits_aips.fits", "uvimport_two.fits"}) {
    SCOPED_TRACE(fixture);
    TempDir dir;
    const std::string zid = dir.path("in.zid");
    importtest::Import imp(importtest::Fixture(fixture), zid);
    ASSERT_EQ(imp.opened, 1);
    ASSERT_EQ(imp.Run(), 1) << (imp.asked.empty() ? "" : imp.asked[0]);
    exportorigins::CheckExports(zid, dir.dir(), std::string("imported ") + fixture);
  }
}

TEST(ExportOrigins, TheSample) {
  TempDir dir;
  exportorigins::CheckExports(SUITE_TESTDATA "/sample/sample.zid", dir.dir(), "sample");
}

}  // namespace export_export_origins_test
