// The fill work dialogs run their engines and close with the result.
#include <filesystem>

#include <interaction/dialogs/AComponents.h>

#include "model/AMSIMap.h"
#include "pages/AMFillWorkDlg.h"
#include "skysim_fill_util.h"

namespace fill_fill_dialogs_test {

using namespace skysimtest;

class FillDialogs : public plat::test::GuiTest {};

TEST_F(FillDialogs, EachDialogRunsItsTaskAndShowsRefusals) {
  CString f = TempPath("dialogs") + "/";
  std::filesystem::remove_all(f.GetString());
  std::filesystem::create_directories(f.GetString());
  CString in = MakeFilledZID(f, {Effelsberg(), Westerbork()}, 2, 4, {{0, 200, 1, 0}}, 20);
  ASSERT_FALSE(in.IsEmpty());

  AComponents comps;
  comps.Add(ACompItem());
  AMUVXItem uvx;
  uvx.zidIn = in;
  // The model file written here is the input of every later dialog in the test, so the first
  // DoModal must succeed before the rest means anything.
  uvx.zidOut = f + "model.zid";
  uvx.addType = 1;
  EXPECT_EQ(AMP2WorkDlg(&comps, &uvx, AMModelRun::kComponents).DoModal(), IDOK);

  AMTlscErrors errors;
  AMTlscSfd sefds;
  {
    // The inner block ends the life of z before the errors dialog works on the same path, which it
    // is given as input and output at once.
    AUVXFile z;
    ASSERT_TRUE(z.Open(uvx.zidOut, 0));
    errors.Update(z);
    sefds.Update(z);
  }
  AUVXTIntervalPM ti;
  ti.TS = 0;
  ti.TE = 1e6;
  ti.TD = 0;
  EXPECT_EQ(AMP3WorkDlg(uvx.zidOut, uvx.zidOut, &errors, &ti).DoModal(), IDOK);
  // With both error kinds switched off the dialog has nothing to apply. The expected box is
  // announced first because it comes up while DoModal is still running.
  errors.usePhaseErrors = errors.useAmpErrors = 0;
  ExpectBox(IDOK, "Not selected Errors type. Please select Errors type.");
  EXPECT_EQ(AMP3WorkDlg(uvx.zidOut, uvx.zidOut, &errors, &ti).DoModal(), IDCANCEL);

  for (int r = 0; r < sefds.count(); ++r) sefds(r).sefd(0) = sefds(r).sefd(1) = 1000;
  AMP4WorkDlg noise(uvx.zidOut, f + "noise.zid", &sefds);
  EXPECT_EQ(noise.DoModal(), IDOK);
  EXPECT_TRUE(std::filesystem::exists((f + "noise.zid").GetString()));
  // The SEFD rows stay valid, so the zero duration alone causes the refusal.
  sefds.scanDuration = 0;
  ExpectBox(IDOK, "Scan duration and bandwidth must be positive.");
  // A name not used before lets the next line prove that a refused run creates no output.
  EXPECT_EQ(AMP4WorkDlg(uvx.zidOut, f + "none.zid", &sefds).DoModal(), IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists((f + "none.zid").GetString()));
}

}  // namespace fill_fill_dialogs_test
