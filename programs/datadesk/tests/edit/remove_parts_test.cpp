// Removing sources, setups and IFs and replacing the Stokes products: the per-IF "FQ" columns and keywords,
// the header, the values formed from the kept products, the tables of a removed source, files without IF axis
// and "FQ" tables that cannot be cut.
#include <gtest/gtest.h>

#include <memory>

#include <platcore/paths.h>

#include "app/CMainFrame.h"
#include "datadesk_test_util.h"
#include "frame_test.h"
#include "edit/ASrcPolEditDlg.h"
#include "res/resource.h"
#include "zid/AUVXFqTbl.h"
#include "edit/RemoveParts.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace edit_remove_parts_test {

namespace {

// Record counts of the two sources, which the expected totals are built from. kSrc1 is also the
// index of source 2's first record, so it must equal the sum of the two source 1 runs, 20 + 20, or
// antennas 7 and 8 land on the wrong records.
constexpr int kSrc1 = 40, kSrc2 = 10;

// 4 IFs of 3 channels, RR and LL, two setups; source 1 has 20 records of each setup (record 7 flagged), source
// 2 ten records on antennas 7 and 8 only. "FQ" carries NO_IF and NO_BAND; "XX" has a row per source.
int WriteFixture(const std::string& path, int IFs = 4) {
  // Writes the observation first, then reopens the file to add the tables. Gives 1 on success and
  // 0 when any step fails.
  zidsim::Observation obs;
  obs.IFs = IFs;
  obs.channels = 3;
  obs.setups = 2;
  obs.stokes = {-1, -2};
  obs.points = {{1.0, 0.004, 0.003}};
  obs.runs = {{1, 1, 20}, {1, 2, 20}, {2, 1, kSrc2}};
  // n counts records from 0 through all runs. Record 7 thus lies in source 1, setup 1, and source
  // 2 has records 40 to 49.
  obs.tweak = [](int n, AUVXGroup& g, AUVXVisibility& vis) {
    if (n == 7) g.flags = 1;
    if (n >= kSrc1) {
      g.ant1 = 7;
      g.ant2 = 8;
    }
    // Every value its own: IF, channel, product and record tell apart.
    for (int i = 0; i < (vis.IFs() > 0 ? vis.IFs() : 1); ++i)
      for (int c = 0; c < vis.channels(); ++c)
        for (int s = 0; s < vis.stokes(); ++s) {
          AUVXComplex& v = vis(c, i, s);
          // Decimal digits hold the 0-based indices: IF 3, channel 3, LL gives 100 * 2 + 10 * 2 +
          // 1 = 221. This stays unique only while there are at most ten channels and ten products.
          v.re = (float)(100 * i + 10 * c + s);
          v.im = (float)n;
          // RR weighs 1 and LL 2, so a mix that takes the wrong weight shows.
          v.weight = (float)(1 + s);
        }
  };
  if (!zidsim::writeZID(path, obs)) return 0;
  AUVXFile f;
  if (!f.Open(path.c_str(), 0)) return 0;
  std::unique_ptr<AUVXTable> fq(zidsim::fqTable(obs));
  char n[16];
  // Without an IF axis the keywords still say one IF, as the loop above treats it.
  std::snprintf(n, sizeof n, "%d", IFs > 0 ? IFs : 1);
  fq->AddKeyWord("NO_IF", n, 1);
  fq->AddKeyWord("NO_BAND", n, 1);
  fq->store(f);
  AUVXTable xx;
  xx.SetID(AUVXTable::toHash("XX", 0));
  xx.AddColumn("SOURCE", "", "1J");
  xx.AddColumn("VALUE", "", "1E");
  xx.SetRows(2);
  for (int r = 0; r < 2; ++r) {
    xx.SetNumber(r, 0, 0, r + 1);
    xx.SetNumber(r, 1, 0, 5.5 + r);
  }
  f.AddTable(xx);
  // Failed() is asked once here for the stores above, whose own results are not looked at.
  return !f.Failed() && f.Close();
}

// A choice that removes nothing, from which each test takes parts away. Sources are listed by ID,
// while setups and IFs are bits counted from 0: bit 1 of ifs is IF 2.
AKeptParts KeepAll(int ifs = 4) {
  AKeptParts k;
  k.sources = {1, 2};
  k.setups.reSize(2);
  k.setups = 0xFF;
  k.ifs.reSize(ifs);
  k.ifs = 0xFF;
  // An item pairs the index of an input product with its Stokes code. Index -1 leaves the second
  // item empty, so RR is kept as it is.
  k.products.Add(AStokesMix(0, AStokesItem(0, -1), AStokesItem(-1, 0)));
  k.products.Add(AStokesMix(0, AStokesItem(1, -2), AStokesItem(-1, 0)));
  return k;
}

std::unique_ptr<AUVXTable> Table(AUVXFile& f, const char* code) { return std::unique_ptr<AUVXTable>(f.GetTable(code)); }

class RemovePartsTest : public ddtest::FrameTest {
protected:
  template <class T>
  static T* Pane(HWND dlg, int id) {
    // Null when the window has no permanent CWnd or is of another class, so callers must check it.
    return dynamic_cast<T*>(CWnd::FromHandlePermanent(FindById(dlg, id)));
  }
};

}  // namespace

