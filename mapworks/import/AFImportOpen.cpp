#include "import/AFImportOpen.h"

#include <cstring>

#include <platcore/uihooks.h>

#include "fits/AFITSRead.h"
#include "foundation/FilePath.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace {

int declaresAxes(const AFITSmain& m) {
  for (int n = 1; n <= m.GetNAXIS(); ++n)
    if (!m.GetCTYPE(n).IsEmpty()) return 1;
  return 0;
}

// A random parameter gives each group's source number.
int namesSources(const AFITSmain& m) {
  for (const AFITSmain::GroupParam& p : m.GroupParams())
    if (p.kind == 'S') return 1;
  return 0;
}

}  // namespace

int AFOpenImport(const CString& path, AFImportSource& src, const AFScanRunner& scan) {
  AFITS& fits = src.fits;
  if (!fits.GetFile() && !fits.Open(path)) {
    AfxMessageBox("Can`t open file: " + path);
    return -5;
  }
  char head[6] = {0};
  AFile* f = fits.GetFile();
  int got = f->ReadL(head, 6);
  f->Seek(0);
  if (!got || std::memcmp(head, "SIMPLE", 6) != 0) {
    AfxMessageBox(path + " is not FITS file");
    return -1;
  }
  if (!fits.ReadHeaders()) {
    AfxMessageBox("Error read file");
    return -2;
  }
  AFITSmain& m = *fits.GetMain();
  // Only random groups of COMPLEX values can be converted.
  if ((declaresAxes(m) && m.GetCTYPE(2).Find("COMPLEX") != 0) || !AFITSRead::GroupsReadable(fits)) {
    AfxMessageBox(path + " is not UVF/FITS file");
    return -3;
  }
  int64_t size = f->GetFileSize(), group = m.GetGroupSize();
  if (group > 0 && m.GetDataStart() + (int64_t)m.GetGCOUNT() * group > size) {
    if (AfxMessageBox("File length is not correct\n Do you want continue?", MB_YESNO) != IDYES) return -4;
    // Every complete group is kept.
    int64_t avail = size - m.GetDataStart();
    m.SetGCOUNT(avail > 0 ? (int)(avail / group) : 0);
  }

  // Groups that name their source may belong to sources the header does not describe (a file whose SU
  // table was lost): the header's source then counts only its own groups, as the conversion keeps them.
  AFITSxtbl* su = fits.HasExtTable("SU");
  if (!su && !namesSources(m)) {
    src.sources.reset(new AFSrcSelect(fits));
  } else {
    std::unique_ptr<AUVXPosition> nxIndex;
    AFITSxtbl* nx = fits.HasExtTable("NX");
    if (nx && nx->GetRows() > 0) {
      AUVXTable t(*nx);
      nxIndex.reset(new AUVXPosition(t));
    } else {
      src.scanIndex.reset(new AUVXPosition);
      if (!scan || !scan(fits, *src.scanIndex)) {
        src.scanIndex.reset();
        return -5;
      }
    }
    const AUVXPosition& index = nxIndex ? *nxIndex : *src.scanIndex;
    if (su) src.sources.reset(new AFSrcSelect(AUVXSources(fits), index));
    else src.sources.reset(new AFSrcSelect(fits, index));
  }
  src.defaultOut = getfPath(path) + getfName(path) + ".zid";
  return 1;
}
