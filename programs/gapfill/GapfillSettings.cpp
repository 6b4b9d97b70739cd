/*
 * Stores two paths in a fixed image, the input in the first half and the output in the second.
 * Reading checks the size before it parses, so a wrong-sized file leaves the caller's strings
 * alone. Writing builds the whole image in memory, puts it into a scratch file and renames that
 * over the old one, so a failure before the rename leaves the old settings in place.
 */
#include "GapfillSettings.h"

#include <cstring>
#include <vector>

#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <zid/ZIDTransform.h>

namespace {

CString Field(const char* p) {
  char buf[kGapfillPathField];
  std::memcpy(buf, p, kGapfillPathField - 1);
  buf[kGapfillPathField - 1] = 0;
  return CString(buf);
}

bool ReadImage(const CString& path, std::vector<char>& image) {
  if (plat::pathFileSize(path.GetString()) != kGapfillSettingsSize) return false;
  const int fd = plat::fileOpen(path.GetString(), plat::kOpenBinary);
  if (fd < 0) return false;
  image.assign(kGapfillSettingsSize, 0);
  const bool ok = plat::fileRead(fd, image.data(), image.size()) == kGapfillSettingsSize;
  plat::fileClose(fd);
  return ok;
}

}  // namespace

int ParseGapfillSettings(const char* data, size_t n, CString& input, CString& output) {
  if (!data || n != (size_t)kGapfillSettingsSize) return 0;
  input = Field(data);
  output = Field(data + kGapfillPathField);
  return 1;
}

int ReadGapfillSettings(const CString& path, CString& input, CString& output) {
  std::vector<char> image;
  return ReadImage(path, image) && ParseGapfillSettings(image.data(), image.size(), input, output);
}

int WriteGapfillSettings(const CString& path, const CString& input, const CString& output) {
  std::vector<char> old, image(kGapfillSettingsSize, 0);
  const bool hadOld = ReadImage(path, old);
  int kept = 0;
  const CString* paths[2] = {&input, &output};
  for (int k = 0; k < 2; ++k) {
    char* field = image.data() + k * kGapfillPathField;
    // A path of 255 characters still fits, its end being a zero of the cleared image; one of 256
    // does not.
    if (paths[k]->GetLength() < kGapfillPathField) {
      std::memcpy(field, paths[k]->GetString(), (size_t)paths[k]->GetLength());
    } else {
      // Both paths too long give 3. Without a readable old file the field stays zero and reads
      // back as an empty path.
      kept |= 1 << k;
      if (hadOld) {
        std::memcpy(field, old.data() + k * kGapfillPathField, kGapfillPathField);
        field[kGapfillPathField - 1] = 0;
      }
    }
  }
  CString scratch;
  if (!zid::CreateScratch(path, 0, scratch)) return -1;
  const int fd = plat::fileOpen(scratch.GetString(), plat::kOpenWrite | plat::kOpenBinary);
  bool ok = fd >= 0 && plat::fileWrite(fd, image.data(), image.size()) == kGapfillSettingsSize;
  // A failed close may be the first sign of lost data, so it must prevent the rename.
  if (fd >= 0 && plat::fileClose(fd) != 0) ok = false;
  if (ok && plat::renameFile(scratch.GetString(), path.GetString()) != 0) ok = false;
  if (!ok) {
    plat::removeFile(scratch.GetString());
    return -1;
  }
  return kept;
}

CString GapfillSettingsPath() { return getExePath() + "gapfill.bin"; }
