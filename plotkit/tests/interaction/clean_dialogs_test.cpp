// The CLEAN parameter dialog and the beam dialogs, driven as a user would: texts typed, OK pressed, the record read.

#include <cstdlib>

#include <axes/A2_3DAxis.h>
#include <platgui/CComboBox.h>
#include <plattest/GuiTest.h>

#include "clean_shots.h"

#include "interaction/dialogs/ABeamInfoDlg.h"
#include "interaction/dialogs/ACLNParamDlg.h"
#include "interaction/dialogs/ACleanBeamShapeDlg.h"
#include "interaction/trackers/ATrackerArrayInAxis.h"

namespace interaction_clean_dialogs_test {

namespace {

// The tests queue a handler, then call DoModal, which blocks until that handler has closed the
// dialog; values stored in the record are checked after that.
class CleanDialogsTest : public plat::test::GuiTest {
protected:
  static CString text(HWND dlg, int id) {
    char buf[256] = {0};
    ::GetWindowText(FindById(dlg, id), buf, sizeof buf);
    return buf;
  }
  // Presses OK with the text in the edit; true when the dialog refused it (a box and still open).
  bool refused(HWND dlg, int id, const char* value, const char* keep) {
    SetText(FindById(dlg, id), value);
    // Counted before OK is pressed, so that boxes from earlier refusals don't matter: a refusal is
    // exactly one new box with the dialog still open.
    const size_t boxes = Boxes().size();
    AllowUnexpectedBoxes(true);
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    AllowUnexpectedBoxes(false);
    const bool r = ::IsWindow(dlg) && Boxes().size() == boxes + 1;
    // The edit gets the keep text back, so that with a valid keep text the next OK isn't refused
    // because of this field.
    if (::IsWindow(dlg)) SetText(FindById(dlg, id), keep);
    return r;
  }
  void keep(HWND h, const char* name) { KeepCleanShot(*this, h, name); }
};

TEST_F(CleanDialogsTest, BeamInformationShowsWidthsAngleCutTowardZeroAndArea) {
  struct Case {
    double angle;
    const char* shown;
  };
  // Cutting differs from rounding, which would give 12.4, and from flooring, which would give
  // -12.4 for the negative angle. The area is pi / 4 * 2 * 1 = 1.5708, shown as 1.57.
  for (Case c : {Case{12.39, "12.3\u00B0"}, Case{-12.39, "-12.3\u00B0"}}) {
    ABeamInfoDlg dlg;
    dlg.SetParameters(2, 1, c.angle);
    OnNextDialog(ABeamInfoDlg::IDD, [&](HWND h) {
      EXPECT_EQ(text(h, ABeamInfoDlg::IDC_LARGE), "2[as]");
      EXPECT_EQ(text(h, ABeamInfoDlg::IDC_SMALL), "1[as]");
      EXPECT_EQ(text(h, ABeamInfoDlg::IDC_ANGLE), c.shown);
      EXPECT_EQ(text(h, ABeamInfoDlg::IDC_AREA), "1.57");
      if (c.angle > 0) keep(h, "beam-information");
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
  }
}

TEST(BeamInfoTexts, ThreeSignificantDigits) {
  struct Case {
    double v;
    const char* shown;
  };
  // Zeros in front don't count as digits, so 0.012345 keeps 0.0123; 123.45 loses its whole
  // fraction, and 2.5 isn't padded to 2.50.
  for (Case c : {Case{1.23456, "1.23[as]"}, Case{12.345, "12.3[as]"}, Case{123.45, "123[as]"}, Case{0.012345, "0.0123[as]"},
                 Case{2.5, "2.5[as]"}})
    EXPECT_EQ(ABeamInfoDlg::WidthText(c.v), c.shown) << c.v;
}

TEST_F(CleanDialogsTest, BeamShapeRefusesOutOfRangeAndStoresOnOKOnly) {
  ACleanBeamPar beam;  // zero widths: not confirmable as it stands
  beam.shape = ACleanBeamPar::Lorentz;
  ACleanBeamShapeDlg dlg;
  dlg.SetParameters(&beam);
  OnNextDialog(ACleanBeamShapeDlg::IDD, [&](HWND h) {
    EXPECT_FALSE(::IsWindowVisible(FindById(h, ACleanBeamShapeDlg::IDC_GRAPH)));
    // The list index stands for the shape: Lorentz is entry 1 here, and entry 2, selected below,
    // is stored as Hat.
    EXPECT_EQ(::SendMessage(FindById(h, ACleanBeamShapeDlg::IDC_SHAPE), LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(refused(h, ACleanBeamShapeDlg::IDC_FWHM2, "0", "0"));  // the first width is 0 too
    SetText(FindById(h, ACleanBeamShapeDlg::IDC_FWHM1), "3");
    // The first width is valid now, so this refusal is due to the second alone; 1.5 is left behind
    // for the final OK.
    EXPECT_TRUE(refused(h, ACleanBeamShapeDlg::IDC_FWHM2, "0", "1.5"));
    // Half a degree past either end is refused; the ends themselves are accepted, -180 in this
    // dialog and 180 in the next.
    EXPECT_TRUE(refused(h, ACleanBeamShapeDlg::IDC_ANGLE, "180.5", "0"));
    EXPECT_TRUE(refused(h, ACleanBeamShapeDlg::IDC_ANGLE, "-180.5", "0"));
    keep(h, "beam-shape");
    Select(FindById(h, ACleanBeamShapeDlg::IDC_SHAPE), 2);
    SetText(FindById(h, ACleanBeamShapeDlg::IDC_ANGLE), "-180");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(beam.fwhm1, 3);
  EXPECT_EQ(beam.fwhm2, 1.5);
  EXPECT_EQ(beam.positionAngle, -180);
  EXPECT_EQ(beam.shape, ACleanBeamPar::Hat);

  ACleanBeamShapeDlg again;
  again.SetParameters(&beam);
  OnNextDialog(ACleanBeamShapeDlg::IDD, [&](HWND h) {
    SetText(FindById(h, ACleanBeamShapeDlg::IDC_ANGLE), "180");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(again.DoModal(), IDOK);
  // 180 is stored as typed, not folded to the equivalent -180.
  EXPECT_EQ(beam.positionAngle, 180);

  ACleanBeamShapeDlg cancelled;
  cancelled.SetParameters(&beam);
  OnNextDialog(ACleanBeamShapeDlg::IDD, [&](HWND h) {
    SetText(FindById(h, ACleanBeamShapeDlg::IDC_ANGLE), "10");
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  // The 10 typed before Cancel never reaches the record.
  EXPECT_EQ(beam.positionAngle, 180);
}

A2_3DAxis* mapAxis() {
  TMinMax r;
  r.x = TMnMx(-10, 10);
  r.y = TMnMx(-10, 10);
  r.z = TMnMx(0, 1);
  return new A2_3DAxis(-1, 1, &r, ABAxis::afEqualScale);
}

TEST_F(CleanDialogsTest, ParametersConditionBitsAndRanges) {
  ATrackerArrayInAxis boxes;
  ACLNSelectParameters p;
  p.axis = mapAxis();
  p.trackers = &boxes;
  // With 0x4 and 0x8 both set, the condition shown is the one for 0x4, and OK writes back just
  // that one: 0x110F becomes 0x1107. The beam shape button is visible with 0x1000 set.
  p.flags = 0x4 | 0x8 | 0x1000 | 0x3 | 0x100;
  ACLNParamDlg dlg;
  dlg.SetParameters(p);
  OnNextDialog(ACLNParamDlg::IDD, [&](HWND h) {
    HWND combo = FindById(h, ACLNParamDlg::IDC_CONDITION);
    char item[64] = {0};
    ::GetWindowText(combo, item, sizeof item);
    EXPECT_STREQ(item, "Non-negativity");
    EXPECT_TRUE(::IsWindowVisible(FindById(h, ACLNParamDlg::IDC_BEAM_SHAPE)));
    // Each refused call leaves a valid value in its edit, and these are what the last OK stores:
    // 0.2, 0.01 and 300.
    EXPECT_TRUE(refused(h, ACLNParamDlg::IDC_GAIN, "0", "0.2"));
    EXPECT_TRUE(refused(h, ACLNParamDlg::IDC_GAIN, "1.5", "0.2"));
    EXPECT_TRUE(refused(h, ACLNParamDlg::IDC_THRESHOLD, "-0.1", "0.01"));
    EXPECT_TRUE(refused(h, ACLNParamDlg::IDC_ITERATIONS, "1000001", "300"));
    EXPECT_TRUE(refused(h, ACLNParamDlg::IDC_ITERATIONS, "0", "300"));
    keep(h, "clean-parameters");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(p.flags, 0x4 | 0x1000 | 0x3 | 0x100);
  EXPECT_EQ(p.gain, 0.2);
  EXPECT_EQ(p.threshold, 0.01);
  EXPECT_EQ(p.iterations, 300);
}

TEST_F(CleanDialogsTest, HiddenConditionKeepsTheBitsItWasGiven) {
  // With 0x2000 set the condition is hidden, and OK must neither clear a 0x8 that was there nor
  // add a condition bit where none was.
  for (int32_t bits : {0x2000 | 0x8, 0x2000}) {
    ACLNSelectParameters p;
    p.flags = bits;
    ACLNParamDlg dlg;
    dlg.SetParameters(p);
    OnNextDialog(ACLNParamDlg::IDD, [&](HWND h) {
      EXPECT_FALSE(::IsWindowVisible(FindById(h, ACLNParamDlg::IDC_CONDITION)));
      EXPECT_FALSE(::IsWindowVisible(FindById(h, ACLNParamDlg::IDC_CONDITION_LABEL)));
      EXPECT_FALSE(::IsWindowVisible(FindById(h, ACLNParamDlg::IDC_BEAM_SHAPE)));
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(p.flags, bits);
  }
}

TEST_F(CleanDialogsTest, BeamShapeChangedStaysWhenTheParametersAreCancelled) {
  ACLNSelectParameters p;
  p.flags = 0x1000;
  ACLNParamDlg dlg;
  dlg.SetParameters(p);
  OnNextDialog(ACLNParamDlg::IDD, [&](HWND h) {
    // The inner handler is queued before the click, since SendMessage doesn't return until the
    // beam dialog has closed.
    OnNextDialog(ACleanBeamShapeDlg::IDD, [&](HWND b) {
      SetText(FindById(b, ACleanBeamShapeDlg::IDC_FWHM1), "2");
      SetText(FindById(b, ACleanBeamShapeDlg::IDC_FWHM2), "1");
      SetText(FindById(b, ACleanBeamShapeDlg::IDC_ANGLE), "30");
      ::SendMessage(b, WM_COMMAND, IDOK, 0);
    });
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(ACLNParamDlg::IDC_BEAM_SHAPE, BN_CLICKED),
                  (LPARAM)FindById(h, ACLNParamDlg::IDC_BEAM_SHAPE));
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The beam dialog's own OK has already written into p.beam, so cancelling the outer dialog later
  // doesn't undo it.
  EXPECT_EQ(p.beam.fwhm1, 2);
  EXPECT_EQ(p.beam.positionAngle, 30);
}

TEST_F(CleanDialogsTest, ParametersFollowTheDialogSize) {
  ACLNSelectParameters p;
  p.axis = mapAxis();
  ACLNParamDlg dlg;
  dlg.SetParameters(p);
  OnNextDialog(ACLNParamDlg::IDD, [&](HWND h) {
    // The axis is reached through the dialog's member, not by its id. Rectangles are in screen
    // coordinates, and the resize keeps the top left corner in place, so differences come from the
    // growth alone.
    auto place = [&](int id) {
      RECT r;
      HWND w = id == ACLNParamDlg::IDC_AXIS ? dlg.axisWnd.m_hWnd : FindById(h, id);
      ::GetWindowRect(w, &r);
      return r;
    };
    RECT axis0 = place(ACLNParamDlg::IDC_AXIS), ok0 = place(IDOK), gain0 = place(ACLNParamDlg::IDC_GAIN), win;
    ::GetWindowRect(h, &win);
    ::SetWindowPos(h, nullptr, 0, 0, win.right - win.left + 40, win.bottom - win.top + 30, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT axis1 = place(ACLNParamDlg::IDC_AXIS), ok1 = place(IDOK), gain1 = place(ACLNParamDlg::IDC_GAIN);
    // The window grows by 40 x 30. The axis takes up all of it, OK moves with the bottom right
    // corner, and the gain edit stays at the left and moves down with the bottom edge.
    EXPECT_EQ(axis1.right - axis1.left, axis0.right - axis0.left + 40);
    EXPECT_EQ(axis1.bottom - axis1.top, axis0.bottom - axis0.top + 30);
    EXPECT_EQ(ok1.left - ok0.left, 40);
    EXPECT_EQ(ok1.top - ok0.top, 30);
    EXPECT_EQ(gain1.left, gain0.left);
    EXPECT_EQ(gain1.top - gain0.top, 30);
    ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  dlg.DoModal();
}

}  // namespace

}  // namespace interaction_clean_dialogs_test
