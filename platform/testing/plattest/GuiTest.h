// Tests of windows without a display: the fixture creates the application (once per process) and the Qt
// backend offscreen, points profiles, registry and the user's data, configuration and runtime folders at a
// temporary folder, and scripts every user interface (message boxes, file and folder dialogs, popup menus,
// modal dialogs, program starts and address opens). Tests act with posted messages or a few real Qt events,
// capture window surfaces, and wait with PumpUntil, never with fixed sleeps.
//
//   class PaneTest : public plat::test::GuiTest {};
//   TEST_F(PaneTest, RightClickShowsTheMenu) {
//     MyPane pane; pane.Create(...);
//     ChooseInNextMenu(10105);
//     RightClick(pane, {20, 20});
//     EXPECT_EQ(Menus().size(), 1u);
//   }
#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platcore/UiScript.h"
#include "platgui/CColorDialog.h"
#include "platgui/CDialog.h"
#include "platgui/CMenu.h"
#include "platgui/CPageSetupDialog.h"
#include "platgui/CPrintDialog.h"
#include "platgui/framework.h"

class QWidget;

namespace plat::test {

class GuiTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

public:
  // ---- folders
  const CString& TempFolder() const { return temp_; }  // ends with "/"
  CString TempPath(const char* name) const { return temp_ + name; }

  // ---- message boxes: answered in order; a box nobody expected fails the test (and takes its default)
  void ExpectBox(int answer, const char* textContains = nullptr);
  void AllowUnexpectedBoxes(bool allow = true) { allowBoxes_ = allow; }
  std::vector<plat::MessageBoxCall> Boxes() const { return script_.boxes(); }

  // ---- file and folder dialogs, program starts, addresses (an empty answer cancels; unscripted ones cancel)
  void AnswerFileDialog(const char* path) { script_.answerFileDialogs({path}); }
  void AnswerFolderDialog(const char* folder) { script_.answerFolderDialogs({folder}); }
  std::vector<plat::FileDialogCall> FileDialogs() const { return script_.fileDialogs(); }
  std::vector<plat::FolderDialogCall> FolderDialogs() const { return script_.folderDialogs(); }
  std::vector<plat::StartProgramCall> ProgramStarts() const { return script_.programStarts(); }
  std::vector<CString> UrlOpens() const { return script_.urlOpens(); }
  std::vector<UINT> Beeps() const { return script_.beeps(); }  // MessageBeep types, in order
  plat::UiScript& Script() { return script_; }
  // colour, print and page set-up dialogs answer in order with these; unscripted ones are cancelled (and
  // recorded). A print dialog that OnNextDialog does not claim is answered through its controls: the printer
  // (when named), All or the Pages range (PD_PAGENUMS), copies and print to file, then OK.
  void AnswerColorDialog(COLORREF c) { colorAnswers_.push_back(c); }
  void AnswerPrintDialog(const plat::PrintDialogCall& answer) { printAnswers_.push_back(answer); }
  void AnswerPageSetupDialog(const RECT& margins) { pageSetupAnswers_.push_back(margins); }
  const std::vector<plat::ColorDialogCall>& ColorDialogs() const { return colorCalls_; }
  const std::vector<plat::PrintDialogCall>& PrintDialogs() const { return printCalls_; }
  struct PageSetupShown {
    plat::PageSetupDialogCall call;  // as asked (its paint function is no longer valid)
    QImage sample;                   // the sample page, 170 x 240 pixels
  };
  const std::vector<PageSetupShown>& PageSetupDialogs() const { return pageSetupCalls_; }

  // ---- popup menus: the next one chooses id (0 dismisses it); an unexpected menu fails the test
  void ChooseInNextMenu(UINT id);
  struct MenuShown {
    plat::PopupMenuCall call;
    std::vector<plat::MenuItemInfo> items;  // as shown, after the update pass
  };
  const std::vector<MenuShown>& Menus() const { return menus_; }

  // ---- modal dialogs: fn runs inside the next modal loop whose template id (or caption, when id is 0)
  // matches and is expected to end it (plat::EndModalLoop). A guard ends any modal loop still running after
  // ModalGuardMs and fails the test. The guard only catches hangs: it is long enough for a loaded,
  // sanitized build.
  void OnNextDialog(UINT templateId, std::function<void(HWND)> fn);
  void OnNextDialog(const char* caption, std::function<void(HWND)> fn);
  DWORD ModalGuardMs = 60000;

