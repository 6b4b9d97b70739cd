// The visibility parameters follow the current file and source: another file starts with its own first Stokes
// choice, another source with its own baselines, so "Draw graphic" and "UV-Plane" show that file's product and
// that source's points under the right title.
#include <memory>
#include <string>

#include "clean_shots.h"
#include "skymap_test_util.h"
#include "uv/AIUVWnds.h"

namespace skymap_vis_reset_test {

using namespace skymaptest;

namespace {

class VisResetTest : public SkymapTest {
protected:
  // Sources 1 and 2 with 30 records each: source 1 on the baselines of antennas 1 to 3, source 2 on those of
  // antennas 4 to 6, so both have three baselines. RR carries amplitude 2, LL amplitude 3.
  std::string Write(const char* name, std::vector<int> stokes) {
    const std::string p = TempPath(name).str();
    zidsim::Observation obs;
    obs.name = "3C345   ";
    obs.stokes = stokes;
    obs.runs = {{1, 1, 30}, {2, 1, 30}};
    obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& v) {
      static const int pairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};
      const int off = g.source == 2 ? 3 : 0;
      g.ant1 = (int8_t)(pairs[n % 3][0] + off);
      g.ant2 = (int8_t)(pairs[n % 3][1] + off);
      for (int k = 0; k < v.stokes(); ++k) v(0, 0, k) = AUVXComplex(2.0 + k, 0, 1);
    };
    EXPECT_EQ(zidsim::writeZID(p, obs), 1);
    return p;
  }
  AIBaseWnd* Draw(int type, int part) {
    frame_->GraphTypeCombo().SetCurSel(type);
    frame_->VisPartCombo().SetCurSel(part);
    frame_->SendMessage(WM_COMMAND, ID_DRAW_GRAPHIC);
    Pump();
    return Last();
  }
  AIBaseWnd* Last() {
    AChildWndList& list = frame_->GetChildList();
    return list.count() ? dynamic_cast<AIBaseWnd*>(list(list.count() - 1)->GetChild()) : nullptr;
  }
  std::string LastTitle() {
    AChildWndList& list = frame_->GetChildList();
    return list.count() ? TitleOf(list(list.count() - 1)) : std::string();
  }
  // The points a window's graph holds over every range.
  static int Points(AUVPlaneWnd* w) {
    TMinMax all;
    all.x = all.y = all.z = TMnMx(-1e30, 1e30);
    std::unique_ptr<AArray<AIUVXPosItem>> p(w && w->Graph() ? w->Graph()->GetData(all) : nullptr);
    return p ? p->count() : -1;
  }
  static int Points(AIUVWTWnd* w) {
    TMinMax all;
    all.x = all.y = all.z = TMnMx(-1e30, 1e30);
    std::unique_ptr<AArray<AIUVXPosItem>> p(w && w->Graph() ? w->Graph()->GetData(all) : nullptr);
    return p ? p->count() : -1;
  }
  // With CLEAN_SHOTS set: the last window laid over the frame, and the frame.
  void Shot(const char* name) {
    AChildWndList& list = frame_->GetChildList();
    if (!list.count()) return;
    list(list.count() - 1)->SetWindowPos(nullptr, 0, 0, 760, 620, SWP_NOZORDER);
    Pump();
    KeepCleanShot(*this, frame_->m_hWnd, name);
  }
};

TEST_F(VisResetTest, AnotherFileTakesItsOwnStokesAndAnotherSourceItsOwnBaselines) {
  const std::string single = Write("single.zid", {1}), hands = Write("hands.zid", {-1, -2});
  Start();
  frame_->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
  ASSERT_EQ(frame_->SelectZIDFile(single.c_str()), 1);
  Pump();

  auto* plane = dynamic_cast<AUVPlaneWnd*>(Draw(6, 2));
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(LastTitle(), "3C345 I-POL (Amplitude UV-Plane color)");
  EXPECT_EQ(Points(plane), 30) << "every record of source 1, one channel";

  // Source 2 has as many baselines as source 1, but none of them.
  Select(frame_->SourceCombo().m_hWnd, 1);
  ASSERT_EQ(frame_->CurrentSourceID(), 2);
  auto* radius = dynamic_cast<AIUVWTWnd*>(Draw(4, 2));
  ASSERT_NE(radius, nullptr);
  EXPECT_EQ(LastTitle(), "SRC-2 I-POL (Amplitude R)");
  EXPECT_EQ(Points(radius), 30) << "the baselines of source 2";
  ASSERT_EQ(frame_->VisParam().baselines.count(), 3);
  EXPECT_EQ(frame_->VisParam().baselines(0).tlsc1(), 4);
  Shot("skymap-vis-source2-radius");
  frame_->SendMessage(WM_COMMAND, ID_UV_PLANE_ED);
  Pump();
  EXPECT_EQ(LastTitle(), "SRC-2 I-POL (UV-Plane)");
  EXPECT_EQ(Points(dynamic_cast<AUVPlaneWnd*>(Last())), 30);

  // A file of RR and LL: its first choice is RR, read from RR's place, and the title says so.
  ASSERT_EQ(frame_->SelectZIDFile(hands.c_str()), 1);
  Pump();
  EXPECT_EQ(frame_->CurrentSourceID(), 1);
  plane = dynamic_cast<AUVPlaneWnd*>(Draw(6, 2));
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(LastTitle(), "3C345 RR-POL (Amplitude UV-Plane color)");
  const AStokesMix& mix = frame_->VisParam().mix;
  EXPECT_EQ(mix.code, 0);
  EXPECT_EQ(mix.A.code, -1);
  EXPECT_EQ(Points(plane), 30);
  Shot("skymap-vis-newfile-plane");
  // Back to the first file from source 2 of this one: its own choice and its first source's baselines.
  Select(frame_->SourceCombo().m_hWnd, 1);
  ASSERT_EQ(frame_->SelectZIDFile(single.c_str()), 1);
  Draw(5, 2);
  EXPECT_EQ(LastTitle(), "3C345 I-POL (Amplitude Time)");
  EXPECT_EQ(frame_->VisParam().mix.A.code, 1);
  EXPECT_EQ(frame_->VisParam().baselines(0).tlsc1(), 1) << "source 1 of the file chosen again";
}

}  // namespace

}  // namespace skymap_vis_reset_test
