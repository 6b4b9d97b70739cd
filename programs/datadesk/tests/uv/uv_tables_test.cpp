// The point tables: flagging rows into the file, one write per record, in-place value edits, the abscissa
// column of the radius and (u, v, w) table, and the model replacing values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "uv/ARandSearch.h"
#include "uv/AEUVTables.h"
#include "foundation/Convert.h"
#include "uv_fixture.h"

namespace uv_uv_tables_test {

namespace {

using namespace uvtest;

// Tests keep a table in an inner block and read the file after it. A changed record can wait in
// the table's buffer, and it is in the file once the table is gone.
class UVTables : public ddtest::EditorTest {
protected:
  void Make(const Layout& lay = Layout()) {
    path = Path("table.zid");
    ASSERT_TRUE(Write(path, lay));
  }
  // The order of the points is the order of the table's rows, counted from 1.
  void List(std::initializer_list<AEUVRPosRec> points) {
    for (const AEUVRPosRec& p : points) list.Add(p);
  }
  std::string path;
  AEUVRPosArray list;
};

// A zero weight has no size to negate, so only the sign bit tells flagged from unflagged. The
// table shows x for both, since neither is a good weight.
TEST_F(UVTables, FlaggingAZeroWeightStoresMinusZeroAndShowsX) {
  Layout lay;
  lay.extra = [](int n, AUVXGroup&, AUVXVisibility& v) {
    if (n == 4) v(1, 0, 0).weight = 0;
  };
  Make(lay);
  List({{4, 1}, {4, 0}});
  {
    AEUVPlaneTable t;
    ASSERT_TRUE(t.SetParameters(&list, path.c_str(), 0, kUVAmplitude, 0));
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr), "x");
    EXPECT_EQ(t.cellAsStr(2, 1, nullptr), "v");
    ASelectRect sel{1, 1, 1, 1};
    t.SetSelectRect(sel);
    // cmMark(0) flags the selected rows and cmMark(1) takes the flag away.
    t.cmMark(0);
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr), "x");
    EXPECT_TRUE(t.IsChanged());
  }
  Records r = ReadAll(path);
  EXPECT_EQ(r.values[4](1, 0).weight, 0.0f);
  // -0 equals 0 in a comparison, so the check above passes for both and the sign bit has to be
  // tested by itself.
  EXPECT_TRUE(std::signbit(r.values[4](1, 0).weight)) << "flagged zero is -0";
  EXPECT_EQ(r.values[4](0, 0).weight, 1.0f);
  {
    AEUVPlaneTable t;
    ASSERT_TRUE(t.SetParameters(&list, path.c_str(), 0, kUVAmplitude, 0));
    ASelectRect sel{1, 1, 1, 1};
    t.SetSelectRect(sel);
    t.cmMark(1);
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr), "x") << "+0 is still not a good weight";
  }
  r = ReadAll(path);
  EXPECT_FALSE(std::signbit(r.values[4](1, 0).weight));
}

// Rows 1 and 2 are two channels of record 3, so they share one buffered record and cost one write.
// The corners of the selection may come in either order.
TEST_F(UVTables, TwoRowsOfOneRecordAreWrittenOnceAndABottomUpSelectionIsTaken) {
  Make();
  List({{3, 0}, {3, 1}, {7, 0}, {9, 1}});
  {
    AEUVPlaneTable t;
    ASSERT_TRUE(t.SetParameters(&list, path.c_str(), 0, kUVReal, 0));
    ASelectRect sel{2, 1, 1, 1};  // rows 2 to 1, given bottom-up
    t.SetSelectRect(sel);
    t.cmMark(0);
    EXPECT_EQ(t.RecordWrites(), 0) << "the record stays in the buffer";
    t.cellAsStr(3, 1, nullptr);  // moving to another record stores the buffer
    EXPECT_EQ(t.RecordWrites(), 1);
    t.changeCell(4, 1);
    // Had column 2 toggled the flag as well, record 9 would be back to a good weight in channel 1.
    t.changeCell(4, 2);  // other columns do nothing
  }
  Records r = ReadAll(path);
  EXPECT_LT(r.values[3](0, 0).weight, 0);
  EXPECT_LT(r.values[3](1, 0).weight, 0);
  EXPECT_GT(r.values[7](0, 0).weight, 0);
  EXPECT_LT(r.values[9](1, 0).weight, 0);
  EXPECT_GT(r.values[9](0, 0).weight, 0);
}

