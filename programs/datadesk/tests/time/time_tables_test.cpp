// The tables of time editing: the point table's flag cycle, edits and approximations, the cell table's flags
// and edits, and the table editor's time rows.
#include <gtest/gtest.h>

#include <cmath>

#include "datadesk_test_util.h"
#include "foundation/Convert.h"
#include "time/AEBFLRTable.h"
#include "time/AETimeTables.h"
#include "time/TimeEditIds.h"

namespace time_time_tables_test {

namespace {

using ddtest::Text;

// Three points of baseline 1-2: re 3, im 4 (amplitude 5, phase 53.13 degrees).
struct PointRows {
  // The tables get pointers to these arrays and write edits straight into points, so a PointRows
  // must outlive the table that shows it. Table rows count from 1: row r shows the point whose
  // index is indices(r - 1).
  AEBFXYArray points;
  AArray<int> indices;
  AArray<double> approx;
  PointRows() {
    for (int k = 0; k < 3; ++k) {
      AEBFXYRec p{};
      p.first = 1 + 10 * k;
      p.count = 2;
      // The extra 0.0004 s is less than a millisecond, so the time column must show 60.0004 as
      // plain 60.
      p.time = 60.0 * k + 0.0004;
      p.re = 3;
      p.im = 4;
      p.ant1 = 1;
      p.ant2 = 2;
      points.Add(p);
      indices.Add(k);
      // One approximation value per row, 90, 91 and 92, all far from the points' own phase of
      // 53.13 degrees so that a replaced phase is easy to tell.
      approx.Add(90 + k);
    }
  }
};

class TimeTablesTest : public ddtest::EditorTest {};

}  // namespace

TEST(PointTable, FourClicksOnTheFlagCellGoRoundToUnflaggedWithTheToggleSet) {
  PointRows d;
  AEGTable t;
  t.SetPointRows(&d.indices, nullptr, &d.points, kPartAmplitude);
  EXPECT_EQ(t.columns(), 4) << "five columns without approximation values";
  // These are the states after each click, starting from an untouched point. Three of them show
  // the same text, so the state itself is checked as well as the cell.
  const int states[] = {AEGTable::stUnflagAll, AEGTable::stFlagged, AEGTable::stFlagAll, AEGTable::stUnflagged};
  const char* texts[] = {"v", "x", "v", "v"};
  for (int k = 0; k < 4; ++k) {
    t.changeCell(2, 1);
    EXPECT_EQ(AEGTable::StateOf(d.points(1).flags), states[k]) << k;
    EXPECT_EQ(t.cellAsStr(2, 1, nullptr).str(), texts[k]) << k;
    EXPECT_TRUE(NeedsWrite(d.points(1).flags)) << "every state shown is written, " << k;
  }
  // After the full round the flags are not 0 as on an untouched point: the toggle bit stays set.
  // It is what makes NeedsWrite true, so a point flagged in the file is really unflagged there.
  EXPECT_EQ(d.points(1).flags, kFlagToggled);
  EXPECT_TRUE(NeedsWrite(d.points(1).flags)) << "the unflag of the used value is written";
  t.changeCell(2, 2);
  EXPECT_EQ(d.points(1).flags, kFlagToggled) << "only the flag column cycles";
  EXPECT_EQ(d.points(0).flags, 0);
}

TEST(PointTable, CellsShowTheBaselineTimeAndPartValue) {
  PointRows d;
  AEGTable t;
  t.SetPointRows(&d.indices, &d.approx, &d.points, kPartPhase);
  EXPECT_EQ(t.columns(), 5);
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr).str(), "1-2");
  EXPECT_EQ(t.cellAsStr(2, 3, nullptr).str(), timeToStr(60, -1).str()) << "cut to milliseconds";
  EXPECT_EQ(t.hdrCellAsStr(0, 4, nullptr).str(), "Phase");
  EXPECT_EQ(t.hdrCellAsStr(0, 5, nullptr).str(), "Aproximation");
  EXPECT_EQ(t.hdrCellAsStr(3, 0, nullptr).str(), "3 ");
  // The phase is atan2(4, 3), which is 53.1301 degrees.
  EXPECT_NEAR(std::atof(t.cellAsStr(1, 4, nullptr).GetString()), 53.1301, 1e-3);
  // For the parts with two values the sign picks one of them: a positive kPartAmpPhase shows the
  // amplitude and a negative one the phase, just as a negative kPartReIm shows the imaginary part.
  struct Part {
    int part;
    const char* title;
  } parts[] = {{kPartRe, "Re. part"}, {-kPartReIm, "Im. part"}, {kPartAmpPhase, "Amplitude"},
               {-kPartAmpPhase, "Phase"}, {kPartWeight, "Weight"}};
  for (const Part& p : parts) {
    t.SetPointRows(&d.indices, &d.approx, &d.points, p.part);
    EXPECT_EQ(t.hdrCellAsStr(0, 4, nullptr).str(), p.title) << p.part;
  }
}

