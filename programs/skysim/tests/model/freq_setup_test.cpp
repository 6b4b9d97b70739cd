// The frequency setup's editing operations and its FQ table; the spectral-index map and the run settings
// in the profile.
#include <cstring>
#include <memory>

#include <platcore/CWinApp.h>
#include <zid/AUVXTable.h>

#include "model/AMFreqSetup.h"
#include "model/AMSIMap.h"
#include "skysim_test_util.h"

namespace model_freq_setup_test {

namespace {

// Three IFs of 1 MHz, 8 channels.
AMFreqSetup ThreeIFs() {
  // Channels and step are set before the IFs are added, because SetIFCount places new IFs by the
  // width of the last one: 8 channels of 1 MHz put them 8 MHz apart.
  AMFreqSetup f;
  f.channels = 8;
  f(0, 0).step = 1e6;
  f.SetIFCount(3);
  return f;
}

std::vector<double> Offsets(const AMFreqSetup& f, int row) {
  std::vector<double> v;
  for (int i = 0; i < f.IFs; ++i) v.push_back(f.offset(row, i));
  return v;
}

}  // namespace

TEST(FreqSetup, IFOperationsPlaceOffsets) {
  AMFreqSetup f = ThreeIFs();
  EXPECT_EQ(Offsets(f, 0), (std::vector<double>{0, 8e6, 16e6}));
  // Growing keeps the existing IFs and appends: IF 4 starts at 16 + 8 = 24 MHz, and the channel
  // width is carried over too.
  f.SetIFCount(5);
  EXPECT_EQ(Offsets(f, 0), (std::vector<double>{0, 8e6, 16e6, 24e6, 32e6}));
  EXPECT_EQ(f.width(0, 4), 1e6);

  f.channels = 16;  // moves nothing
  EXPECT_EQ(f.offset(0, 1), 8e6);
  // Arranging applies the new channel count: 16 channels of 1 MHz make each IF 16 MHz wide.
  f.ArrangeIFs(0);
  EXPECT_EQ(Offsets(f, 0), (std::vector<double>{0, 16e6, 32e6, 48e6, 64e6}));

  // The step applies from index 2 onwards: IFs 0 to 2 stay, then 32 + 32 = 64 and 64 + 32 = 96
  // MHz.
  f.SetIFStep(0, 2, 32e6);
  EXPECT_EQ(Offsets(f, 0), (std::vector<double>{0, 16e6, 32e6, 64e6, 96e6}));

  // Removing an IF closes no gap; the others keep their offsets.
  f.DeleteIF(1);
  EXPECT_EQ(Offsets(f, 0), (std::vector<double>{0, 32e6, 64e6, 96e6}));
  // An index past the last IF is ignored.
  f.DeleteIF(7);
  EXPECT_EQ(f.IFs, 4);
  // The arguments are IF, channel and setup row, all from zero: the reference frequency, plus 32
  // MHz for IF 1, plus two channels of 1 MHz.
  EXPECT_EQ(f.Frequency(1, 2, 0), 1.665e9 + 32e6 + 2 * 1e6);
}

TEST(FreqSetup, SetupRowsAreInsertedAndRenumbered) {
  AMFreqSetup f = ThreeIFs();
  // A start other than 0 tells the old row from the one inserted before it, which starts at 0.
  f(0, 0).start = 5e6;
  f.InsertFreqID(0);
  ASSERT_EQ(f.setups(), 2);
  EXPECT_EQ(f.ids(0), 1);
  EXPECT_EQ(f.ids(1), 2);
  EXPECT_EQ(Offsets(f, 0), (std::vector<double>{0, 8e6, 16e6}));
  EXPECT_EQ(Offsets(f, 1), (std::vector<double>{5e6, 8e6, 16e6}));  // the old row as it was

  f.InsertFreqID(2);  // starts where row 1 ends
  // Row 1's last IF starts at 16 MHz and is 8 MHz wide, so the new row begins at 24 MHz.
  EXPECT_EQ(Offsets(f, 2), (std::vector<double>{24e6, 32e6, 40e6}));
  EXPECT_EQ(f.ids(2), 3);
  f.DeleteFreqID(1);
  ASSERT_EQ(f.setups(), 2);
  EXPECT_EQ(f.ids(0), 1);
  EXPECT_EQ(f.ids(1), 2);
  // The row that was third has moved up with its offsets and now carries id 2.
  EXPECT_EQ(f.offset(1, 0), 24e6);
}

TEST(FreqSetup, DefaultFQTableHasOneRowOf24Bytes) {
  AMFreqSetup f;
  std::unique_ptr<AUVXTable> t(f.MakeFQTable());
  EXPECT_EQ(t->id(), 0x215146);
  EXPECT_EQ(t->keyWords(), 0);
  ASSERT_EQ(t->rows(), 1);
  // The row holds a 4-byte id, an 8-byte offset, and 4 bytes each for channel width, total
  // bandwidth and sideband: 4 + 8 + 4 + 4 + 4 = 24.
  EXPECT_EQ(t->rowSize(), 24);
  const char* names[] = {"FRQSEL", "IF FREQ", "CH WIDTH", "TOTAL BANDWIDTH", "SIDEBAND"};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(t->ColumnName(c).Trim(), names[c]);
  const char* r = t->row(0);
  int32_t id, side;
  double ofs;
  float w, total;
  // The fields are packed, so the double starts at byte 4. Copying the bytes avoids reading
  // through a misaligned pointer.
  std::memcpy(&id, r, 4);
  std::memcpy(&ofs, r + 4, 8);
  std::memcpy(&w, r + 12, 4);
  std::memcpy(&total, r + 16, 4);
  std::memcpy(&side, r + 20, 4);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(ofs, 0.0);
  EXPECT_EQ(w, 500000.0f);
  EXPECT_EQ(total, 500000.0f);
  EXPECT_EQ(side, 1);

  AMFreqSetup none;
  none.SetIFCount(0);
  std::unique_ptr<AUVXTable> t0(none.MakeFQTable());
  EXPECT_EQ(t0->rowSize(), 24);  // still one IF per row
}

TEST(FreqSetup, SpectralIndexMapFitsNewDimensions) {
  AMSIMap m;
  m.FitTo(2, 3);
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned c = 0; c < 3; ++c) m(r, c) = (float)(10 * r + c + 1);
  // Growing fills the two directions differently: new columns repeat the last value of their row,
  // so row 1 goes on 13, 13, while new rows are zero.
  m.FitTo(4, 5);
  ASSERT_EQ(m.rows(), 4u);
  ASSERT_EQ(m.columns(), 5u);
  float want[4][5] = {{1, 2, 3, 3, 3}, {11, 12, 13, 13, 13}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 5; ++c) EXPECT_EQ(m(r, c), want[r][c]) << r << "," << c;
}

