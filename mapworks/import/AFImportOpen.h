// Opening a UV-FITS file for the import: the checks before the import sheet, the source list and the
// scan index.
#pragma once
#include <functional>
#include <memory>

#include <platcore/CString.h>

#include "fits/AFITS.h"
#include "import/AFSrcSelect.h"
#include "zid/AUVXPosition.h"

struct AFImportSource {
  // A file already open (the source takes it over), else the path is opened.
  explicit AFImportSource(AFile* file = nullptr) : fits(file) {}

  AFITS fits;
  std::unique_ptr<AFSrcSelect> sources;
  std::unique_ptr<AUVXPosition> scanIndex;  // only when the file was scanned
  CString defaultOut;                       // folder + name + ".zid"
};

// The scan of a file without a usable "NX" table: 1 when it ended with OK.
using AFScanRunner = std::function<int(AFITS& fits, AUVXPosition& index)>;

// Opens and checks the file and builds its source list, showing the failure messages. 1, or:
// -1 not FITS, -2 headers unreadable, -3 not random groups, -4 a short file not continued,
// -5 not opened or the scan did not end with OK.
int AFOpenImport(const CString& path, AFImportSource& src, const AFScanRunner& scan);
