// The intersect and unite dialog: ticked windows' ranges intersected or united per axis, OK's checks, and the
// ranges applied to every ticked window.
#include <platgui/CCheckListBox.h>

#include "frames/Framekit_Intersect.h"
#include "frames/frames_test_util.h"

namespace frames_intersect_test {

using namespace framestest;

namespace {

class IntersectTest : public FramesTest {
protected:
  // Gives the map window itself rather than its child frame, since the tests read the axis ranges
  // from it; null when the frame could not be created.
  MapWnd* OpenMap(TMinMax r) {
    auto* w = new MapWnd(r);
    return Open("Map", w) ? w : nullptr;
  }
  static CString Text(HWND dlg, int id) {
    // Zeroed so that a control that is not found reads as an empty string.
    char buf[128] = {0};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return CString(buf);
  }
  // Ticks item i of the window list with a click on its box.
  void Tick(HWND dlg, int i) {
    HWND list = ::GetDlgItem(dlg, IDC_INTERSECT_LIST);
    // The permanent map yields only the C++ object already attached to the list. FromHandle could
    // make a temporary plain CWnd instead, for which this cast would be wrong.
    auto* box = static_cast<CCheckListBox*>(CWnd::FromHandlePermanent(list));
    ASSERT_TRUE(box);
    CRect item;
    box->GetItemRect(i, &item);
    // A real click on the box, not a message that sets the check, so that the dialog is notified
    // and recomputes its edits as it does for a user.
    Click(list, box->CheckRect(item).CenterPoint());
  }
  static int Checked(HWND dlg, int i) {
    return (int)::SendDlgItemMessage(dlg, IDC_INTERSECT_LIST, PLAT_LB_GETCHECK, (WPARAM)i, 0);
  }
};

// Maps a and b overlap in X and Y, so the intersection and the union give different numbers. Map c
// lies far off in X, at 100 to 200, so that it would show if an unticked window were counted or
// changed.
TEST_F(IntersectTest, TickedWindowsAreIntersectedOrUnitedAndOkAppliesTheResult) {
  MapWnd* a = OpenMap(rangeOf(0, 10, 0, 4, 0, 1));
  MapWnd* b = OpenMap(rangeOf(5, 20, 1, 3, -1, 2));
  MapWnd* c = OpenMap(rangeOf(100, 200, 0, 4));
  ASSERT_TRUE(a && b && c);
  Framekit_Intersect dlg(&frame);
  dlg.SetParameters(&frame.m_ChildList, nullptr, nullptr);
  // DoModal does not return until the dialog closes, so the steps are handed over beforehand and
  // run while it is open. They have to end with a command that closes it.
  OnNextDialog(IDD_INTERSECT, [&](HWND d) {
    char caption[64];
    ::GetWindowText(d, caption, sizeof caption);
    EXPECT_STREQ(caption, "Intersect/united");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(d, IDC_INTERSECT_QUANT))) << "not offered by the library";
    EXPECT_EQ(::SendDlgItemMessage(d, IDC_INTERSECT_LIST, LB_GETCOUNT, 0, 0), 3);
    char item[64];
    ::SendDlgItemMessage(d, IDC_INTERSECT_LIST, LB_GETTEXT, 0, (LPARAM)item);
    EXPECT_STREQ(item, " Map:1");
    // The expected text goes through valToStr, so the comparison does not depend on how such a
    // large value is written out.
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMIN), valToStr(-1e38)) << "nothing ticked";
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMAX), valToStr(1e38));
    Tick(d, 0);
    Tick(d, 1);
    EXPECT_EQ(Checked(d, 0), 1);
    EXPECT_EQ(Checked(d, 1), 1);
    EXPECT_EQ(Checked(d, 2), 0);
    // An intersection takes the larger minimum and the smaller maximum: X from 0..10 and 5..20
    // gives 5..10, and Y from 0..4 and 1..3 gives 1..3.
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMIN), "5");
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMAX), "10");
    EXPECT_STREQ(Text(d, IDC_INTERSECT_YMIN), "1");
    EXPECT_STREQ(Text(d, IDC_INTERSECT_YMAX), "3");
    // Uniting takes the smaller minimum and the larger maximum, so X becomes 0..20. The switch is
    // per axis, and Y has to keep its 1..3.
    Click(::GetDlgItem(d, IDC_INTERSECT_UNITEDX), {3, 3});
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMIN), "0");
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMAX), "20");
    EXPECT_STREQ(Text(d, IDC_INTERSECT_YMIN), "1") << "Y still intersected";
    // Edited values stand until the next recomputation; Z is not used unless ticked.
    SetText(::GetDlgItem(d, IDC_INTERSECT_YMAX), "2.5");
    EXPECT_TRUE(SaveShot(Grab(d), "intersect_dialog.png"));
    Command(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Both windows receive the same ranges, whatever they had before: X is the union, and the 2.5
  // can only have come from the edited field, as the computed maximum was 3.
  for (MapWnd* w : {a, b}) {
    const TMinMax& r = w->GetAxis()->getMinMax();
    EXPECT_EQ(r.x.min, 0);
    EXPECT_EQ(r.x.max, 20);
    EXPECT_EQ(r.y.min, 1);
    EXPECT_EQ(r.y.max, 2.5);
  }
  EXPECT_EQ(a->GetAxis()->getMinMax().z.max, 1) << "z kept";
  EXPECT_EQ(c->GetAxis()->getMinMax().x.min, 100) << "an unticked window is left alone";
}

