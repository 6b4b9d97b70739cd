// Differential phase: the IF table (rows, marks, the reference combo), "Must select IFs", and the rewrite that
// makes the reference channel's phase 0, leaves unmarked IFs alone and drops flagged records.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <platcore/paths.h>

#include "app/CDatadeskApp.h"
#include "app/CMainFrame.h"
#include "datadesk_test_util.h"
#include "edit/AEIFRefMarkTbl.h"
#include "res/resource.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace edit_diff_phase_test {

namespace {

using ddtest::Text;

// 2 IFs of 4 channels, RR and LL; source 1 has records 0..19 (record 5 flagged), source 2 records 20..25, all
// flagged. A source off the centre gives every channel its own phase.
int WriteFixture(const std::string& path, int IFs = 2) {
  zidsim::Observation obs;
  // With 0 the file has no IF axis; the tweak below then still runs once, for IF index 0.
  obs.IFs = IFs;
  obs.channels = 4;
  obs.stokes = {-1, -2};
  obs.points = {{1.0, 0.004, 0.003}};
  obs.runs = {{1, 1, 20}, {2, 1, 6}};
  obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    // The 20 is the length of the first run below source 2, so a change to the runs must change
    // this bound and the counts the tests expect.
    if (n == 5 || n >= 20) g.flags = 1;
    // LL differs from RR, so that each product is turned by its own reference.
    for (int i = 0; i < (vis.IFs() > 0 ? vis.IFs() : 1); ++i)
      for (int c = 0; c < 4; ++c) vis(c, i, 1).im += 0.3f * (float)(c + 1);
  };
  return zidsim::writeZID(path, obs);
}

// The values of one record lie flat, in the order the file's visibility buffer has them; an index
// needs a visibility of the same shape to be found.
struct Record {
  AUVXGroup g;
  std::vector<AUVXComplex> v;
};

// Flagged records are kept too, so an index in the result is the record's number in the file. A
// record that can't be read ends the list early, which the callers see as a wrong size.
std::vector<Record> Read(const std::string& path) {
  std::vector<Record> out;
  AUVXFile f;
  EXPECT_TRUE(f.Open(path.c_str(), 0));
  AUVXVisibility vis(f);
  for (int r = 0; r < f.count(); ++r) {
    Record rec;
    if (!f.SeekUVGroup(r) || !rec.g.load(f) || !vis.load(f)) break;
    rec.v.assign(vis.lpArray(), vis.lpArray() + vis.count());
    out.push_back(rec);
  }
  return out;
}

// Brings a phase difference into -pi..pi, so that two equal phases a full turn apart compare as 0:
// 6.2 becomes about -0.083.
double Wrap(double p) { return std::remainder(p, 2 * M_PI); }

