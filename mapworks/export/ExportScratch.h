// The scratch file an export writes; removed unless the export took it over (path emptied).
#pragma once
#include <platcore/CString.h>
#include <platcore/files.h>

#include "foundation/AFile.h"

struct AExportScratch {
  AFile file;
  CString path;
  ~AExportScratch() {
    if (!path.IsEmpty()) {
      file.Close();
      plat::removeFile(path);
    }
  }
};