TEST(PointTable, EditsAreWholeNumbersAndANegativeWeightFlagsThePoint) {
  PointRows d;
  AEGTable t;
  t.SetPointRows(&d.indices, nullptr, &d.points, kPartWeight);
  // The whole text must be one number, though it may have a fraction, as -2.5 below does. Trailing
  // letters, an empty text or a second number are refused before anything is stored.
  for (const char* bad : {"1.5x", "", "x1", "2 3"}) EXPECT_EQ(t.setCellStr(1, 4, bad), 0) << bad;
  EXPECT_EQ(d.points(0).flags, 0) << "a refused edit changes nothing";
  EXPECT_EQ((float)d.points(0).re, 3);
  // The sign of a weight carries the flag: re receives the size 2.5 and the minus becomes
  // kPointFlagged. The later edit to 4 clears that bit again and leaves only kValueEdited.
  ASSERT_EQ(t.setCellStr(1, 4, "-2.5"), 1);
  EXPECT_EQ((float)d.points(0).re, 2.5f);
  EXPECT_EQ(d.points(0).flags, kPointFlagged | kValueEdited);
  EXPECT_EQ(t.strCell(1, 4).str(), "-2.5") << "the editor shows the weight signed";
  ASSERT_EQ(t.setCellStr(1, 4, "4"), 1);
  EXPECT_EQ(d.points(0).flags, kValueEdited);

  // Amplitude keeps the phase, phase (degrees) keeps the amplitude.
  t.SetPointRows(&d.indices, nullptr, &d.points, kPartAmplitude);
  ASSERT_EQ(t.setCellStr(2, 4, "10"), 1);
  // The amplitude goes from 5 to 10, so both parts double: 3 and 4 become 6 and 8.
  EXPECT_NEAR(d.points(1).re, 6, 1e-5);
  EXPECT_NEAR(d.points(1).im, 8, 1e-5);
  t.SetPointRows(&d.indices, nullptr, &d.points, kPartPhase);
  ASSERT_EQ(t.setCellStr(3, 4, "90"), 1);
  // At 90 degrees the whole amplitude of 5 lies in the imaginary part.
  EXPECT_NEAR(d.points(2).re, 0, 1e-5);
  EXPECT_NEAR(d.points(2).im, 5, 1e-5);
  EXPECT_EQ(d.points(2).flags, kValueEdited);
}

