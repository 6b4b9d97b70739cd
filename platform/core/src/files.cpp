#include "platcore/files.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

static std::atomic<int64_t> g_budget{-1};

void setWriteBudget(int64_t bytes) { g_budget.store(bytes < 0 ? -1 : bytes); }
int64_t writeBudget() { return g_budget.load(); }

// How many of n bytes the budget lets through; -1 when unlimited.
static size_t takeBudget(size_t n) {
  int64_t b = g_budget.load();
  while (b >= 0) {
    int64_t give = (int64_t)n < b ? (int64_t)n : b;
    if (g_budget.compare_exchange_weak(b, b - give)) return (size_t)give;
  }
  return n;
}

int fileOpen(const char* path, int f) {
  if (!path) return -1;
  int flags = O_CLOEXEC;
  flags |= (f & kOpenWrite) ? O_RDWR : O_RDONLY;
  if (f & kOpenCreate) {
    flags |= O_CREAT;
    flags |= (f & kOpenExclusive) ? O_EXCL : O_TRUNC;
  }
  if (f & 0x0002) flags = (flags & ~O_ACCMODE) | O_RDWR;  // the run time's read-write flag
  if (f & 0x0008) flags |= O_APPEND;
  if (f & 0x0200) flags |= O_TRUNC;
  int fd;
  do fd = ::open(path, flags, 0600);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int fileClose(int fd) { return ::close(fd); }

int64_t fileSeek(int fd, int64_t offset, int whence) { return (int64_t)::lseek(fd, (off_t)offset, whence); }

int64_t fileRead(int fd, void* buf, size_t n) {
  ssize_t r;
  do r = ::read(fd, buf, n);
  while (r < 0 && errno == EINTR);
  return (int64_t)r;
}

int64_t fileReadAt(int fd, void* buf, size_t n, int64_t offset) {
  char* p = static_cast<char*>(buf);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, p + done, n - done, (off_t)(offset + (int64_t)done));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    done += (size_t)r;
  }
  return (int64_t)done;
}

int64_t fileWrite(int fd, const void* buf, size_t n) {
  size_t allowed = takeBudget(n);
  if (allowed == 0 && n > 0) { errno = ENOSPC; return -1; }
  ssize_t r;
  do r = ::write(fd, buf, allowed);
  while (r < 0 && errno == EINTR);
  return (int64_t)r;
}

int64_t fileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int fileTruncate(int fd, int64_t length) { return ::ftruncate(fd, (off_t)length); }
int fileSync(int fd) { return ::fsync(fd); }

FILE* streamOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  FILE* f = std::fopen(path, mode);
  if (f) ::fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
  return f;
}

int streamClose(FILE* f) { return std::fclose(f); }

size_t streamRead(void* buf, size_t n, FILE* f) { return std::fread(buf, 1, n, f); }

size_t streamWrite(const void* buf, size_t n, FILE* f) {
  size_t allowed = takeBudget(n);
  if (allowed == 0) return 0;
  return std::fwrite(buf, 1, allowed, f);
}

int streamSeek(FILE* f, int64_t offset, int whence) { return ::fseeko(f, (off_t)offset, whence); }
int64_t streamTell(FILE* f) { return (int64_t)::ftello(f); }

int64_t streamFileSize(FILE* f) {
  struct stat st;
  if (::fstat(fileno(f), &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int streamTruncate(FILE* f, int64_t length) {
  if (std::fflush(f) != 0) return -1;
  return ::ftruncate(fileno(f), (off_t)length);
}

int removeFile(const char* path) { return path ? ::unlink(path) : -1; }
int renameFile(const char* from, const char* to) { return (from && to) ? ::rename(from, to) : -1; }

bool fileExists(const char* path) {
  struct stat st;
  return path && ::stat(path, &st) == 0;
}

bool isDirectory(const char* path) {
  struct stat st;
  return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t pathFileSize(const char* path) {
  struct stat st;
  if (!path || ::stat(path, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

}  // namespace plat
