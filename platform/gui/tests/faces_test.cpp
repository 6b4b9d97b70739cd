// The Qt widgets of the standard controls: they show the control's state, and what a person does to them comes
// back to the control as its messages (input methods included).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTabBar>

#include "ctl_test_util.h"
#include "platcore/CProgressCtrl.h"

namespace faces_test {

namespace {

class FaceTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_TRUE(host.Make());
  }
  // The Qt widget that shows a control (its window's keyboard widget).
  template <class W>
  static W* face(HWND h) {
    QWidget* w = Widget(h);
    return w ? qobject_cast<W*>(w->focusProxy()) : nullptr;
  }
  ControlHost host;
};

// Records the characters an edit is typed.
class CharEdit : public CEdit {
public:
  std::vector<WPARAM> chars;

protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_CHAR) chars.push_back(wp);
    return CEdit::WindowProc(msg, wp, lp);
  }
};

TEST_F(FaceTest, CyrillicTypedByKeyAndByInputMethodArrivesAsCharacters) {
  CharEdit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 160, 32), &host, 10));
  e.SetFocus();
  Pump();
  QtKey(e, 0x42F, QString::fromUtf8("Я"));   // a key of a Cyrillic layout
  QtInput(e, QString::fromUtf8("н"));        // a character committed by an input method
  EXPECT_EQ(e.chars, (std::vector<WPARAM>{0x42F, 0x43D}));
  CString s;
  e.GetWindowText(s);
  EXPECT_STREQ(s, "Ян");
  EXPECT_EQ(host.Count(WM_COMMAND, EN_CHANGE), 2);
  QLineEdit* le = face<QLineEdit>(e);
  ASSERT_NE(le, nullptr);
  EXPECT_EQ(le->text(), QString::fromUtf8("Ян"));
  EXPECT_TRUE(le->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST_F(FaceTest, WidgetsShowTheControlsState) {
  CButton check;
  ASSERT_TRUE(check.Create("Every &point", BS_AUTO3STATE | WS_VISIBLE, CRect(0, 0, 120, 20), &host, 1));
  check.SetCheck(BST_INDETERMINATE);
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_NOHIDESEL, CRect(0, 30, 150, 52), &host, 2));
  edit.SetWindowText("Хорошо, ok");
  edit.SetSel(0, 13);  // bytes: the six Cyrillic letters and the comma
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 60, 150, 160), &host, 3));
  for (const char* s : {"Point", "Disk"}) combo.AddString(s);
  combo.SetCurSel(1);
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE, CRect(160, 0, 360, 30), &host, 4));
  slider.SetRange(0, 50);
  slider.SetPos(20);
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(160, 40, 390, 140), &host, 5));
  tab.InsertItem(0, "Time");
  tab.InsertItem(1, "Points");
  tab.SetCurSel(1);
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(160, 150, 360, 166), &host, 6));
  bar.SetPos(40);
  CEdit lines;
  ASSERT_TRUE(lines.Create(WS_VISIBLE | ES_MULTILINE | ES_NOHIDESEL, CRect(0, 170, 150, 230), &host, 7));
  lines.SetWindowText("один\r\ntwo\r\nthree");
  lines.SetSel(8, 12);  // bytes: the line break after the four Cyrillic letters and "tw"
  Pump();

  auto* cb = face<QCheckBox>(check);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(cb->text(), "Every &point");
  auto* le = face<QLineEdit>(edit);
  ASSERT_NE(le, nullptr);
  EXPECT_EQ(le->selectedText(), QString::fromUtf8("Хорошо,"));
  auto* co = face<QComboBox>(combo);
  ASSERT_NE(co, nullptr);
  EXPECT_EQ(co->currentText(), "Disk");
  auto* sl = face<QSlider>(slider);
  ASSERT_NE(sl, nullptr);
  EXPECT_EQ(sl->value(), 20);
  EXPECT_EQ(sl->maximum(), 50);
  QTabBar* tb = Widget(tab)->findChild<QTabBar*>();
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->count(), 2);
  EXPECT_EQ(tb->currentIndex(), 1);
  auto* pb = face<QProgressBar>(bar);
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(pb->value(), 40);
  auto* pe = face<QPlainTextEdit>(lines);
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe->document()->blockCount(), 3);
  EXPECT_EQ(pe->textCursor().selectedText(), QString::fromUtf8("\u2029tw"));  // a line break is one character
  EXPECT_EQ(QApplication::style()->name().toLower(), qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE")
                                                         ? QString("fusion")
                                                         : QApplication::style()->name().toLower());
}

