// The corrected file of a self-calibration project, made by the initial gain step from a copy of its input
// (the sample with gains put in, which keeps the suite's short source and antenna tables), exported as
// UV-FITS and FITS-IDI and read by every reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <plattest/GuiTest.h>

#include "export_origins.h"
#include "iterimage_test_util.h"
#include "steps/selfcal_fixture.h"

namespace steps_corrected_export_test {

using namespace itertest;

class CorrectedExport : public plat::test::GuiTest {};

TEST_F(CorrectedExport, GoesOutToEveryReader) {
  Fixture f("phase");
  ASSERT_TRUE(f.ok);
  TempDir work, out;
  HeadlessRun run;
  ASSERT_EQ(NewProject(run, f, work.dir(), "run1"), 1);
  ASSERT_EQ(SetSelfCal(run.parPath, 0, 1), 1);
  ASSERT_EQ(run.RunProcess(0), 1);
  ASSERT_EQ(run.RunProcess(1), 1);
  const std::string corrected = run.project.CorrectedZIDName().str();
  ASSERT_TRUE(std::filesystem::exists(corrected));
  EXPECT_NE(bytesOf(corrected), bytesOf(run.project.InitialZIDName().str())) << "the gain step changed the values";
  exportorigins::CheckExports(corrected, out.dir(), "iterimage _C.zid");
}

}  // namespace steps_corrected_export_test