TEST_F(RemovePartsTest, KeepingIFs1And3Of4InBothSetups) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  AKeptParts keep = KeepAll();
  // Bits 1 and 3 are IFs 2 and 4.
  keep.ifs(1, 0);
  keep.ifs(3, 0);
  CString error;
  // Input and output are the same path, so the file is replaced by its own cut.
  ASSERT_EQ(RemoveParts(x.c_str(), x.c_str(), keep, nullptr, error), 1) << error.str();
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  EXPECT_EQ(f.IFs(), 2);
  EXPECT_EQ(f.count(), kSrc1 + kSrc2 - 1) << "the flagged record goes";
  std::unique_ptr<AUVXTable> fq = Table(f, "FQ");
  ASSERT_TRUE(fq);
  ASSERT_EQ(fq->rows(), 2);
  // Column 0, FRQSEL, has one value per setup and not per IF, so it is checked apart below.
  for (int c = 1; c < fq->columns(); ++c) {
    EXPECT_EQ(fq->ParseFormat(c).repeat, 2) << fq->ColumnName(c).str();
    EXPECT_EQ(fq->ColumnFormat(c).str(), std::string("2") + fq->ParseFormat(c).type);
  }
  EXPECT_EQ(fq->ParseFormat(0).repeat, 1) << "FRQSEL stays whole";
  zidsim::Observation obs;
  for (int r = 0; r < 2; ++r) {
    double a, b;
    ASSERT_TRUE(fq->GetNumber(r, 1, 0, a) && fq->GetNumber(r, 1, 1, b));
    // The column holds offsets from the reference frequency. Elements 0 and 1 must now be input
    // IFs 0 and 2.
    EXPECT_DOUBLE_EQ(a, obs.Freq(r + 1, 0, 0) - obs.freq0);
    EXPECT_DOUBLE_EQ(b, obs.Freq(r + 1, 2, 0) - obs.freq0);
  }
  int keys = 0;
  for (int k = 0; k < fq->keyWords(); ++k)
    if (fq->KeyWordName(k).Find("NO_IF") >= 0 || fq->KeyWordName(k).Find("NO_BAND") >= 0) {
      ++keys;
      EXPECT_EQ(fq->KeyWordValue(k).Trim().str(), "2");
    }
  // Without this count the loop would also pass if the rewrite lost both keywords.
  EXPECT_EQ(keys, 2);
  // Output IF 1 is input IF 3.
  AUVXVisibility vis(f);
  AUVXGroup g;
  ASSERT_TRUE(f.SeekUVGroup(0) && g.load(f) && vis.load(f));
  EXPECT_EQ(vis(2, 1, 1).re, 100 * 2 + 10 * 2 + 1);
}

