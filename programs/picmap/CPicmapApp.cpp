/*
 * Runs picmap as one pass: ask for a picture, load it, then show the dialog that converts it.
 * Cancelling or a failed load ends the program earlier. InitInstance returns FALSE on every path,
 * so no main message loop follows.
 */
#include "CPicmapApp.h"

#include <platcore/uihooks.h>
#include <platgui/CImage.h>

#include "CPicmapDlg.h"
#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"

BOOL CPicmapApp::InitInstance() {
  CWinApp::InitInstance();
  CString path = ".bmp";
  if (!fnFileDialog1(path, "image (*.bmp,*.gif,*.jpg,*.png,*.tif)|*.bmp;*.gif;*.jpg;*.png;*.tif", "Open image file",
                     true, "bmp", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
    return FALSE;
  CImage image;
  if (image.Load(path) != S_OK) {
    AfxMessageBox(CString("can` load image from file: ") + path, MB_OK);
    return FALSE;
  }
  CPicmapDlg dlg;
  dlg.m_path = getfPath(path) + getfName(path) + ".exm";
  dlg.m_xmin = 0, dlg.m_xmax = 1.0;
  dlg.m_ymin = 0, dlg.m_ymax = 1.0;
  dlg.m_zmin = 0, dlg.m_zmax = 1.0;
  // Only a pointer is handed over; image is declared before dlg and so outlives it.
  dlg.m_image = &image;
  dlg.m_xsize = image.GetWidth();
  dlg.m_ysize = image.GetHeight();
  dlg.m_unit = "Jy";
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