// The starting value (3, 4) has amplitude 5, which keeps the results exact: amplitude 10 doubles
// both parts to (6, 8), and phase 90 turns the vector to (0, 5). With the snr switch the shown
// value is multiplied by |w|, so an entered 10 is stored as 10 / 2 = 5.
TEST_F(UVTables, ValueEditsParseWholeNumbersAndUndoTheScale) {
  Layout lay;
  lay.extra = [](int n, AUVXGroup&, AUVXVisibility& v) {
    if (n == 2) v(0, 0, 0) = AUVXComplex(3, 4, 2);
    if (n == 5) v(0, 0, 0) = AUVXComplex(3, 4, 0);
  };
  Make(lay);
  List({{2, 0}, {5, 0}});
  struct Case {
    int type, snr, row;
    const char* text;
    float re, im;
  } cases[] = {
      {kUVReal, 0, 1, "7", 7, 4},
      {kUVImag, 1, 1, "10", 3, 5},          // divided by |w| = 2
      {kUVAmplitude, 0, 1, "10", 6, 8},     // phase kept
      {kUVPhase, 0, 1, "90", 0, 5},         // amplitude kept
      {kUVReal, 1, 2, "7", 7, 4},           // weight 0: stored unscaled
  };
  for (const Case& c : cases) {
    // Writes the file anew for each case, so no edit carries over into the next.
    ASSERT_TRUE(Write(path, lay));
    {
      AEUVPlaneTable t;
      ASSERT_TRUE(t.SetParameters(&list, path.c_str(), 0, c.type, c.snr));
      // A refused entry returns 0 and must leave the table unchanged, both for text with a
      // trailing letter and for a column that is not the value.
      EXPECT_EQ(t.setCellStr(c.row, 6, "7x"), 0);
      EXPECT_EQ(t.setCellStr(c.row, 5, "7"), 0) << "only the value column is edited";
      EXPECT_FALSE(t.IsChanged());
      EXPECT_EQ(t.setCellStr(c.row, 6, c.text), 1);
      EXPECT_EQ(t.strCell(c.row, 6), t.cellAsStr(c.row, 6, nullptr));
    }
    Records r = ReadAll(path);
    const AUVXComplex& v = r.values[c.row == 1 ? 2 : 5](0, 0);
    EXPECT_NEAR(v.re, c.re, 1e-5) << c.type << " " << c.text;
    EXPECT_NEAR(v.im, c.im, 1e-5) << c.type << " " << c.text;
  }
}

// Record 16 has u = 10 x 2 - 30 = -10 and v = 0. The value is that of Stokes 1: sqrt(2) times the
// weight 2. With type none there is no value column, so five columns remain.
TEST_F(UVTables, TheColumnsShowPositionsAndTheChosenValue) {
  Make();
  List({{16, 1}});
  AEUVPlaneTable t;
  ASSERT_TRUE(t.SetParameters(&list, path.c_str(), 1, kUVAmplitude, 1));
  EXPECT_EQ(t.columns(), 6);
  EXPECT_EQ(t.hdrCellAsStr(0, 6, nullptr), "Amplitude");
  EXPECT_EQ(t.hdrCellAsStr(1, 0, nullptr), "1");
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr), "1");
  EXPECT_EQ(t.cellAsStr(1, 3, nullptr), "2-4");
  EXPECT_EQ(t.cellAsStr(1, 6, nullptr), valToStr(std::sqrt(2.0) * 2));  // Stokes 1: (-1, -1), |w| 2
  EXPECT_EQ(t.cellAsStr(1, 4, nullptr), valToStr((double)Stored(-10) * kF1));
  AEUVPlaneTable none;
  ASSERT_TRUE(none.SetParameters(&list, path.c_str(), 0, kUVNone, 0));
  EXPECT_EQ(none.columns(), 5);
}

TEST_F(UVTables, TheRadiusTableShowsItsAbscissaAndTheModel) {
  Make();
  List({{12, 0}, {13, 1}});
  AEUVRTable t;
  ASSERT_TRUE(t.SetParameters(&list, path.c_str(), 0, kUVAmplitude, kAbsTime, 0, 0, nullptr));
  EXPECT_EQ(t.hdrCellAsStr(0, 4, nullptr), "Time");
  // Records are 10 s apart, so record 12 shows 120 s.
  EXPECT_EQ(t.cellAsStr(1, 4, nullptr), timeToStr(120.0, 0));
  EXPECT_EQ(t.columns(), 5);
  EXPECT_EQ(t.GetMenuID(), IDR_UV_R_TABLE_MENU);

  double x[12], y[12];
  for (int i = 0; i < 12; ++i) {
    x[i] = i * 3;
    y[i] = 2 * std::exp(-(x[i] / 10) * (x[i] / 10));
  }
  ARSearch fit(x, y, 12);
  // The parameters are set by hand to the curve of y, height 2 and width 10, and the second
  // component gets height 0, so the expected model does not depend on how well a search converges.
  fit.P(0, 0) = 2;
  fit.P(1, 0) = 10;
  fit.P(0, 1) = 0;
  fit.P(1, 1) = 1;
  {
    AEUVRTable r;
    ASSERT_TRUE(r.SetParameters(&list, path.c_str(), 0, kUVAmplitude, kAbsRuv, 0, 0, &fit));
    EXPECT_EQ(r.columns(), 6);
    EXPECT_EQ(r.hdrCellAsStr(0, 6, nullptr), "Aproximation");
    EXPECT_EQ(r.GetMenuID(), IDR_UV_R_FIT_TABLE_MENU);
    // Record 12 lies at (20, -10), so the radius is about 22.4 and the model there is 2 exp(-5),
    // about 0.013.
    const double radius = r.Abscissa(1);
    EXPECT_NEAR(radius, std::hypot(At(Stored(20), kF0), At(Stored(-10), kF0)), 1e-6);
    EXPECT_EQ(r.cellAsStr(1, 6, nullptr), valToStr(GaussModel(&fit, radius)));
    r.Approximate(1, 2);
  }
  Records rec = ReadAll(path);
  const AUVXComplex& v = rec.values[12](0, 0);
  const double radius = std::hypot(At(rec.groups[12].U, kF0), At(rec.groups[12].V, kF0));
  EXPECT_NEAR(std::hypot(v.re, v.im), GaussModel(&fit, radius), 1e-5);
  // Record 12 started as (2.2, 0.5). Replacing its value by the model changes the modulus and
  // leaves this angle.
  EXPECT_NEAR(std::atan2(v.im, v.re), std::atan2(0.5, 1 + 1.2), 1e-5) << "the phase is kept";
}

}  // namespace

}  // namespace uv_uv_tables_test
