#include "tasks/TaskFiles.h"

#include <platcore/files.h>
#include <zid/AUVXFile.h>
#include <zid/ZIDTransform.h>

int OpenTaskFiles(const CString& inPath, const CString& outPath, AUVXFile& in, AUVXFile& out) {
  if (in.Open(inPath, 0) && out.Open(outPath, 1)) return 1;
  out.Abandon();
  in.Close();
  return 0;
}

int TaskScratchFile(const CString& outPath, CString& path) { return zid::CreateScratch(outPath, 0, path); }

int ReplaceByScratch(const CString& scratch, const CString& target) {
  return plat::renameFile(scratch, target) == 0 ? 1 : 0;
}
