/*
 * Builds output names, reads a whole map file into memory, and forwards the writer's calls to its
 * AMapSet.
 */
#include "engine/MultibandMaps.h"

#include <memory>

#include <platcore/files.h>

#include "foundation/FilePath.h"
#include "maps/AMapFile.h"

CString MultibandOutputName(const CString& folder, const CString& prefix, const char* suffix, int k) {
  CString name = folder + prefix + suffix;
  // Zero is a real index: prefix MFS, suffix ^dm and k = 0 give MFS^dm0.exm.
  if (k >= 0) {
    CString n;
    n.Format("%d.exm", k);
    name += n;
  }
  return name;
}

// On a 0 return header and range may already be overwritten; pixels changes only on success.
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
  return set_.Write(target, header, range, pixels);
}

int MultibandMapWriter::Commit() { return set_.Commit(); }
