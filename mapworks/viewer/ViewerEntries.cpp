/*
 * Opens a file, runs the modal viewer over it and reduces the outcome to a code.
 */
#include "viewer/ViewerEntries.h"

#include <platcore/uihooks.h>

#include "viewer/AUVXSheet.h"
#include "zid/AUVXFile.h"

int Peekfile(const CString& path) {
  AUVXFile file;
  if (!file.Open(path.GetString(), 0)) {
    AfxMessageBox("File " + path + " is not ZID file or file not found");
    return -1;
  }
  int r;
  {
    // The inner scope destroys the sheet, whose pages hold pointers to file, before the file is
    // closed.
    AUVXSheet sheet("PEEKFILE (" + path + ")");
    sheet.SetPath(path);
    sheet.SetFile(&file);
    r = sheet.DoModal() == IDOK ? 1 : 0;
  }
  file.Close();
  return r;
}