TEST_F(FaceTest, ClicksOnTheWidgetsHitWhatTheyShow) {
  // a check box
  CButton check;
  ASSERT_TRUE(check.Create("Every point", BS_AUTOCHECKBOX | WS_VISIBLE, CRect(0, 0, 120, 20), &host, 1));
  QtClick(check, {5, 10});
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  EXPECT_EQ(host.Count(WM_COMMAND, BN_CLICKED), 1);
  // an edit: the caret goes where the line edit shows the character
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 30, 200, 52), &host, 2));
  edit.SetWindowText("abcdefghij");
  Pump();
  QLineEdit* le = face<QLineEdit>(edit);
  ASSERT_NE(le, nullptr);
  int x = 0;
  while (x < le->width() && le->cursorPositionAt(QPoint(x, le->height() / 2)) < 6) ++x;
  QtClick(edit, {x, 8});
  int a = -1, b = -1;
  edit.GetSel(a, b);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(b, 6);
  // a tab of the tab bar
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(210, 0, 400, 120), &host, 3));
  tab.InsertItem(0, "Time");
  tab.InsertItem(1, "Points");
  Pump();
  CRect r;
  ASSERT_TRUE(tab.GetItemRect(1, &r));
  QtClick(tab, r.CenterPoint());
  EXPECT_EQ(tab.GetCurSel(), 1);
  // a row of a list box
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY | WS_BORDER, CRect(0, 60, 150, 160), &host, 4));
  for (const char* s : {"zero", "one", "two", "three"}) list.AddString(s);
  Pump();
  int ih = list.GetItemHeight(0);
  QtClick(list, {20, 2 * ih + ih / 2});
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_EQ(host.Count(WM_COMMAND, LBN_SELCHANGE), 1);
  // a slider: a press on the thumb drags it
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE, CRect(210, 130, 410, 160), &host, 5));
  slider.SetRange(0, 100);
  slider.SetPos(50);
  CRect thumb;
  slider.GetThumbRect(&thumb);
  EXPECT_GT(thumb.Width(), 0);
  host.notes.clear();
  PostMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(thumb.CenterPoint().x, thumb.CenterPoint().y));
  PostMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(thumb.CenterPoint().x + 40, thumb.CenterPoint().y));
  PostMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(thumb.CenterPoint().x + 40, thumb.CenterPoint().y));
  Pump();
  EXPECT_GT(slider.GetPos(), 50);
  EXPECT_EQ(face<QSlider>(slider)->value(), slider.GetPos());
}

TEST_F(FaceTest, AGroupBoxLetsTheMouseThroughToTheControlsItFrames) {
  CButton group, inner;
  ASSERT_TRUE(group.Create("Source", BS_GROUPBOX | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1));
  ASSERT_TRUE(inner.Create("Every point", BS_AUTOCHECKBOX | WS_VISIBLE, CRect(20, 30, 150, 50), &host, 2));
  Pump();
  QtClick(host, {30, 40});  // on the check box, inside the group box that lies above it
  EXPECT_EQ(inner.GetCheck(), BST_CHECKED);
  EXPECT_NE(face<QGroupBox>(group), nullptr);
}

}  // namespace

}  // namespace faces_test
