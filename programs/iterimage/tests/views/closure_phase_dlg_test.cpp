// "Select close phases" offscreen over a project of three sources: the message without the input work file, the
// file choices by the files that exist, the item's information and time texts, a view of the input file, and a
// project without a selected source.
#include <filesystem>

#include <foundation/Convert.h>
#include <platgui/modal.h>

#include "dialogs/par_dialog_fixture.h"
#include "views/ZorFFCPhDlg.h"

namespace views_closure_phase_dlg_test {
using namespace itertest;

namespace {

using Dlg = ZorFFCPhDlg;

// Runs the closure phase dialog with real window handles and reads its controls back through the
// static helpers. A dialog offers the file choices by the work files it finds, so the first test
// creates one without the input work file and a second after copying it into place. A selected
// tree item then fills the texts, the triangle list and the state of the view button. The view is
// modal, so its checks are queued before the command that opens it, and their results are compared
// once the loop has ended.
class ClosurePhaseDlg : public ParDialogTest {
protected:
  static bool On(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != 0; }
  static bool Checked(HWND d, int id) { return ::IsDlgButtonChecked(d, id) == BST_CHECKED; }
  static std::string Text(HWND d, int id) {
    char buf[128] = {};
    ::GetDlgItemText(d, id, buf, (int)sizeof(buf));
    return buf;
  }
};

TEST_F(ClosurePhaseDlg, FilesTextsAndView) {
  {
    // Queued before Create, because the box comes up while the dialog is being created and has to
    // be answered there.
    ExpectBox(IDOK, "ZorFFCPhDlg InitDialog");
    Dlg dlg(file, project);
    ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
    Pump();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.str(), "ZorFFCPhDlg InitDialog" + project.InitialZIDName().str());
    EXPECT_EQ(dlg.SelectNumber(1, 0), 1) << "the tree comes from the parameter file";
    dlg.DestroyWindow();
  }
  // Without options copy_file throws if the target exists, so this line also relies on the first
  // dialog having left no file under that name.
  std::filesystem::copy_file(project.zidPath.str(), project.InitialZIDName().str());
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption.str(), "Select close phases");
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_CORRECTED));
  EXPECT_TRUE(Checked(dlg.m_hWnd, Dlg::IDC_INPUT));
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_MODEL));
  EXPECT_FALSE(Checked(dlg.m_hWnd, Dlg::IDC_MODEL));
  // An existing, checked file is not enough for a view: the button waits for a selected item, as
  // the checks after SelectNumber show.
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_VIEW));
  ASSERT_EQ(dlg.SelectNumber(1, 0), 1);
  EXPECT_EQ(dlg.selected->Level(), 4);
  EXPECT_TRUE(On(dlg.m_hWnd, Dlg::IDC_VIEW));
  EXPECT_TRUE(On(dlg.m_hWnd, Dlg::IDC_PARAMETERS));
  ASSERT_FALSE(dlg.sources.empty());
  // The item selected above belongs to the first source, so its texts are compared with entry 0.
  const ZorFFCPhItem& s = dlg.sources[0];
  ASSERT_GT(s.triangles.count(), 0);
  EXPECT_EQ(dlg.selected->GetInfoText().str(), "Telescope ID = " + std::to_string(s.reference) +
                                                   "\nSelected closure phases = " +
                                                   std::to_string(s.triangles.count()));
  EXPECT_EQ(Text(dlg.m_hWnd, Dlg::IDC_START), dateTimeToStr(dlg.selected->intervals.TS, -1).str());
  const AUVXTIntervalPM& ti = dlg.selected->intervals;
  // With AT set the step box shows the fixed text, leading space included, in place of the time
  // TD.
  EXPECT_EQ(Text(dlg.m_hWnd, Dlg::IDC_STEP), ti.AT ? std::string(" Any time") : dateTimeToStr(ti.TD, -1).str());
  EXPECT_TRUE(::IsWindowVisible(dlg.triangles.m_hWnd));
  // Filled by the callback below. If the cast there fails they keep these values, and the checks
  // on panels and pages then fail.
  int panels = 0, pages = 0;
  std::string title, subscript;
  OnNextDialog(ZorFFCPhViewDlg::IDD, [&](HWND h) {
    Pump();
    auto* view = dynamic_cast<ZorFFCPhViewDlg*>(CWnd::FromHandle(h));
    if (view && view->pages.axis) {
      CString c;
      view->GetWindowText(c);
      title = c.str();
      subscript = view->pages.GetSubscript().str();
      panels = view->pages.axis->itemCount();
      pages = (int)::SendMessage(::GetDlgItem(h, ZorFFCPhViewDlg::IDC_PAGE), CB_GETCOUNT, 0, 0);
      const QImage shot = Grab(view->pages.m_hWnd);
      EXPECT_FALSE(shot.isNull());
      if (const char* d = std::getenv("PLAT_SHOTS")) shot.save(QString("%1/closure-phases.png").arg(d));
    }
    // Stands outside the condition so that the loop ends even when the cast fails; otherwise the
    // command that opened the view would not return.
    plat::EndModalLoop(h, IDCANCEL);
  });
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, Dlg::IDC_VIEW, 0);
  Pump();
  const std::string want = "Source ID " + std::to_string(dlg.selected->sourceId) + ", Freq. ID " +
                           std::to_string(dlg.selected->fqId) + ", " + project.params.mixes(0).asString().str();
  EXPECT_EQ(title, want);
  EXPECT_EQ(subscript, "Figure 1 (" + want + ") ~C.");
  EXPECT_GT(panels, 0);
  // The triangle count is only an upper limit: the view may have fewer panels than triangles.
  EXPECT_LE(panels, s.triangles.count());
  EXPECT_GE(pages, 1);
  // The inner nodes hide the times and the triangles.
  dlg.frame.SendSelectItem(dlg.frame.tree.Node());
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_VIEW));
  EXPECT_FALSE(::IsWindowVisible(dlg.triangles.m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, Dlg::IDC_START)));
  dlg.DestroyWindow();
}

TEST_F(ClosurePhaseDlg, NoSelectedSource) {
  std::filesystem::copy_file(project.zidPath.str(), project.InitialZIDName().str());
  // Cleared before the dialog is constructed, so that its source list comes out empty.
  for (int s = 0; s < project.params.count(); ++s) project.params(s).selected = 0;
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  Pump();
  EXPECT_TRUE(dlg.sources.empty());
  EXPECT_EQ(dlg.frame.tree.Node(), nullptr);
  // With no source the triangle list has no window at all, unlike the inner nodes above, where the
  // window exists but is hidden.
  EXPECT_EQ(dlg.triangles.m_hWnd, nullptr);
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_VIEW));
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace views_closure_phase_dlg_test