class DiffPhaseTest : public ddtest::EditorTest {
protected:
  // The frame goes first, while the state file folder is still the test's own. This also covers a
  // test that an ASSERT ended early, and a null frame is accepted.
  void TearDown() override {
    CloseFrame(frame);
    ddtest::EditorTest::TearDown();
  }
  // Returns null only when the frame did not start; a file that fails to open is reported here,
  // but the frame is still returned.
  CMainFrame* Open(const std::string& path) {
    const char* argv[] = {"datadesk"};
    plat::SetCommandLine(1, argv);
    frame = CDatadeskApp::Start(*AfxGetApp());
    if (frame) { EXPECT_EQ(frame->OpenEditedFile(path.c_str()), 1); }
    return frame;
  }
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(DiffPhaseTest, ReferenceChannel3OfIF2GivesPhase0ThereAndIF1KeepsItsValues) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  const std::vector<Record> before = Read(x);
  ASSERT_TRUE(Open(x));
  EXPECT_EQ(frame->CommandState(ID_FREQ_DIFFPHASE), 1);
  bool shown = false;
  // The handler has to be set before the command is sent, since the command runs the modal dialog
  // before it returns.
  OnNextDialog(IDD_DIFF_PHASE, [&](HWND dlg) {
    shown = true;
    EXPECT_EQ(Text(dlg).str(), "Differential phase (reference channel)");
    auto* t = dynamic_cast<AEIFRefMarkTbl*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_REF_TABLE)));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows(), 2);
    EXPECT_EQ(t->cellAsStr(2, 1, nullptr), "2");
    EXPECT_EQ(t->cellAsStr(2, 2, nullptr), "Channel 1");
    EXPECT_EQ(t->hdrCellAsStr(0, 2, nullptr), "Reference");
    // Table cells count from 1, marks and references from 0: row 1 is marks(0), and row 2 further
    // down is references(1).
    t->changeCell(1, 1);  // IF 1 unmarked
    EXPECT_EQ(t->marks(0), 0);
    EXPECT_EQ(t->isEnableAutoComboBox(1, 2), 0) << "no reference for an unmarked IF";
    t->changeCell(1, 2);
    EXPECT_EQ(t->marks(0), 0) << "only the IF column toggles";
    // The in-place list of IF 2: channels 1 to 4, the third chosen.
    t->SetSelectOneCell(2, 2);
    Key(t->m_hWnd, VK_RETURN);
    HWND list = FindByClass("ComboBox", t->m_hWnd);
    ASSERT_TRUE(list);
    EXPECT_EQ((int)::SendMessage(list, CB_GETCOUNT, 0, 0), 4);
    // The list index counts from 0, so 2 is channel 3, and the same 2 is expected in
    // references(1).
    Select(list, 2);
    Key(list, VK_RETURN);
    EXPECT_EQ(t->references(1), 2);
    KeepCleanShot(*this, dlg, "datadesk-diff-phase-dialog");
    Command(dlg, IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_FREQ_DIFFPHASE);
  ASSERT_TRUE(shown);

  const std::vector<Record> after = Read(x);
  // Of 26 records, record 5 and the six of source 2 are flagged: 26 - 1 - 6 = 19.
  ASSERT_EQ(after.size(), 19u) << "flagged records are dropped";
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AUVXVisibility shape(f);
  for (size_t k = 0; k < after.size(); ++k) {
    // Skips the dropped record 5: k = 4 pairs with record 4, k = 5 with record 6, k = 18 with
    // record 19.
    const Record& b = before[k < 5 ? k : k + 1];
    const Record& a = after[k];
    EXPECT_EQ(a.g.time, b.g.time);
    // The shape is never loaded; only the distance of its element from the start of its array is
    // used, as the index into the flat values.
    auto at = [&](const Record& r, int c, int i, int s) { return r.v[(size_t)(&shape(c, i, s) - shape.lpArray())]; };
    for (int s = 0; s < 2; ++s) {
      // The reference phase comes from the old values, per product: channel index 2 of IF index 1,
      // as chosen in the dialog.
      double ref = at(b, 2, 1, s).phase();
      for (int c = 0; c < 4; ++c) {
        AUVXComplex i1 = at(a, c, 0, s), o1 = at(b, c, 0, s);
        // Exact equality, because an unmarked IF must not be recomputed; the turned IF below gets
        // a tolerance for rounding.
        EXPECT_EQ(i1.re, o1.re);
        EXPECT_EQ(i1.im, o1.im);
        AUVXComplex n = at(a, c, 1, s), o = at(b, c, 1, s);
        EXPECT_NEAR(n.ampl(), o.ampl(), 1e-5);
        // With an old phase of 3.0 and a reference of -1.0 the expected 4.0 is stored as about
        // -2.283; the difference of -6.283 wraps to 0.
        EXPECT_NEAR(Wrap(n.phase() - (o.phase() - ref)), 0, 1e-5) << k << " " << c << " " << s;
        EXPECT_EQ(n.weight, o.weight);
      }
      EXPECT_NEAR(at(a, 2, 1, s).phase(), 0, 1e-6);
    }
  }
  // The tables describe the kept records: the flagged source left "NX", "BL" and "SU".
  std::unique_ptr<AUVXTable> nx(f.GetTable("NX")), bl(f.GetTable("BL")), su(f.GetTable("SU"));
  ASSERT_TRUE(nx && bl && su);
  AUVXPosition index(*nx);
  ASSERT_GE(index.count(), 1);
  // The last index row ends at 19, the number of kept records, so these record numbers count from
  // 1.
  EXPECT_EQ(index(index.count() - 1).last, 19);
  AUVXBaseLines baselines(*bl);
  EXPECT_FALSE(baselines.hasSource(2));
  AUVXSources sources(*su);
  EXPECT_EQ(sources.count(), 1);
}

TEST_F(DiffPhaseTest, WithoutIFAxisOneRowAndNoMarkIsRefused) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 0), 1);
  const std::string before = readAll(x);
  ASSERT_TRUE(Open(x));
  OnNextDialog(IDD_DIFF_PHASE, [&](HWND dlg) {
    auto* t = dynamic_cast<AEIFRefMarkTbl*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_REF_TABLE)));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows(), 1);
    EXPECT_EQ(t->cellAsStr(1, 1, nullptr), "1");
    // With the only row unmarked, OK has nothing to work on and must be refused.
    t->cmMarkAll(0);
    ExpectBox(IDOK, "Must select IFs");
    Command(dlg, IDOK);
    EXPECT_TRUE(::IsWindow(dlg)) << "the dialog stays open";
    Command(dlg, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, ID_FREQ_DIFFPHASE);
  EXPECT_TRUE(readAll(x) == before);
}

TEST_F(DiffPhaseTest, AFailedRewriteLeavesTheFileAsItWas) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  const std::string before = readAll(x);
  ABitArray marks(2);
  // Marks and references are a valid choice (both IFs, first channel each), so that the missing
  // folder is what makes the first call fail.
  marks = 0xFF;
  AArray<int> refs;
  refs.GrowBy(2).ZeroInit();
  // The output's folder does not exist: no scratch file can be made there.
  EXPECT_EQ(RewriteDifferentialPhase(x.c_str(), Path("no/such/x.zid").c_str(), marks, refs, nullptr), 0);
  EXPECT_TRUE(readAll(x) == before);
  // A file of one channel is refused.
  std::string one = Path("one.zid");
  ASSERT_EQ(ddtest::WriteZID(one, 10), 1);
  const std::string oneBefore = readAll(one);
  // Source and output are the same path here, so a refusal must come before anything is written
  // over the file.
  EXPECT_EQ(RewriteDifferentialPhase(one.c_str(), one.c_str(), marks, refs, nullptr), 0);
  EXPECT_TRUE(readAll(one) == oneBefore);
}

}  // namespace edit_diff_phase_test
