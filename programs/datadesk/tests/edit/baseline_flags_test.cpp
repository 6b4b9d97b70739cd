// Flagging whole baselines of the current source in place: the records' flag bytes, the "BL" rows, the
// difference between "Baselines ..." and "Telescopes...", and the dialog run from the main frame.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <platcore/paths.h>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "datadesk_test_util.h"
#include "edit/ABLDlg.h"
#include "edit/BaselineFlags.h"
#include "interaction/tables/ATelescopes.h"
#include "zid/AUVXAntenns.h"
#include "res/resource.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXTable.h"

namespace edit_baseline_flags_test {

namespace {

// Source 1 holds records 0..44, source 2 records 45..74; pairs cycle over the 15 pairs of 6 antennas.
int WriteTwoSources(const std::string& path, std::function<void(int, AUVXGroup&, AUVXVisibility&)> tweak = nullptr) {
  zidsim::Observation obs;
  obs.runs = {{1, 1, 45}, {2, 1, 30}};
  obs.tweak = std::move(tweak);
  return zidsim::writeZID(path, obs);
}

struct Rec {
  int source, a1, a2, flags;
};

std::vector<Rec> Records(const std::string& path) {
  std::vector<Rec> out;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  AUVXGroup g;
  for (int r = 0; r < f.count() && f.SeekUVGroup(r) && g.load(f); ++r) out.push_back({g.source, g.ant1, g.ant2, g.flags});
  return out;
}

AUVXBaseLines ReadBL(AUVXFile& f) {
  std::unique_ptr<AUVXTable> bl(f.GetTable("BL"));
  AUVXBaseLines all;
  if (bl) all.Init(*bl);
  return all;
}

int BLFlag(const std::string& path, int source, int a1, int a2) {
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  AUVXBaseLines all = ReadBL(f);
  int at;
  return all.hasBase(AUVXBaseLineItem(source, a1, a2, 0), at) ? all(at).flag : -1;
}

// Adds a "BL" row of source 1 for a pair that has no record.
void AddEmptyBaseline(const std::string& path, int a1, int a2) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  AUVXBaseLines all = ReadBL(f);
  all.checkBase(AUVXBaseLineItem(1, a1, a2, 0));
  std::unique_ptr<AUVXTable> t(all.ToZIDTable());
  t->store(f);
  ASSERT_TRUE(f.Close());
}

void SetFlag(ABaseLine& set, int a1, int a2, int flag) {
  int at;
  ASSERT_TRUE(set.hasBase(ABaseLineItem(a1, a2, false), at));
  set(at).flag = (uint8_t)flag;
}

class BaselineFlagsTest : public ddtest::EditorTest {
protected:
  // One update of the source with the edit applied to its set; the function picks the command's rule.
  void Apply(const std::string& path, int source, std::function<void(ABaseLine&)> edit, bool telescopes) {
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    ABaseLine set(ReadBL(f), source);
    const ABaseLine reference = set;
    edit(set);
    CString error;
    int ok = telescopes ? ApplyTelescopeMarks(f, source, set, reference, nullptr, error)
                        : ApplyBaselineMarks(f, source, set, reference, nullptr, error);
    EXPECT_EQ(ok, 1) << error.str();
    ASSERT_TRUE(f.Close());
  }
};

}  // namespace

TEST_F(BaselineFlagsTest, UnmarkingAndMarkingABaselineWritesEveryRecordOfTheSource) {
  std::string x = Path("x.zid");
  // Record 15 (source 1, pair 1-2) was flagged by another tool; so was record 3 (pair 1-5).
  ASSERT_EQ(WriteTwoSources(x, [](int n, AUVXGroup& g, AUVXVisibility&) {
              if (n == 15 || n == 3) g.flags = 1;
            }), 1);
  Apply(x, 1, [](ABaseLine& s) { SetFlag(s, 1, 2, 1); }, false);
  int seen = 0;
  for (const Rec& r : Records(x)) {
    bool target = r.a1 == 1 && r.a2 == 2;
    if (r.source == 1 && target) {
      ++seen;
      EXPECT_EQ(r.flags, 1);
    } else if (r.source == 2) {
      EXPECT_EQ(r.flags, 0) << "the other source keeps its records";
    }
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(BLFlag(x, 1, 1, 2), 1);
  EXPECT_EQ(BLFlag(x, 2, 1, 2), 0);

  // Marking it again clears every record of it, the one flagged elsewhere too; pair 1-5 stays flagged.
  Apply(x, 1, [](ABaseLine& s) { SetFlag(s, 1, 2, 0); }, false);
  for (const Rec& r : Records(x))
    if (r.source == 1 && r.a1 == 1 && r.a2 == 2) { EXPECT_EQ(r.flags, 0); }
  EXPECT_EQ(Records(x)[3].flags, 1);
  EXPECT_EQ(BLFlag(x, 1, 1, 2), 0);
}

TEST_F(BaselineFlagsTest, BaselinesWithoutRecordsAndUnchangedSets) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteTwoSources(x), 1);
  AddEmptyBaseline(x, 7, 8);
  const std::string before = readAll(x);
  // No change, and a change of a baseline without records: "Baselines ..." leaves the file as it was.
  Apply(x, 1, [](ABaseLine&) {}, false);
  EXPECT_TRUE(readAll(x) == before);
  Apply(x, 1, [](ABaseLine& s) { SetFlag(s, 7, 8, 1); }, false);
  EXPECT_TRUE(readAll(x) == before) << "its BL row keeps the old flag";
  // "Telescopes..." writes the dialog's set into "BL" whatever the records.
  Apply(x, 1, [](ABaseLine& s) { SetFlag(s, 7, 8, 1); }, true);
  EXPECT_EQ(BLFlag(x, 1, 7, 8), 1);
  for (const Rec& r : Records(x)) EXPECT_EQ(r.flags, 0);
}

