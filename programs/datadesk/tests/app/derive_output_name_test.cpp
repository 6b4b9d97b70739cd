// The working copy's name the Open dialog proposes for a source.
#include <gtest/gtest.h>

#include "app/AOpenDlg.h"

namespace app_derive_output_name_test {

TEST(DeriveOutputName, NumbersTheWorkingCopy) {
  struct {
    const char* source;
    const char* output;
  } cases[] = {
      {"/d/obs.zid", "/d/obs_00.ZID"},   {"/d/obs_07.zid", "/d/obs_08.ZID"}, {"/d/obs_99.zid", "/d/obs_100.ZID"},
      {"/d/obs_a.zid", "/d/obs_a_00.ZID"}, {"/d/obs_.zid", "/d/obs_01.ZID"},  {"obs_00.zid", "obs_01.ZID"},
      {"*.ZID", "*.ZID"},                {"/d/run_1_2.zid", "/d/run_1_03.ZID"},
      {"/d/x_99999999999999999999.zid", "/d/x_99999999999999999999_00.ZID"},
      // a Windows path of a stored state splits on its backslashes too
      {"C:\\d\\obs.zid", "C:\\d\\obs_00.ZID"},
  };
  for (auto& c : cases) EXPECT_EQ(DeriveOutputName(c.source).str(), c.output) << c.source;
}

}  // namespace app_derive_output_name_test