  // ---- a dialog driven as a user drives it: fn runs inside the dialog's modal loop (its template id) once the
  // dialog has shown; true when the dialog was still open after fn (it is then closed with IDCANCEL).
  bool RunDialog(CDialog& dlg, UINT templateId, const std::function<void(HWND)>& fn);
  static std::string ItemText(HWND dlg, int id);  // a control's text
  static void PressButton(HWND dlg, int id);      // the button's BN_CLICKED, as a click sends it
  // The dialog as a person sees it, after checking that every visible control lies inside its client area. With
  // PLAT_SHOTS naming a folder it is kept there as <name>-offscreen.png, or under a display as
  // <name>-xvfb-grab.png with the whole screen as <name>-screen.png.
  QImage KeepPicture(HWND dlg, const char* name);

  // ---- finding windows (top-level windows and their descendants; parent limits the search)
  static HWND FindById(HWND parent, int id);
  static HWND FindByClass(const char* className, HWND parent = nullptr);
  static HWND FindByCaption(const char* caption, HWND parent = nullptr);

  // ---- acting with posted messages (client coordinates; keys: MK_SHIFT, MK_CONTROL), then pumping
  void Click(HWND hwnd, POINT pt, UINT keys = 0);
  void RightClick(HWND hwnd, POINT pt, UINT keys = 0);  // the release's default sends WM_CONTEXTMENU
  void DoubleClick(HWND hwnd, POINT pt, UINT keys = 0);
  void MouseMove(HWND hwnd, POINT pt, UINT keys = 0);
  void Drag(HWND hwnd, POINT from, POINT to, int steps = 4, UINT keys = 0);
  void Wheel(HWND hwnd, int delta, POINT pt, UINT keys = 0);
  void Key(HWND hwnd, UINT vk, UINT keys = 0, int repeat = 1);  // WM_KEYDOWN, WM_CHAR when it types, WM_KEYUP
  void Type(HWND hwnd, const char* text);                      // WM_CHAR per character (UTF-8 text)
  void SetText(HWND hwnd, const char* text);                   // WM_SETTEXT; EN_CHANGE to the parent once
  void Select(HWND hwnd, int index);  // combo or list selection with its change notification
  void Command(HWND hwnd, UINT id);
  void FireTimer(HWND hwnd, UINT_PTR id);

  // ---- real Qt events, through the backend's translation (mouse events go to the widget under the point, keys
  // and input-method text to the window's keyboard widget)
  void QtClick(HWND hwnd, POINT pt, int qtButton = 1 /* Qt::LeftButton */, int qtModifiers = 0);
  void QtMove(HWND hwnd, POINT pt, int qtButtons = 0, int qtModifiers = 0);
  void QtKey(HWND hwnd, int qtKey, const QString& text = QString(), int qtModifiers = 0);
  void QtWheel(HWND hwnd, POINT pt, int delta, int qtModifiers = 0);
  void QtInput(HWND hwnd, const QString& commit);  // text an input method commits
  static QWidget* Widget(HWND hwnd);

  // ---- pixels: the window's client surface after its pending paints
  QImage Capture(HWND hwnd);
  // The client area as a person sees it after the pending paints: the window with every child window on it.
  QImage Grab(HWND hwnd);

  // ---- pumping
  // The wait is generous (it ends as soon as done holds): a loaded machine runs the sanitizer builds slowly.
  bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);
  void Pump();  // everything waiting now, paints and due timers included

private:
  void keysDown(UINT keys, bool down);
  void onModalStart(const ModalInfo& info);
  void answerPrintDialog(HWND dlg);
  UINT onMenu(const plat::PopupMenuCall& call);

  plat::UiScript script_;
  CString temp_;
  bool allowBoxes_ = false;
  struct ExpectedBox {
    int answer;
    CString text;
  };
  std::deque<ExpectedBox> boxes_;
  std::deque<UINT> menuAnswers_;
  std::deque<COLORREF> colorAnswers_;
  std::deque<plat::PrintDialogCall> printAnswers_;
  std::deque<RECT> pageSetupAnswers_;
  std::vector<plat::ColorDialogCall> colorCalls_;
  std::vector<plat::PrintDialogCall> printCalls_;
  std::vector<PageSetupShown> pageSetupCalls_;
  std::vector<MenuShown> menus_;
  struct ExpectedDialog {
    UINT id;
    CString caption;
    std::function<void(HWND)> fn;
  };
  std::deque<ExpectedDialog> dialogs_;
  std::vector<std::pair<CString, CString>> savedEnv_;
  CString savedProfile_;
  bool hadProfile_ = false;
};

}  // namespace plat::test
