// Tool tips: the tools' widgets carry the texts while the control is active.
#include <QWidget>

#include <platgui/CToolTipCtrl.h>

#include "window_test_util.h"

namespace tooltip_test {

namespace {

// Reads the tip from the Qt widget behind the window, so the checks see what is really set there
// and not the control's own record.
QString tipOf(HWND h) { return plat::WindowWidget(h)->toolTip(); }

TEST_F(WindowTest, ToolTipsGoToTheToolsWhileActive) {
  RecordingPane parent;
  ASSERT_TRUE(parent.CreatePane(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 60)));
  CStatic a, b;
  ASSERT_TRUE(a.Create("a", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 1));
  ASSERT_TRUE(b.Create("b", WS_VISIBLE, CRect(60, 0, 110, 20), &parent, 2));
  {
    // The inner block destroys the control while both tools still exist, so their widgets can be
    // examined afterwards.
    CToolTipCtrl tip;
    EXPECT_FALSE(tip.AddTool(&a, "no parent yet"));
    EXPECT_FALSE(tip.Create(nullptr));
    ASSERT_TRUE(tip.Create(&parent));
    ASSERT_TRUE(tip.AddTool(&a, "first"));
    ASSERT_TRUE(tip.AddTool(&b, "second"));
    EXPECT_EQ(tip.GetToolCount(), 2);
    EXPECT_TRUE(tipOf(a).isEmpty()) << "not active yet";
    tip.Activate(TRUE);
    EXPECT_EQ(tipOf(a), QString("first"));
    EXPECT_EQ(tipOf(b), QString("second"));
    // The control is active, so the new text must reach the widget at once, without another
    // Activate.
    tip.UpdateTipText("changed", &a);
    CString text;
    tip.GetText(text, &a);
    EXPECT_STREQ(text, "changed");
    EXPECT_EQ(tipOf(a), QString("changed"));
    tip.DelTool(&b);
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_TRUE(tipOf(b).isEmpty());
    tip.Activate(FALSE);
    EXPECT_TRUE(tipOf(a).isEmpty());
    // Activated again so that a tip is set when the control goes; otherwise the last check would
    // hold trivially.
    tip.Activate(TRUE);
  }
  EXPECT_TRUE(tipOf(a).isEmpty()) << "a control that goes takes its tips with it";
}

}  // namespace

}  // namespace tooltip_test
