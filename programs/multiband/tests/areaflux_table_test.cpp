// The statistics table: header texts, frequencies in MHz, cells with 6 and 4 digits, "-" for an area without
// index, and the dialog that hosts it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <foundation/Convert.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "../../../convkit/tests/shots.h"
#include "res/resource.h"
#include "views/AMeanSigmaTbl.h"

namespace areaflux_table_test {

class SpectraTable : public plat::test::GuiTest {};

TEST_F(SpectraTable, TextsOfHeadersAndCells) {
  AMatrix<double> first(2, 3), second(2, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double v[2][3] = {{1.23456789, 0.5, 2.0}, {nan, nan, nan}};
  for (unsigned k = 0; k < 2; ++k)
    for (unsigned j = 0; j < 3; ++j) first(k, j) = v[k][j], second(k, j) = 0.0123456 * (j + 1);
  const std::vector<double> freqs = {4.6e9, 5.871234e9, 8.4e9};
  AMeanSigmaTblDlg dlg(&first, &second, &freqs);
  bool ran = false;
  OnNextDialog(IDD_MFS_MEANSIGMA, [&](HWND h) {
    ran = true;
    Pump();
    AMeanSigmaTbl& t = dlg.table;
    ASSERT_TRUE(t.m_hWnd);
    EXPECT_EQ(t.rows(), 3);
    EXPECT_EQ(t.columns(), 4);
    struct Case {
      int row, col;
      const char* text;
    };
    for (const Case& c : std::vector<Case>{{0, 1, "Mean (1)"}, {0, 2, "RMS (1)"}, {0, 3, "Mean (2)"},
                                           {0, 4, "RMS (2)"}, {1, 0, "4600 [MHz]"}, {2, 0, "5871.23 [MHz]"}}) {
      EXPECT_EQ(std::string(t.hdrCellAsStr(c.row, c.col, nullptr)), c.text) << c.row << "," << c.col;
    }
    // Odd columns the first statistic of their area, even ones the second; rows the frequencies.
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr), nValToStr(1.23456789, 6));
    EXPECT_EQ(t.cellAsStr(3, 1, nullptr), nValToStr(2.0, 6));
    EXPECT_EQ(t.cellAsStr(1, 2, nullptr), nValToStr(0.0123456, 4));
    EXPECT_EQ(t.cellAsStr(3, 4, nullptr), nValToStr(0.0370368, 4));
    EXPECT_EQ(std::string(t.cellAsStr(2, 3, nullptr)), "-");
    convtest::shot(Grab(h), "multiband-table");
    Command(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(ran);
}

}  // namespace areaflux_table_test