TEST_F(IntersectTest, OkRefusesWhatCannotBeApplied) {
  MapWnd* a = OpenMap(rangeOf(0, 10, 0, 4));
  MapWnd* b = OpenMap(rangeOf(20, 30, 0, 4));
  ASSERT_TRUE(a && b);
  Framekit_Intersect dlg(&frame);
  dlg.SetParameters(&frame.m_ChildList, nullptr, nullptr);
  OnNextDialog(IDD_INTERSECT, [&](HWND d) {
    // The box is modal too, so its answer has to be arranged before the command that raises it. A
    // refused OK leaves the dialog open, which lets one handler try several cases in turn.
    ExpectBox(IDOK, "Please select intersect/united windows.");
    Command(d, IDOK);
    // The list's context menu ticks every window.
    ChooseInNextMenu(ID_INTERSECT_MARK_ALL);
    RightClick(::GetDlgItem(d, IDC_INTERSECT_LIST), {30, 5});
    EXPECT_EQ(Checked(d, 0), 1);
    EXPECT_EQ(Checked(d, 1), 1);
    // The larger minimum of 0..10 and 20..30 is 20 and the smaller maximum is 10. The dialog shows
    // this reversed range as it is, and only OK objects to it.
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMIN), "20") << "disjoint: min above max";
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMAX), "10");
    ExpectBox(IDOK, "Maximum must be greater minimum for coorinate X.");
    Command(d, IDOK);
    // X and Y start in use, so one click on each switches it off, and with Z unused as well there
    // is nothing left to apply.
    Click(::GetDlgItem(d, IDC_INTERSECT_USEX), {3, 3});
    Click(::GetDlgItem(d, IDC_INTERSECT_USEY), {3, 3});
    ExpectBox(IDOK, "Not use any coordinate or quantization.");
    Command(d, IDOK);
    // Only Y is in use again. X still holds its reversed 20..10, which OK has to ignore for an
    // axis that is not used.
    Click(::GetDlgItem(d, IDC_INTERSECT_USEY), {3, 3});
    SetText(::GetDlgItem(d, IDC_INTERSECT_YMIN), "3");
    SetText(::GetDlgItem(d, IDC_INTERSECT_YMAX), "3");
    Command(d, IDOK);  // equal bounds pass
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Three refusals and no more: the last OK, with Y at 3..3, raised no box.
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(a->GetAxis()->getMinMax().x.max, 10) << "X was not used";
  // Equal bounds were applied; the axis widens an empty range about its middle when it draws.
  const TMnMx& y = b->GetAxis()->getMinMax().y;
  // The exact bounds after widening are left open; the test asks for a middle of 3 and a range
  // narrower than the 0..4 the window began with.
  EXPECT_EQ((y.min + y.max) / 2, 3);
  EXPECT_LT(y.max - y.min, 4);

  // Unmark all leaves the edits at the empty ranges, and Cancel changes nothing.
  Framekit_Intersect again(&frame);
  again.SetParameters(&frame.m_ChildList, nullptr, nullptr);
  OnNextDialog(IDD_INTERSECT, [&](HWND d) {
    Tick(d, 1);
    // The menu choice is arranged first because the right click opens the menu, which waits for an
    // answer.
    ChooseInNextMenu(ID_INTERSECT_UNMARK_ALL);
    RightClick(::GetDlgItem(d, IDC_INTERSECT_LIST), {30, 5});
    EXPECT_EQ(Checked(d, 1), 0);
    EXPECT_STREQ(Text(d, IDC_INTERSECT_XMIN), valToStr(-1e38));
    SetText(::GetDlgItem(d, IDC_INTERSECT_XMIN), "-5");
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  // The minimum is still the one the map was opened with: X was switched off in the first dialog,
  // and the -5 typed into the second was cancelled.
  EXPECT_EQ(a->GetAxis()->getMinMax().x.min, 0);
}

}  // namespace

}  // namespace frames_intersect_test