class ProfileTest : public plat::test::GuiTest {};

TEST_F(ProfileTest, RunSettingsRoundTripAndDefault) {
  AMUVXItem fresh;
  // The value is moved off its default first, so the 1 found afterwards must come from
  // LoadFromINI. The profile must hold no run settings at this point.
  fresh.addType = 0;
  fresh.LoadFromINI();
  EXPECT_EQ(fresh.addType, 1);
  EXPECT_EQ(fresh.fast, 1);
  EXPECT_EQ(fresh.useMFS, 0);
  EXPECT_EQ(fresh.siMap.rows(), 0u);

  AMUVXItem a;
  a.zidIn = "/data/in.zid";
  a.zidOut = "/data/out.zid";
  a.addType = 0;
  a.source = "3C273";
  a.fast = 0;
  a.useMFS = 1;
  // Cell (1, 0) is left unset below and so goes through the profile as the zero that FitTo gave
  // it.
  a.siMap.FitTo(2, 2);
  a.siMap(0, 0) = -0.7f;
  a.siMap(0, 1) = 0.25f;
  a.siMap(1, 1) = 1.5f;
  a.StoreToINI();
  EXPECT_EQ(AfxGetApp()->GetProfileString("SKYSIM-SIMAP", "ROW-COL", ""), "2\t2");
  AMUVXItem b;
  b.LoadFromINI();
  EXPECT_EQ(b.zidIn, a.zidIn);
  EXPECT_EQ(b.zidOut, a.zidOut);
  EXPECT_EQ(b.addType, 0);
  EXPECT_EQ(b.source, "3C273");
  EXPECT_EQ(b.fast, 0);
  EXPECT_EQ(b.useMFS, 1);
  EXPECT_TRUE(b.siMap == a.siMap);

  // Missing pieces and rows read as 0; a damaged size gives an empty map.
  AfxGetApp()->WriteProfileString("SKYSIM-SIMAP", "ROW-COL", "3\t2");
  AfxGetApp()->WriteProfileString("SKYSIM-SIMAP", "ROW0", "4");
  AMSIMap m;
  m.LoadFromINI();
  ASSERT_EQ(m.rows(), 3u);
  // ROW0 now holds one value for two columns, and ROW2 was not written by the two-row map, so both
  // gaps must be filled with zeros.
  EXPECT_EQ(m(0, 0), 4.0f);
  EXPECT_EQ(m(0, 1), 0.0f);
  EXPECT_EQ(m(2, 1), 0.0f);
  // The row count is negative and the column count exceeds 32 bits. The load must also drop the 3
  // by 2 map that m still holds.
  AfxGetApp()->WriteProfileString("SKYSIM-SIMAP", "ROW-COL", "-3\t99999999999");
  m.LoadFromINI();
  EXPECT_EQ(m.rows(), 0u);
}

}  // namespace model_freq_setup_test
