// The run without the dialog: a map of the map making that is not there to be read back ends the run with
// its path, before the CLEAN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platcore/files.h>

#include "EntromapRun.h"
#include "EntromapSettings.h"
#include "clean/ACleanTransferRec.h"
#include "zid_sim.h"

namespace run_test {

namespace {

TEST(EntromapRun, AMapThatCannotBeReadBackEndsTheRunWithItsPath) {
  zidsim::TempDir dir;
  zidsim::Observation s;
  s.runs = {{1, 1, 300}};
  s.points = {{1.0, 0, 0}};
  const std::string zid = dir.folder() + "one.zid";
  ASSERT_EQ(zidsim::writeZID(zid, s), 1);
  for (const char* name : {EntromapRun::kGridBeam, EntromapRun::kGridMap, EntromapRun::kDirtyMap,
                           EntromapRun::kBeamMap}) {
    EntromapSettings settings = EntromapSettings::Defaults();
    settings.zidPath = zid.c_str();
    settings.mapFolder = dir.folder().c_str();
    settings.logPath = settings.mapFolder + "MME.log";
    settings.params.mapNX = settings.params.mapNY = 32;
    const CString gone = settings.mapFolder + name;
    EntromapRun run;
    std::vector<std::string> messages;
    int cleans = 0;
    run.message = [&](const CString& t) { messages.push_back(t.GetString()); };
    run.clean = [&](ACleanTransferRec&) { ++cleans; };
    run.mapsMade = [&] { plat::removeFile(gone); };
    int stop = 0;
    EXPECT_EQ(run.Run(settings, nullptr, nullptr, &stop), 0) << name;
    EXPECT_EQ(messages, std::vector<std::string>{("Can`t read file: " + gone).GetString()}) << name;
    EXPECT_EQ(cleans, 0) << name;
    EXPECT_FALSE(plat::fileExists(settings.logPath)) << name;
  }
}

}  // namespace

}  // namespace run_test