TEST_F(RemovePartsTest, RRAndLLReplacedByIEqualsGetVisible) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  std::vector<std::vector<AUVXComplex>> before;
  AStokesMix I(1, AStokesItem(0, -1), AStokesItem(1, -2));
  {
    // The inner scope ends this reader before RemoveParts rewrites the same path.
    AUVXFile f;
    ASSERT_TRUE(f.Open(x.c_str(), 0));
    AUVXVisibility vis(f);
    AUVXGroup g;
    for (int r = 0; r < f.count() && f.SeekUVGroup(r) && g.load(f) && vis.load(f); ++r) {
      // The rewrite drops flagged records. Skipping them here keeps before[r] in step with output
      // record r.
      if (g.flags) continue;
      std::vector<AUVXComplex> row;
      for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) row.push_back(I.GetVisible(&vis(c, i, 0), 0));
      before.push_back(row);
    }
  }
  AKeptParts keep = KeepAll();
  keep.products.Free();
  keep.products.Add(I);
  CString error;
  ASSERT_EQ(RemoveParts(x.c_str(), x.c_str(), keep, nullptr, error), 1) << error.str();
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AUVXHeader h;
  ASSERT_TRUE(h.load(f));
  EXPECT_EQ(h.stokes.nStokes, 1);
  EXPECT_EQ(h.stokes.codes[0], 1);
  ASSERT_EQ(f.count(), (int)before.size());
  AUVXVisibility vis(f);
  AUVXGroup g;
  for (int r = 0; r < f.count(); ++r) {
    ASSERT_TRUE(f.SeekUVGroup(r) && g.load(f) && vis.load(f));
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 3; ++c) {
        // Same order as the rows were filled, channels within IFs: IF 2, channel 3 is element 1 *
        // 3 + 2 = 5.
        const AUVXComplex& want = before[(size_t)r][(size_t)(i * 3 + c)];
        EXPECT_EQ(vis(c, i, 0).re, want.re);
        EXPECT_EQ(vis(c, i, 0).im, want.im);
        EXPECT_EQ(vis(c, i, 0).weight, want.weight);
      }
  }
}

TEST_F(RemovePartsTest, ARemovedSourceLeavesItsTablesAndAntennas) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  AKeptParts keep = KeepAll();
  keep.sources = {1};
  keep.setups(1, 0);  // setup 2 too
  CString error;
  ASSERT_EQ(RemoveParts(x.c_str(), x.c_str(), keep, nullptr, error), 1) << error.str();
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  // Only setup 1 of source 1 remains: 20 records less the flagged one.
  EXPECT_EQ(f.count(), 19);
  std::unique_ptr<AUVXTable> su = Table(f, "SU"), xx = Table(f, "XX"), an = Table(f, "AN"), fq = Table(f, "FQ"),
                             bl = Table(f, "BL");
  ASSERT_TRUE(su && xx && an && fq && bl);
  AUVXSources sources(*su);
  ASSERT_EQ(sources.count(), 1);
  EXPECT_EQ(sources(0).ID, 1);
  ASSERT_EQ(xx->rows(), 1);
  double v;
  ASSERT_TRUE(xx->GetNumber(0, 0, 0, v));
  EXPECT_EQ(v, 1);
  AUVXAntenns antennas(*an);
  // Only source 2 observed with antennas 7 and 8, so no kept record needs them.
  for (int k = 0; k < antennas.count(); ++k) EXPECT_LT(antennas(k).number, 7) << "antennas of source 2 go";
  ASSERT_EQ(fq->rows(), 1);
  ASSERT_TRUE(fq->GetNumber(0, 0, 0, v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(AUVXBaseLines(*bl).hasSource(2));
}

TEST_F(RemovePartsTest, AFileWithoutIFAxisIsOneIF) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x, 0), 1);
  CString error;
  // The missing axis still takes one bit in ifs.
  ASSERT_EQ(RemoveParts(x.c_str(), x.c_str(), KeepAll(1), nullptr, error), 1) << error.str();
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  EXPECT_EQ(f.IFs(), 1);
  EXPECT_EQ(f.count(), kSrc1 + kSrc2 - 1);
  AUVXVisibility vis(f);
  AUVXGroup g;
  ASSERT_TRUE(f.SeekUVGroup(0) && g.load(f) && vis.load(f));
  EXPECT_EQ(vis(2, 0, 1).re, 21);
}

TEST_F(RemovePartsTest, AnFQTableThatCannotBeCutRefusesTheRewrite) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  {
    AUVXFile f;
    ASSERT_TRUE(f.Open(x.c_str(), 0));
    AUVXTable fq;
    fq.SetID(AUVXTable::toHash("FQ", 0));
    fq.AddColumn("FRQSEL", "", "1J");
    fq.AddColumn("IF FREQ", "HZ", "4D");
    fq.AddColumn("SIDEBAND", "", "4J");
    // Four bytes of each row belong to no column.
    fq.SetData(2, fq.rowSize() + 4, nullptr);
    fq.store(f);
    ASSERT_TRUE(f.Close());
  }
  const std::string before = readAll(x);
  AKeptParts keep = KeepAll();
  // Removing an IF is what makes the per-IF columns need cutting.
  keep.ifs(0, 0);
  CString error;
  EXPECT_EQ(RemoveParts(x.c_str(), x.c_str(), keep, nullptr, error), 0);
  EXPECT_NE(error.Find("do not fit"), -1) << error.str();
  // A refusal must leave the input untouched, which matters as it is also the output path.
  EXPECT_TRUE(readAll(x) == before);
}

