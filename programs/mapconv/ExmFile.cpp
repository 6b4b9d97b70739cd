/*
 * Reads and writes EXM maps through a plat file descriptor, at fixed offsets and in the machine's
 * own byte order. The header travels as one raw block, while the ranges, dimensions and pixel rows
 * are each reached by a seek of their own. Success is judged by the full byte count, so a
 * truncated file shows up as false.
 */
#include "ExmFile.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include <platcore/files.h>

// Load and Store copy the object byte for byte, so member offsets are the file layout; these
// checks stop a build in which a member has moved.
static_assert(offsetof(CExmHeader, epoch) == 16);
static_assert(offsetof(CExmHeader, ra) == 24);
static_assert(offsetof(CExmHeader, dec) == 32);
static_assert(offsetof(CExmHeader, unit) == 40);
static_assert(offsetof(CExmHeader, stokesMix) == 56);
static_assert(offsetof(CExmHeader, posA) == 58);
static_assert(offsetof(CExmHeader, freq) == 64);
static_assert(offsetof(CExmHeader, reserved3) == 72);
static_assert(offsetof(CExmHeader, obsDate) == 104);

namespace {

// Each block follows the one before: 112 header bytes, 48 of ranges (112 + 48 = 160), then two
// 4-byte dimensions (160 + 8 = 168).
constexpr int64_t kOfsRanges = 112, kOfsDims = 160, kOfsPixels = 168;

std::string fieldText(const char* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len]) ++len;
  return std::string(p, len);
}

void setField(char* p, size_t n, const std::string& s) {
  std::memset(p, 0, n);
  // At most n - 1 bytes are copied over the zeroed field, so a NUL always remains: 20 characters
  // put into a 16-byte field keep the first 15.
  std::memcpy(p, s.data(), std::min(s.size(), n - 1));
}

}  // namespace

CExmHeader::CExmHeader() {
  std::memset((void*)this, 0, sizeof(*this));
  posA = posB = 1;
}

bool CExmHeader::Load(CExmFile& f) {
  if (f.Seek(0, SEEK_SET) != 0) return false;
  return f.Read(this, sizeof(*this)) == (int64_t)sizeof(*this);
}

bool CExmHeader::Store(CExmFile& f) const { return f.Seek(0, SEEK_SET) == 0 && f.Write(this, sizeof(*this)); }

std::string CExmHeader::Source() const { return fieldText(source, sizeof source); }
std::string CExmHeader::Unit() const { return fieldText(unit, sizeof unit); }
void CExmHeader::SetSource(const std::string& s) { setField(source, sizeof source, s); }
void CExmHeader::SetUnit(const std::string& s) { setField(unit, sizeof unit, s); }

bool CExmFile::Open(const std::string& path, bool create) {
  Close();
  int flags = create ? (plat::kOpenWrite | plat::kOpenCreate | plat::kOpenBinary) : plat::kOpenBinary;
  if (create && plat::fileExists(path.c_str())) flags = plat::kOpenWrite | plat::kOpenBinary;
  fd_ = plat::fileOpen(path.c_str(), flags);
  return fd_ >= 0;
}

int64_t CExmFile::Seek(int64_t offset, int origin) { return fd_ < 0 ? -1 : plat::fileSeek(fd_, offset, origin); }

int64_t CExmFile::Read(void* buffer, int64_t n) {
  if (fd_ < 0 || n < 0) return 0;
  int64_t got = 0;
  while (got < n) {
    int64_t k = plat::fileRead(fd_, (char*)buffer + got, (size_t)(n - got));
    // A read may deliver less than asked, so the loop goes on until end of file or an error;
    // callers compare the returned count with n.
    if (k <= 0) break;
    got += k;
  }
  return got;
}

bool CExmFile::Write(const void* buffer, int64_t n) {
  if (fd_ < 0 || n < 0) return false;
  int64_t done = 0;
  while (done < n) {
    int64_t k = plat::fileWrite(fd_, (const char*)buffer + done, (size_t)(n - done));
    if (k <= 0) return false;
    done += k;
  }
  return true;
}

bool CExmFile::GetSize(int& ncols, int& nrows) {
  int32_t d[2] = {0, 0};
  if (Seek(kOfsDims, SEEK_SET) != kOfsDims || Read(d, sizeof d) != (int64_t)sizeof d || d[0] < 0 || d[1] < 0)
    return false;
  // The file holds rows first, the reverse of the parameter order.
  nrows = d[0];
  ncols = d[1];
  return true;
}

bool CExmFile::HasPixels(int ncols, int nrows) {
  int64_t size = fd_ < 0 ? -1 : plat::fileSize(fd_);
  if (size < kOfsPixels || ncols < 0 || nrows < 0) return false;
  // Dividing the size avoids overflow in rows times columns. With 568 bytes and 10 columns, (568 -
  // 168) / 4 / 10 = 10 rows fit and 11 do not. Zero columns are answered first, as they would
  // divide by zero.
  return ncols == 0 || (int64_t)nrows <= (size - kOfsPixels) / 4 / (int64_t)ncols;
}

bool CExmFile::GetMinMax(CExmMinMax& r) {
  // Reversed pairs mean an empty range, which any ordinary value replaces in a min/max comparison.
  // Reading into a separate block keeps them intact on a short read.
  r = CExmMinMax{1e38, -1e38, 1e38, -1e38, 1e38, -1e38};
  if (Seek(kOfsRanges, SEEK_SET) != kOfsRanges) return false;
  CExmMinMax got;
  if (Read(&got, sizeof got) != (int64_t)sizeof got) return false;
  r = got;
  return true;
}

bool CExmFile::PutMinMax(const CExmMinMax& r) { return Seek(kOfsRanges, SEEK_SET) == kOfsRanges && Write(&r, sizeof r); }

bool CExmFile::GetRow(int r, float* row) {
  int ncols = 0, nrows = 0;
  if (!GetSize(ncols, nrows) || r < 0 || r >= nrows) return false;
  // Rows lie one after another: with 100 columns, row 2 starts at 168 + 4 * 2 * 100 = 968. The
  // caller's buffer must hold ncols floats.
  int64_t at = kOfsPixels + 4 * (int64_t)r * ncols, n = 4 * (int64_t)ncols;
  return Seek(at, SEEK_SET) == at && Read(row, n) == n;
}

bool CExmFile::PutMatrix(const CMatrix<float>& m) {
  CExmMinMax r;
  // Fetches the axis ranges to be written back at the end; a new file has none and gets the
  // reversed pairs.
  GetMinMax(r);
  int32_t d[2] = {m.rows(), m.cols()};
  if (Seek(kOfsDims, SEEK_SET) != kOfsDims || !Write(d, sizeof d)) return false;
  int64_t n = (int64_t)m.rows() * m.cols();
  // No seek is needed, because writing the dimensions ends at 168, where the pixels begin.
  if (n > 0 && !Write(m.data(), n * 4)) return false;
  r.zmin = 1e38;
  r.zmax = -1e38;
  for (int64_t k = 0; k < n; ++k) {
    double v = m.data()[k];
    // NaN and infinities are skipped: pixels 2, NaN, -1 give zmin -1 and zmax 2. With no finite
    // pixel the range stays reversed.
    if (!std::isfinite(v)) continue;
    if (v < r.zmin) r.zmin = v;
    if (v > r.zmax) r.zmax = v;
  }
  return PutMinMax(r);
}

bool CExmFile::Close() {
  if (fd_ < 0) return true;
  bool ok = plat::fileClose(fd_) == 0;
  // Reset even when closing fails, so the destructor does not close the same descriptor again.
  fd_ = -1;
  return ok;
}
