// The settings file "ENTROMAP.env" beside the program: three 256-byte path fields at 0, 256 and 512,
// SigmaE, ME iterations, Const, CLEAN iterations, Tau and Gain from 768, the make-map parameter record
// from 808, the flux the maximum-entropy map is held to at 1156; 1164 bytes, little-endian. A file of
// 1156 bytes (without the flux) is read as well.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "imaging/ABMakeParameters.h"

class ABFile;

struct EntromapSettings {
  static constexpr int kPathField = 256;
  static constexpr int kNumbersAt = 3 * kPathField;
  static constexpr int kParamsAt = 808;
  static constexpr int kFluxAt = kParamsAt + ABMakeParameters::kStoredSize;
  static constexpr int kFileSize = kFluxAt + 8;

  CString zidPath;
  CString mapFolder;  // ends with a separator
  CString logPath;
  double sigmaE = 0.001;
  int32_t meIterations = 50;
  double constant = 1.0;
  int32_t cleanIterations = 50;
  double tau = 0.1;
  double gain = 0.1;
  ABMakeParameters params;
  double flux = 0;  // Jy; 0: the start CLEAN's

  // No ZID file; the program's folder for the maps and its "MME.log".
  static EntromapSettings Defaults();

  // Field by field: what a short file does not hold keeps its value, and so does a number outside the
  // range the dialog accepts. 1 when the file was read up to the flux at least.
  int Load(ABFile& f);
  // Every field; a path longer than 255 bytes is cut. 0 when a write failed.
  int Store(ABFile& f) const;

  // The program folder's "ENTROMAP.env": read when it opens; written through a scratch file.
  static CString FilePath();
  int LoadFile(const CString& path);
  int StoreFile(const CString& path) const;
};
