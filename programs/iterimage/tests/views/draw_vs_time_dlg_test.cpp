// The "Draw vs time" dialog offscreen over a project of three sources: the file boxes by the files that exist,
// the quantity list, the frequency table of the chosen item and its hiding under frequency averaging, "View..."
// with no marked baseline, and a view of the input work file.
#include <filesystem>

#include <platgui/modal.h>

#include "dialogs/par_dialog_fixture.h"
#include "views/ZorFFBLTimeDlg.h"

namespace views_draw_vs_time_dlg_test {
using namespace itertest;

namespace {

using Dlg = ZorFFBLTimeDlg;

// Runs the time plot dialog over a project, first without work files and then with the input file
// copied into place. Selecting an item sets its channel range, which fills the frequency table,
// and enables the view button if a file is there to draw. Box and list changes are made by setting
// the control and then sending its notification by hand, so that the dialog's handlers run. The
// modal view is examined in a callback queued beforehand, and its findings are checked after it
// closes.
class DrawVsTimeDlg : public ParDialogTest {
protected:
  static bool On(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != 0; }
  static bool Checked(HWND d, int id) { return ::IsDlgButtonChecked(d, id) == BST_CHECKED; }
};

TEST_F(DrawVsTimeDlg, FilesTableAndView) {
  {
    Dlg dlg(file, project);
    ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
    Pump();
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption.str(), "Draw vs time");
    for (int id : {Dlg::IDC_INPUT, Dlg::IDC_CORRECTED, Dlg::IDC_MODEL}) {
      EXPECT_FALSE(On(dlg.m_hWnd, id)) << "no work files yet";
      EXPECT_FALSE(Checked(dlg.m_hWnd, id));
    }
    ASSERT_EQ(dlg.SelectRunning(0), 1);
    // An item alone does not enable the view; a work file has to exist too.
    EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_VIEW));
    dlg.DestroyWindow();
  }
  // The first dialog found no file, so a new one is made after the copy.
  std::filesystem::copy_file(project.zidPath.str(), project.InitialZIDName().str());
  Dlg dlg(file, project);
  ASSERT_TRUE(dlg.Create(Dlg::IDD, nullptr));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  EXPECT_TRUE(On(dlg.m_hWnd, Dlg::IDC_INPUT));
  EXPECT_TRUE(Checked(dlg.m_hWnd, Dlg::IDC_INPUT));
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_CORRECTED));
  HWND combo = ::GetDlgItem(dlg.m_hWnd, Dlg::IDC_TYPE);
  // The place in this list is also the value of dlg.type: entry 3, "Phase", is chosen further down
  // and read back as 3.
  ASSERT_EQ(::SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  char text[32];
  ::SendMessage(combo, CB_GETLBTEXT, 3, (LPARAM)text);
  EXPECT_STREQ(text, "Phase");
  EXPECT_FALSE(On(dlg.m_hWnd, Dlg::IDC_VIEW)) << "nothing selected";
  ASSERT_EQ(dlg.SelectRunning(1), 1);
  EXPECT_EQ(dlg.selected->Level(), 4);
  EXPECT_TRUE(On(dlg.m_hWnd, Dlg::IDC_VIEW));
  EXPECT_EQ(dlg.selected->GetInfoText().str(), "------ 1");
  // The frequency table of the item's group.
  const int first = dlg.selected->firstChannel, last = dlg.selected->lastChannel;
  // Both channel limits are inclusive: channels 0 to 3 would give four rows.
  ASSERT_EQ((int)dlg.freqTbl.freqs.size(), last - first + 1);
  EXPECT_EQ(dlg.freqTbl.hdrCellAsStr(0, 1, nullptr).str(), "Frequence [MHz]");
  EXPECT_EQ(dlg.freqTbl.hdrCellAsStr(0, 0, nullptr).str(), "");
  // Row 1 holds the first channel of the item's group, not channel 0 of the file. Its frequency is
  // looked up by the position of the frequency ID, which GetFreqSelNum finds.
  EXPECT_EQ(dlg.freqTbl.cellAsStr(1, 1, nullptr).str(),
            ZorFFBLTFreqText(dlg.fq->GetFreq(first, dlg.fq->GetFreqSelNum(dlg.selected->fqId))).str());
  EXPECT_TRUE(::IsWindowVisible(dlg.freqTbl.m_hWnd));
  ::CheckDlgButton(dlg.m_hWnd, Dlg::IDC_AVERAGING, BST_CHECKED);
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(Dlg::IDC_AVERAGING, BN_CLICKED), 0);
  // Sending BN_CLICKED does not toggle a check box, so its state was set first for the handler to
  // pick up.
  EXPECT_EQ(dlg.averaging, 1);
  EXPECT_FALSE(::IsWindowVisible(dlg.freqTbl.m_hWnd));
  // The phase of the input file.
  ::SendMessage(combo, CB_SETCURSEL, 3, 0);
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(Dlg::IDC_TYPE, CBN_SELCHANGE), (LPARAM)combo);
  // CB_SETCURSEL sends no CBN_SELCHANGE of its own; without the message sent by hand the dialog
  // would not learn of the new choice.
  EXPECT_EQ(dlg.type, 3);
  int panels = 0;
  std::string oy, title;
  double y0 = 0, y1 = 0;
  OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND h) {
    Pump();
    // The view uses the dialog ID of its base class, so the callback waits for that ID and the
    // cast confirms the type.
    auto* view = dynamic_cast<ZorFFBLTViewDlg*>(CWnd::FromHandle(h));
    if (view && view->pages.axis) {
      CString c;
      view->GetWindowText(c);
      title = c.str();
      panels = view->pages.axis->itemCount();
      oy = view->pages.axis->getNameOY().str();
      // An axis without panels has no item 0 to ask for a range.
      if (panels) {
        TMinMax r;
        r.init();
        view->pages.axis->item(0)->graph(0)->getMinMax(r);
        y0 = r.y.min;
        y1 = r.y.max;
      }
      const QImage shot = Grab(view->pages.m_hWnd);
      EXPECT_FALSE(shot.isNull());
      if (const char* d = std::getenv("PLAT_SHOTS")) shot.save(QString("%1/draw-vs-time.png").arg(d));
    }
    // Runs whatever the cast gave, so that the modal loop ends.
    plat::EndModalLoop(h, IDCANCEL);
  });
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, Dlg::IDC_VIEW, 0);
  Pump();
  EXPECT_EQ(title, "Graph");
  EXPECT_GT(panels, 0);
  // Marked baselines are the upper limit; the view may show fewer panels.
  EXPECT_LE(panels, dlg.selected->baselines->GetMarkItem());
  EXPECT_EQ(oy, "Phase [Rad]");
  // A phase panel spans the full circle from -pi to pi whatever its points are, hence the tight
  // limits.
  EXPECT_NEAR(y0, -3.14159265, 1e-6);
  EXPECT_NEAR(y1, 3.14159265, 1e-6);
  // No marked baseline: the message and no view.
  for (int k = 0; k < dlg.selected->baselines->count(); ++k) (*dlg.selected->baselines)(k).flag = 1;
  // Flag 1 means unmarked, and the loop has set it on the whole list. The box is expected before
  // the command because it opens inside it.
  ExpectBox(IDOK, "Not found selected baselines");
  ::SendMessage(dlg.m_hWnd, WM_COMMAND, Dlg::IDC_VIEW, 0);
  Pump();
  EXPECT_EQ(Boxes().size(), 1u);
  dlg.DestroyWindow();
}

}  // namespace
}  // namespace views_draw_vs_time_dlg_test
