// The time-interval dialog: intervals from the scan list or in steps of 600 s, the menu of the table and the
// "Time step" dialog's range.
#include <gtest/gtest.h>

#include <memory>

#include "datadesk_test_util.h"
#include "foundation/Convert.h"
#include "res/resource.h"
#include "time/AETimeTbl.h"
#include "zid/AUVXSkanList.h"
#include "zid/AUVXTable.h"

namespace time_interval_table_test {

namespace {

using ddtest::Text;

class IntervalTableTest : public ddtest::EditorTest {
protected:
  // The dialog over the file, with fn run inside it; the intervals it ends with.
  void Show(const std::string& path, std::function<void(HWND, AETimeTbl&)> fn) {
    AUVXFile f;
    ASSERT_TRUE(f.Open(path.c_str(), 0));
    OnNextDialog(IDD_TIME_DELETE, [&](HWND dlg) {
      auto* t = dynamic_cast<AETimeTbl*>(CWnd::FromHandlePermanent(FindById(dlg, IDC_INTERVAL_TABLE)));
      EXPECT_TRUE(t);
      if (t) fn(dlg, *t);
      Command(dlg, IDCANCEL);
    });
    AETimeDelDlg dlg(&intervals, 0, 1990, &f);
    dlg.DoModal();
  }
  AETimeItems intervals;
};

}  // namespace

TEST_F(IntervalTableTest, WithoutAScanListTheStepsAre600sAndTheScanItemIsGreyed) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 200), 1);
  Show(x, [&](HWND, AETimeTbl& t) {
    EXPECT_EQ(t.intervals->count(), 4);
    EXPECT_EQ(t.rows(), 4);
    EXPECT_EQ(t.cellAsStr(2, 2, nullptr), timeToStr(600, -1));
    ChooseInNextMenu(0);
    RightClick(t.m_hWnd, {40, 30});
    ASSERT_EQ(Menus().size(), 1u);
    bool found = false;
    for (const plat::MenuItemInfo& it : Menus()[0].items)
      if (it.id == ID_TT_LOAD_SL) {
        found = true;
        EXPECT_TRUE(it.state & MF_GRAYED);
      }
    EXPECT_TRUE(found);
    // A click on the mark column toggles the row's mark.
    t.changeCell(3, 1);
    EXPECT_TRUE(t.IsMarked(2));
    t.changeCell(3, 2);
    EXPECT_TRUE(t.IsMarked(2)) << "only the mark column toggles";
  });
}

TEST_F(IntervalTableTest, TheScanListGivesTheIntervals) {
  std::string x = Path("x.zid");
  ASSERT_EQ(ddtest::WriteZID(x, 200), 1);
  {
    AUVXSkanList scans;
    scans.Add(AUVXSkanListItem{100 / 86400.0, 400 / 86400.0, 1, 1});
    scans.Add(AUVXSkanListItem{900 / 86400.0, 1500 / 86400.0, 1, 1});
    std::unique_ptr<AUVXTable> t(scans.ToZIDTable());
    AUVXFile f;
    ASSERT_TRUE(f.Open(x.c_str(), 0));
    f.AddTable(*t);
    ASSERT_TRUE(f.Close());
  }
  Show(x, [&](HWND dlg, AETimeTbl& t) {
    ASSERT_EQ(t.intervals->count(), 2);
    EXPECT_NEAR((*t.intervals)(1).start, 900, 1e-6);
    EXPECT_NEAR((*t.intervals)(1).length, 600, 1e-6);
    // "Fixed step..." with 3600 s over the range gives one interval.
    OnNextDialog(IDD_TIME_STEP, [&](HWND step) {
      EXPECT_EQ(Text(FindById(step, IDC_STEP)).str(), "600");
      AllowUnexpectedBoxes();
      SetText(FindById(step, IDC_STEP), "0.5");
      Command(step, IDOK);
      EXPECT_TRUE(::IsWindow(step)) << "below 1 s is refused";
      SetText(FindById(step, IDC_STEP), "3600");
      Command(step, IDOK);
    });
    Command(t.m_hWnd, ID_TT_FIXED_STEP);
    EXPECT_EQ(t.intervals->count(), 1);
    EXPECT_EQ(t.rows(), 1);
    Command(t.m_hWnd, ID_TT_LOAD_SL);
    EXPECT_EQ(t.intervals->count(), 2);
    (void)dlg;
  });
}

}  // namespace time_interval_table_test
