/*
 * Saves the text of a range of panels to a file and runs the dialog that shows them. The menu
 * commands go through AskAndSave, which picks a path and hands it to SaveText; that one joins the
 * blocks supplied by the derived window's PanelText.
 */
#include "workspace/CorrscopePagesWnd.h"

#include <algorithm>

#include <foundation/FileDialog.h>
#include <interaction/dialogs/AResizeMultiAxisDlg.h>
#include <platcore/uihooks.h>

#include "freqview/AFV_Data.h"

void CheckPanelY(TMinMax& r, double ylo, double yhi, bool amplitude, bool wholeCircle) {
  // An inverted range means there were no values and counts as 0..0.
  if (ylo > yhi) ylo = yhi = 0;
  if (amplitude) {
    r.y.check(0);
    r.y.check(1.05 * yhi);
  } else if (wholeCircle) {
    r.y.check(-180);
    r.y.check(180);
  } else {
    const double dy = 0.1 * (yhi - ylo);
    r.y.check(ylo - dy);
    r.y.check(yhi + dy);
  }
}

BEGIN_MESSAGE_MAP(CorrscopePagesWnd, AMultiAxisDlgWnd)
ON_COMMAND(ID_SAVE_PAGE, OnSavePage)
ON_COMMAND(ID_SAVE_ALL, OnSaveAll)
END_MESSAGE_MAP()

int CorrscopePagesWnd::SaveText(const CString& path, bool allPages) {
  if (!axis) return 0;
  const int panels = axis->itemCount(), per = axis->getPageItems(), page = axis->getCurrentPage();
  // Pages count from 1: with 4 panels a page and 6 panels, page 2 covers indices 4 up to but not
  // including 6.
  const int from = allPages ? 0 : (page - 1) * per, to = allPages ? panels : std::min(page * per, panels);
  CString text;
  for (int i = from; i < to; ++i)
    if (AAxisItem* item = axis->item(i)) text += PanelText(*item);
  return WriteTextFile(path, text);
}

void CorrscopePagesWnd::AskAndSave(bool allPages) {
  CString path;
  if (allPages) path.Format("%s_page_all.txt", stem_);
  else path.Format("%s_page%d.txt", stem_, axis ? axis->getCurrentPage() : 1);
  // A cancelled dialog ends here without a message.
  if (!fnFileDialog1(path, "Text file (*.txt)|*.txt", "", false, "*.txt", 4)) return;
  if (!SaveText(path, allPages)) AfxMessageBox("Can`t create text file: " + path, MB_OK);
}

int ShowPagesGraph(CorrscopePagesWnd* window, A2DAxisMultiCorrscope* axis, const char* caption, CWnd* parent) {
  AResizeMultiAxisDlg dlg(parent);
  dlg.caption = caption;
  window->SetAxis(axis);
  dlg.window = window;
  dlg.ownsWindow = 1;
  return (int)dlg.DoModal();
}
