/*
 * Collects the output files of one run under scratch names and moves them over their targets
 * together. Each write runs through Begin, the file's own put methods and End, and Commit or
 * Discard finishes the set. The first error is kept for the life of the object: it blocks later
 * writes and makes Commit discard everything.
 */
#include "maps/AMapSet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <platcore/files.h>

#include "foundation/FilePath.h"
#include "maps/ACMapFile.h"
#include "maps/AMapFile.h"

void AMapSet::Fail(const CString& target, int error) {
  if (error_.IsEmpty()) error_ = WriteFailureText(target, error);
}

int AMapSet::Begin(const CString& target, AFile& file) {
  if (Failed()) return 0;
  // Cleared so that a value found after a failure stems from this write and not from earlier work.
  errno = 0;
  CString scratch;
  if (!OpenScratchFile(target, file, scratch)) {
    // A folder that is missing or cannot be written: say so even when the system left no number.
    Fail(target, errno ? errno : (plat::isDirectory(getfPath(target)) ? EACCES : ENOENT));
    return 0;
  }
  for (Pending& p : pending_)
    if (p.target == target) {
      // The entry keeps its place and takes the new scratch file, so a target occurs once in the
      // list and is moved once.
      plat::removeFile(p.scratch);
      p.scratch = scratch;
      return 1;
    }
  pending_.push_back(Pending{scratch, target});
  return 1;
}

int AMapSet::End(const CString& target, AFile& file, int written) {
  // Saved before Close, which may change errno. Without a number from the write, the one from
  // Close is used, then EIO. The scratch file of a failed write stays listed until Commit or
  // Discard removes it.
  const int writeError = written ? 0 : errno;
  errno = 0;
  const int closed = file.Close();
  if (written && closed) return 1;
  Fail(target, writeError ? writeError : errno ? errno : EIO);
  return 0;
}

int AMapSet::Write(const CString& target, AMapHeader& header, const TMinMax& range, AMatrix<float>& pixels) {
  AMapFile f;
  if (!Begin(target, f)) return 0;
  // The ranges must be stored before the pixels: PutMatrix reads them back to keep the axis ranges
  // and replaces only the value range.
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(pixels);
  return End(target, f, ok);
}

int AMapSet::Write(const CString& target, AMapHeader& header, const TMinMax& range, AMatrix<float>& pixels,
                   const AMatrixRect& rect) {
  AMapFile f;
  if (!Begin(target, f)) return 0;
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(pixels, rect);
  return End(target, f, ok);
}

int AMapSet::Write(const CString& target, AMapHeader& header, const TMinMax& range,
                   AMatrix<std::complex<float>>& pixels) {
  ACMapFile f;
  if (!Begin(target, f)) return 0;
  const int ok = header.Store(f) && f.PutMinMax(range) && f.PutMatrix(pixels);
  return End(target, f, ok);
}

int AMapSet::WriteText(const CString& target, const std::string& text) {
  AFile f;
  if (!Begin(target, f)) return 0;
  // An empty text counts as written without a call to Write and gives an empty file.
  const int ok = text.empty() || f.Write(text.data(), (int)text.size());
  return End(target, f, ok);
}

CString AMapSet::ScratchOf(const CString& target) const {
  for (const Pending& p : pending_)
    if (p.target == target) return p.scratch;
  return CString();
}

int AMapSet::Commit(const std::vector<CString>& stale) {
  if (Failed()) {
    Discard();
    return 0;
  }
  // These pointers refer to the strings in pending_, which must not change until renameFiles has
  // returned.
  std::vector<const char*> from, to;
  for (const Pending& p : pending_) {
    from.push_back(p.scratch);
    to.push_back(p.target);
  }
  errno = 0;
  const int n = (int)pending_.size();
  const int moved = plat::renameFiles(from.data(), to.data(), n);
  // The result is used both as a count and as the index of the entry that failed. With three files
  // and a result of 1, entry 1 is named in the error and the scratch files of entries 1 and 2 are
  // removed.
  if (moved < n) Fail(pending_[(size_t)moved].target, errno ? errno : EIO);
  for (int k = moved; k < n; ++k) plat::removeFile(pending_[(size_t)k].scratch);
  // Old results go only after every move succeeded, and a stale name that this set has just
  // written is spared.
  if (moved == n)
    for (const CString& s : stale)
      if (std::none_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.target == s; }))
        plat::removeFile(s);
  pending_.clear();
  return moved == n;
}

void AMapSet::Discard() {
  for (Pending& p : pending_) plat::removeFile(p.scratch);
  pending_.clear();
}