TEST_F(BaselineFlagsTest, TelescopesWritesOnlyRecordsWhoseFlagChanges) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteTwoSources(x, [](int n, AUVXGroup& g, AUVXVisibility&) {
              if (n == 15) g.flags = 1;
            }), 1);
  // Pair 1-2 of source 1: records 0, 15 and 30.
  Apply(x, 1, [](ABaseLine& s) { SetFlag(s, 1, 2, 1); }, true);
  std::vector<Rec> r = Records(x);
  EXPECT_EQ(r[0].flags, 1);
  EXPECT_EQ(r[15].flags, 1);
  EXPECT_EQ(r[30].flags, 1);
  EXPECT_EQ(r[1].flags, 0);
  EXPECT_EQ(r[45].flags, 0) << "source 2's record of 1-2";
  // Now every record of 1-2 has flag 1: the rule of "Telescopes..." writes none of them (the file's time
  // stays), that of "Baselines ..." writes them all.
  ABaseLine changed(0, 64);
  changed.checkBase(ABaseLineItem(1, 2, true));
  auto run = [&](int onlyDiffering) {
    AUVXFile f;
    EXPECT_TRUE(f.Open(x.c_str(), 0));
    CString error;
    EXPECT_EQ(WriteBaselineFlags(f, 1, changed, onlyDiffering, nullptr, nullptr, error), 1);
    EXPECT_TRUE(f.Close());
  };
  const std::string before = readAll(x);
  const auto stamp = std::filesystem::last_write_time(x);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  run(1);
  EXPECT_EQ(std::filesystem::last_write_time(x), stamp);
  run(0);
  EXPECT_NE(std::filesystem::last_write_time(x), stamp);
  EXPECT_TRUE(readAll(x) == before);
}

TEST_F(BaselineFlagsTest, TheBaselinesCommandFromTheMainFrame) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteTwoSources(x), 1);
  const char* argv[] = {"datadesk"};
  plat::SetCommandLine(1, argv);
  CMainFrame* frame = CDatadeskApp::Start(*AfxGetApp());
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->OpenEditedFile(x.c_str()), 1);
  EXPECT_EQ(frame->CommandState(ID_TLSC_BASELINES), 1);
  bool shown = false;
  OnNextDialog(IDD_BASELINES, [&](HWND dlg) {
    shown = true;
    EXPECT_EQ(ddtest::Text(dlg).str(), "Baselines selection");
    auto* t = dynamic_cast<AMarkBLTable*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_BL_TABLE)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 15);
    // Rows are sorted pairs: row 1, 1-2, is the current cell; Enter unmarks it.
    Key(t->m_hWnd, VK_RETURN);
    KeepCleanShot(*this, dlg, "datadesk-baselines-dialog");
    Command(dlg, IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_TLSC_BASELINES);
  EXPECT_TRUE(shown);
  for (const Rec& r : Records(x))
    EXPECT_EQ(r.flags, r.source == 1 && r.a1 == 1 && r.a2 == 2 ? 1 : 0) << r.source << " " << r.a1 << "-" << r.a2;
  CloseFrame(frame);
}

TEST_F(BaselineFlagsTest, TelescopeChoicesOverwriteTheBaselineMarks) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteTwoSources(x), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  ABaseLine set(ReadBL(f), 1);
  std::unique_ptr<AUVXTable> an(f.GetTable("AN"));
  ASSERT_TRUE(an);
  AUVXAntenns antennas(*an);
  SetFlag(set, 2, 3, 1);  // flagged one by one before
  ATelescopes scopes(set, antennas);
  ASSERT_EQ(scopes.count(), 6);
  int at;
  ASSERT_TRUE(scopes.HasTelescop(1, at));
  scopes(at).flag = 1;
  FlagByTelescopes(set, scopes);
  for (int k = 0; k < set.count(); ++k)
    EXPECT_EQ(set(k).flag, set(k).ant1 == 1 || set(k).ant2 == 1 ? 1 : 0) << set(k).asString().str();
}

}  // namespace edit_baseline_flags_test
