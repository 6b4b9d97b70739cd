/*
 * Opens a ZID file, picks the export by its frequency table and turns the modal result of the
 * matching dialog into the return code. The dialogs only borrow the file, which lives in this
 * function until DoModal has returned.
 */
#include "export/ExportEntries.h"

#include <memory>

#include <platcore/uihooks.h>

#include "export/AUFWrite.h"
#include "export/AUVXtoIDIDlg.h"
#include "export/CExporterDlg.h"
#include "foundation/FilePath.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXTable.h"

int Convert_ZID_FITS(const CString& path) {
  AUVXFile zid;
  if (!zid.Open(path, 0)) {
    AfxMessageBox("File " + path + " is not ZID file or file not found");
    return -1;
  }
  std::unique_ptr<AUVXTable> fq(zid.GetTable("FQ"));
  // A table without a readable setup gives no channel step either.
  if (!fq || AUVXFqTbl(zid).GetFreqSels() < 1) {
    AfxMessageBox(kNoFrequencyTable);
    return 1;
  }
  const CString stem = getfPath(path) + getfName(path);
  // FRQSEL may stand anywhere in the first column's name; other tables go to FITS-IDI.
  if (fq->columns() > 0 && fq->ColumnName(0).Find("FRQSEL") >= 0) {
    CExporterDlg dlg;
    dlg.outputPath = stem + ".uvf";
    dlg.zid = &zid;
    dlg.inputPath = path;
    return dlg.DoModal() == IDOK ? 0 : 1;
  }
  AUVXtoIDIDlg dlg;
  dlg.outputName = stem + ".idifits";
  dlg.zid = &zid;
  return dlg.DoModal() == IDOK ? 0 : 1;
}
