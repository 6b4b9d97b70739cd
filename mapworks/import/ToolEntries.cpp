/*
 * Runs the dialogs behind the library's two entry points. The import opens and scans the file,
 * shows the sheet, then reports the first file written; the averaging passes one dialog's choices
 * to a second that does the work.
 */
#include "import/ToolEntries.h"

#include <cstring>

#include <platcore/CWnd.h>
#include <platcore/uihooks.h>

#include "import/AChAvrgDlg.h"
#include "import/AFITSsheet.h"
#include "import/AFImportOpen.h"
#include "import/AFWorkerDlgs.h"

int Convert_FITS_ZID(const CString& path, char* outputPath, CWnd* notify) {
  AFImportSource src;
  int r = AFOpenImport(path, src, [notify](AFITS& fits, AUVXPosition& index) {
    AFScanningDlg scan(&fits, &index, notify);
    return scan.DoModal() == IDOK;
  });
  if (r != 1) return r;
  CString out;
  {
    AFITSsheet sheet("FITS converter (" + path + ")", notify);
    sheet.SetFile(&src.fits, src.sources.get(), src.scanIndex.get(), src.defaultOut);
    if (sheet.DoModal() != IDOK || !sheet.convertResult) return 0;
    out = sheet.settings.written.empty() ? sheet.page1.outPath : sheet.settings.written[0];
  }
  if (outputPath) {
    // The terminating zero needs a byte too: 4095 characters fit, 4096 do not.
    if (out.GetLength() >= kConvertPathRoom) {
      AfxMessageBox("The path of the output is too long: " + out);
      return 0;
    }
    std::memcpy(outputPath, out.GetString(), (size_t)out.GetLength() + 1);
  }
  // SendMessage returns only after the window has handled it, so the pointer into the local string
  // stays valid.
  if (notify && notify->m_hWnd) ::SendMessage(notify->m_hWnd, WM_FITS_CONVERTED, 0, (LPARAM)out.GetString());
  return 1;
}

int fnChannelsAverage(const CString& path) {
  AChAvrgDlg dlg(path);
  if (dlg.DoModal() != IDOK) return 0;
  // A group of 0 stands for an axis not chosen.
  AAverageProgressDlg work(dlg.input, dlg.output, dlg.chAverage ? dlg.chGroup : 0, dlg.ifAverage ? dlg.ifGroup : 0,
                           dlg.justify == 1, dlg.mode);
  return work.DoModal() == IDOK;
}