TEST_F(TimeTablesTest, ApproximateAllOnPhaseRowsKeepsAmplitudesAndTheMenuGreysWithoutValues) {
  PointRows d;
  AETBLDLG dlg(&d.indices, &d.approx, &d.points, kPartPhase);
  OnNextDialog(IDD_POINT_TABLE_APPROX, [&](HWND h) {
    EXPECT_EQ(Text(h).str(), "Time edit table");
    AEGTable& t = dlg.table;
    ASSERT_TRUE(t.m_hWnd);
    Pump();
    KeepCleanShot(*this, h, "time-edit-table");
    Command(t.m_hWnd, ID_PT_APPROX_ALL);
    for (int k = 0; k < 3; ++k) {
      // On phase rows the approximation replaces only the angle, so the amplitude is still
      // hypot(3, 4) = 5.
      EXPECT_NEAR(std::hypot(d.points(k).re, d.points(k).im), 5, 1e-5);
      EXPECT_NEAR(PointPartValue(d.points(k), kPartPhase), 90 + k, 1e-4);
      EXPECT_TRUE(d.points(k).flags & kValueEdited);
    }
    // Rows 2 and 3 are selected, which leaves the first point outside and shows that the command
    // keeps to the selection.
    ASelectRect sel{2, 1, 3, 4};
    t.SetSelectRect(sel);
    Command(t.m_hWnd, ID_PT_FLAG_TOTAL_SEL);
    EXPECT_EQ(AEGTable::StateOf(d.points(0).flags), AEGTable::stUnflagged);
    EXPECT_EQ(AEGTable::StateOf(d.points(2).flags), AEGTable::stFlagAll);
    Command(t.m_hWnd, ID_PT_UNFLAG_ALL);
    EXPECT_EQ(AEGTable::StateOf(d.points(2).flags), AEGTable::stUnflagged);
    Command(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);

  // Without approximation values the dialog uses another template, IDD_POINT_TABLE, and the
  // callback has to wait for that id.
  AETBLDLG plain(&d.indices, nullptr, &d.points, kPartRe);
  OnNextDialog(IDD_POINT_TABLE, [&](HWND h) {
    ChooseInNextMenu(0);
    RightClick(plain.table.m_hWnd, {60, 30});
    ASSERT_EQ(Menus().size(), 1u);
    int greyed = 0;
    for (const plat::MenuItemInfo& it : Menus()[0].items)
      if (it.id == ID_PT_APPROX_SEL || it.id == ID_PT_APPROX_ALL) greyed += (it.state & MF_GRAYED) ? 1 : 0;
    EXPECT_EQ(greyed, 2);
    Command(h, IDOK);
  });
  EXPECT_EQ(plain.DoModal(), IDOK);
}

// ---- the cell table and the table editor

namespace {

// Two time rows over telescopes 2, 5, 7: row 0 with 2-5 (above) and 5-2 (below), row 1 with 2-7 flagged.
struct CellRows {
  // Each element packs its telescopes into one number, the row's in the low byte and the column's
  // in the high byte. Through map, 2 | 5 << 8 lands in row 1, column 2, and 5 | 2 << 8 in row 2,
  // column 1.
  AArray<AESBFXYRec> elements;
  AArray<AERangePos> rows;
  uint8_t map[3] = {2, 5, 7};
  CellRows() {
    elements.Add(AESBFXYRec{1, 1, 1.5f, 0, (uint16_t)(2 | 5 << 8)});
    elements.Add(AESBFXYRec{1, 1, 2.5f, 0, (uint16_t)(5 | 2 << 8)});
    elements.Add(AESBFXYRec{2, 1, 7.0f, kPointFlagged, (uint16_t)(2 | 7 << 8)});
    // A row gives its first and last element, both included, and its time: elements 0 to 1 at time
    // 0, then element 2 alone at time 10.
    rows.Add(AERangePos{0, 1, 0});
    rows.Add(AERangePos{2, 2, 10});
  }
};

}  // namespace

TEST(CellTable, InvalidTwiceTogglesOnceAndInvalidThenValidRestores) {
  CellRows d;
  AEBFLRTable t;
  t.SetUp(&d.elements, &d.rows, d.map, 3, nullptr);
  ASSERT_EQ(t.HasValue(1, 2), 1);
  ASSERT_EQ(t.HasValue(2, 1), 1);
  EXPECT_EQ(t.HasValue(1, 3), 0);
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr).str(), "1.5");
  // No antenna table was given, so the name is empty and only the telescope number from map is
  // shown.
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr).str(), " (#7)");
  ASelectRect one{1, 2, 1, 2};
  t.SetSelectRect(one);
  // kCellFlagChanged says that the flag differs from the loaded one. Invalid on a valid cell sets
  // it along with kPointFlagged, and going back to valid clears both, so a cell that ends as it
  // began carries no change.
  t.SetCellsValid(0);
  EXPECT_EQ(t.Cell(1, 2).flags, int(kPointFlagged) | kCellFlagChanged);
  t.SetCellsValid(0);
  EXPECT_EQ(t.Cell(1, 2).flags, int(kPointFlagged) | kCellFlagChanged) << "a second invalid changes nothing";
  t.SetCellsValid(1);
  EXPECT_EQ(t.Cell(1, 2).flags, 0) << "back to the loaded state";
  // Valid on a loaded-flagged cell, then invalid again.
  t.SelectSlot(1);
  ASelectRect flagged{1, 3, 1, 3};
  t.SetSelectRect(flagged);
  t.SetCellsValid(1);
  // Here the loaded state is flagged, so it is the valid cell that carries the change bit and the
  // invalid one that does not.
  EXPECT_EQ(t.Cell(1, 3).flags, kCellFlagChanged);
  t.SetCellsValid(0);
  EXPECT_EQ(t.Cell(1, 3).flags, kPointFlagged);
  EXPECT_EQ(t.HasValue(1, 2), 0) << "the cells of the other row are gone";
}

