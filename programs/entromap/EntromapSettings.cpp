/*
 * Reads and writes the settings as one fixed sequence of fields. Load and Store must keep the same
 * order: three paths, six numbers, the parameter record, the flux. Load takes each number by
 * itself and checks it, while Store writes the six as one packed block. LoadFile and StoreFile
 * wrap them around a named file.
 */
#include "EntromapSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <platcore/files.h>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"

namespace {

#pragma pack(push, 1)
// Store writes this in one piece, so padding after the int32_t members would shift what Load
// reads: 8 + 4 + 8 + 4 + 8 + 8 = 40, and 768 + 40 = 808.
struct Numbers {
  double sigmaE;
  int32_t meIterations;
  double constant;
  int32_t cleanIterations;
  double tau;
  double gain;
};
#pragma pack(pop)
static_assert(sizeof(Numbers) == 40);
static_assert(EntromapSettings::kNumbersAt + sizeof(Numbers) == EntromapSettings::kParamsAt);
static_assert(EntromapSettings::kFileSize == 1164, "ENTROMAP.env is 1164 bytes");

int readPath(ABFile& f, CString& path) {
  char field[EntromapSettings::kPathField];
  if (!f.ReadL(field, sizeof field)) return 0;
  // A field without a zero byte gives its first 255 characters.
  path = CString(field, (int)strnlen(field, sizeof field - 1));
  return 1;
}

int writePath(ABFile& f, const CString& path) {
  // Zeroed first, so the copied path stays terminated.
  char field[EntromapSettings::kPathField] = {};
  std::memcpy(field, (const char*)path, std::min<size_t>(std::strlen(path), sizeof field - 1));
  return f.Write(field, sizeof field) != 0;
}

bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

EntromapSettings EntromapSettings::Defaults() {
  EntromapSettings s;
  s.mapFolder = getExePath();
  s.logPath = getExePath() + "MME.log";
  return s;
}

int EntromapSettings::Load(ABFile& f) {
  if (!readPath(f, zidPath) || !readPath(f, mapFolder) || !readPath(f, logPath)) return 0;
  // The numbers one at a time, in file order, so that a cut keeps the rest.
  double d;
  int32_t i;
  if (!f.ReadL(&d, 8)) return 0;
  if (within(d, 1e-30, 1)) sigmaE = d;
  if (!f.ReadL(&i, 4)) return 0;
  if (i >= 1) meIterations = i;
  if (!f.ReadL(&d, 8)) return 0;
  if (within(d, -1e60, 1e60)) constant = d;
  if (!f.ReadL(&i, 4)) return 0;
  if (i >= 1) cleanIterations = i;
  if (!f.ReadL(&d, 8)) return 0;
  if (within(d, 1e-15, 1e15)) tau = d;
  if (!f.ReadL(&d, 8)) return 0;
  if (within(d, 1e-15, 1)) gain = d;
  if (!params.Load(f)) return 0;
  // The flux came later: a file without it keeps the default.
  if (f.ReadL(&d, 8) && within(d, 0, 1e60)) flux = d;
  return 1;
}

int EntromapSettings::Store(ABFile& f) const {
  if (!writePath(f, zidPath) || !writePath(f, mapFolder) || !writePath(f, logPath)) return 0;
  const Numbers n{sigmaE, meIterations, constant, cleanIterations, tau, gain};
  return f.Write(&n, sizeof n) != 0 && params.Store(f) && f.Write(&flux, 8) != 0;
}

CString EntromapSettings::FilePath() { return getExePath() + "ENTROMAP.env"; }

int EntromapSettings::LoadFile(const CString& path) {
  AFile f;
  if (!plat::fileExists(path) || !f.Open(path, 0)) return 0;
  return Load(f);
}

int EntromapSettings::StoreFile(const CString& path) const {
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  const int ok = Store(f);
  // Close comes first in the test, so the file is closed even when Store failed, before the rename
  // or removal; the old file stays until the rename.
  if (!(f.Close() && ok) || plat::renameFile(scratch, path) != 0) {
    plat::removeFile(scratch);
    return 0;
  }
  return 1;
}