TEST_F(RemovePartsTest, TheDialogChecksItsChoiceAndTheCommandRewritesTheFile) {
  std::string x = Path("x.zid");
  ASSERT_EQ(WriteFixture(x), 1);
  Open(x);
  EXPECT_NE(frame->CommandState(ID_EDIT_SOURCES), 0);
  bool shown = false;
  // Set up before the command is sent, because SendMessage returns only after the modal dialog has
  // closed.
  OnNextDialog(IDD_SRC_POL_EDIT, [&](HWND dlg) {
    shown = true;
    EXPECT_EQ(ddtest::Text(dlg).str(), "Edit sources and stokes");
    auto* sources = Pane<AESrcCheckTbl>(dlg, IDC_SRC_TABLE);
    auto* setups = Pane<AEFqIDMarkTbl>(dlg, IDC_FQID_TABLE);
    auto* ifs = Pane<AEIFCheckTbl>(dlg, IDC_IF_TABLE);
    ASSERT_TRUE(sources && setups && ifs && Pane<AStokesSelectCmnWnd>(dlg, IDC_STOKES_PANE));
    EXPECT_EQ(sources->rows(), 2);
    EXPECT_EQ(setups->rows(), 2);
    EXPECT_EQ(setups->cellAsStr(2, 1, nullptr), "Fq. ID 2 (5100 [MHz]");
    ASSERT_EQ(ifs->rows(), 4);
    EXPECT_EQ(ifs->cellAsStr(3, 1, nullptr), "IF 3");
    KeepCleanShot(*this, dlg, "datadesk-sources-stokes-dialog");
    // Each check in its turn: no setup, then no IF.
    setups->cmMarkAll(0);
    // The expected box is named before the command that raises it. The dialog must then still be
    // open for another try.
    ExpectBox(IDOK, "Select one or more Frequency ID.");
    Command(dlg, IDOK);
    ASSERT_TRUE(::IsWindow(dlg));
    // Setups are marked again so that OK gets past their check and reaches the one for IFs.
    setups->cmMarkAll(1);
    ifs->cmMarkAll(0);
    ExpectBox(IDOK, "Select one or more IF.");
    Command(dlg, IDOK);
    ASSERT_TRUE(::IsWindow(dlg));
    ifs->cmMarkAll(1);
    ifs->changeCell(2, 1);  // IF 2 goes
    // SetCheck counts rows from 0, whereas changeCell above counts from 1, so row 1 here is source
    // 2.
    sources->SetCheck(1, 0);  // source 2 goes
    Command(dlg, IDOK);
  });
  frame->SendMessage(WM_COMMAND, ID_EDIT_SOURCES);
  ASSERT_TRUE(shown);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  EXPECT_EQ(f.IFs(), 3);
  // Both setups of source 1 stay: 40 records less the flagged one.
  EXPECT_EQ(f.count(), kSrc1 - 1);
  EXPECT_EQ(f.stokes(), 2);
}

TEST(RemoveParts, SingleRowsAndSetupFrequenciesCutToKilohertz) {
  std::string x = ::testing::TempDir() + "/fq_text.zid";
  zidsim::Observation obs;
  // This is 4846.9999999 MHz. Rounding to three decimals would show 4847.000, cutting shows
  // 4846.999.
  obs.freq0 = 4846999999.9;
  obs.runs = {{1, 1, 4}};
  ASSERT_EQ(zidsim::writeZID(x, obs), 1);
  AUVXFile f;
  ASSERT_TRUE(f.Open(x.c_str(), 0));
  AUVXFqTbl fq(f);
  ABitArray setups, ifs;
  AEFqIDMarkTbl t;
  t.SetParameters(&fq, &setups);
  EXPECT_EQ(t.cellAsStr(1, 1, nullptr), "Fq. ID 1 (4846.999 [MHz]");
  ASSERT_EQ(setups.count(), 1);
  t.changeCell(1, 1);
  EXPECT_EQ(setups(0), 1) << "a single row is not unmarked by a click";
  // Unlike a click, this command does clear a single row, so an empty choice remains possible.
  t.cmMarkAll(0);
  EXPECT_EQ(t.nSelected(), 0);
  AEIFCheckTbl i;
  i.SetParameters(&fq, &ifs);
  EXPECT_EQ(i.rows(), 1) << "no IF axis: one IF";
}

}  // namespace edit_remove_parts_test