TEST(CellTable, EditsAreWholeNumbersAndReachTheElementsWhenTheRowChanges) {
  CellRows d;
  AEBFLRTable t;
  t.SetUp(&d.elements, &d.rows, d.map, 3, nullptr);
  EXPECT_EQ(t.isEnableAutoEdit(1, 2), 1);
  EXPECT_EQ(t.isEnableAutoEdit(1, 3), 0) << "no value there";
  EXPECT_EQ(t.setCellStr(1, 2, "1.5x"), 0);
  EXPECT_EQ((float)t.Cell(1, 2).value, 1.5f);
  // Cell (2, 1) is the pair 5-2, which is elements(1). The edit stays in the table's own cells
  // until SelectSlot moves to another time row and stores them.
  ASSERT_EQ(t.setCellStr(2, 1, "1.5e3"), 1);
  EXPECT_EQ((float)t.Cell(2, 1).value, 1500.0f);
  EXPECT_EQ(t.Cell(2, 1).flags, kCellValueEdited);
  EXPECT_EQ((float)d.elements(1).value, 2.5f) << "the element changes when the row is left";
  t.SelectSlot(1);
  EXPECT_EQ((float)d.elements(1).value, 1500.0f);
  EXPECT_EQ(d.elements(1).flags, kCellValueEdited);
  EXPECT_EQ(d.elements(0).flags, 0);
}

TEST_F(TimeTablesTest, TheTableEditorFollowsTheTimeRowsAndOkKeepsTheCurrentRow) {
  CellRows d;
  AELRDlg dlg(&d.elements, &d.rows, d.map, 3, nullptr);
  OnNextDialog(IDD_TABLE_EDIT, [&](HWND h) {
    EXPECT_EQ(Text(h).str(), "Table editing");
    ASSERT_TRUE(dlg.times.m_hWnd && dlg.cells.m_hWnd);
    EXPECT_EQ(dlg.times.rows(), 2);
    EXPECT_EQ(dlg.times.cellAsStr(2, 1, nullptr).str(), "10");
    EXPECT_EQ(dlg.times.hdrCellAsStr(0, 1, nullptr).str(), "Time");
    Pump();
    KeepCleanShot(*this, h, "table-editing");
    // Table rows count from 1 and slots from 0, so time row 2 brings up slot 1.
    dlg.times.SetSelectOneCell(2, 1);
    EXPECT_EQ(dlg.cells.CurrentSlot(), 1);
    // The whole 3 by 3 table is selected, but this time row has a value only for 2-7. Valid clears
    // its loaded flag and sets the change bit.
    ASelectRect all{1, 1, 3, 3};
    dlg.cells.SetSelectRect(all);
    Command(dlg.cells.m_hWnd, ID_BFLR_SET_VALID);
    // The time row is never left after the edit, so OK has to store the current cells itself or
    // the last edits would be lost.
    Command(h, IDOK);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(d.elements(2).flags, kCellFlagChanged) << "the current row was stored by OK";
}

}  // namespace time_time_tables_test
