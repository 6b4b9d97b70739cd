#include "engine/MultibandMaps.h"

#include <memory>

#include <platcore/files.h>

#include "foundation/FilePath.h"
#include "maps/AMapFile.h"

CString MultibandOutputName(const CString& folder, const CString& prefix, const char* suffix, int k) {
  CString name = folder + prefix + suffix;
  if (k >= 0) {
    CString n;
    n.Format("%d.exm", k);
    name += n;
  }
  return name;
}

int ReadMultibandMap(const CString& path, AMapHeader& header, TMinMax& range, AMatrix<float>& pixels) {
  AMapFile f;
  if (!plat::fileExists(path) || !f.Open(path, 0)) return 0;
  if (!header.Load(f)) return 0;
  range = f.GetMinMax();
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  f.Close();
  if (!m || m->size() == 0) return 0;
  pixels.Attach(m->Detach(), m->rows(), m->columns());
  return 1;
}

int MultibandMapWriter::Write(const CString& target, AMapHeader& header, const TMinMax& range,
                              AMatrix<float>& pixels) {
  AMapFile f;
  CString scratch;
  error_ = "Can`t write file: " + target;
  if (!OpenScratchFile(target, f, scratch)) return 0;
  pending_.push_back(Pending{scratch, target});
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(pixels);
  if (!(f.Close() && ok)) return 0;
  error_.Empty();
  return 1;
}

int MultibandMapWriter::Commit() {
  int ok = 1;
  for (Pending& p : pending_) {
    if (ok && plat::renameFile(p.scratch, p.target) != 0) {
      ok = 0;
      error_ = "Can`t write file: " + p.target;
    }
    if (!ok) plat::removeFile(p.scratch);
  }
  pending_.clear();
  return ok;
}

void MultibandMapWriter::Discard() {
  for (Pending& p : pending_) plat::removeFile(p.scratch);
  pending_.clear();
}
