#include "platcore/files.h"
#include "platcore/writeerror.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

static std::atomic<int64_t> g_budget{-1};
static std::atomic<int> g_writeError{0};

int lastWriteError() { return g_writeError.load(); }
void clearWriteError() { g_writeError.store(0); }

// Keeps errno as the last write error (a failure with errno 0 counts as EIO) and gives back r.
template <class T>
static T failedWrite(T r) {
  g_writeError.store(errno ? errno : EIO);
  return r;
}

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
  // A new file gets what the user's umask leaves of 0666.
  do fd = ::open(path, flags, 0666);
  while (fd < 0 && errno == EINTR);
  // (a name already taken by an exclusive creation is no failure to write: the caller tries another)
  if (fd < 0 && (flags & (O_RDWR | O_WRONLY | O_CREAT)) && !(errno == EEXIST && (flags & O_EXCL))) return failedWrite(fd);
  return fd;
}

int fileClose(int fd) {
  const int r = ::close(fd);
  return r != 0 ? failedWrite(r) : r;
}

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
  if (allowed == 0 && n > 0) { errno = ENOSPC; return failedWrite(-1); }
  ssize_t r;
  do r = ::write(fd, buf, allowed);
  while (r < 0 && errno == EINTR);
  return r < 0 ? failedWrite((int64_t)r) : (int64_t)r;
}

int64_t fileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int fileTruncate(int fd, int64_t length) {
  const int r = ::ftruncate(fd, (off_t)length);
  return r != 0 ? failedWrite(r) : r;
}
int fileSync(int fd) {
  const int r = ::fsync(fd);
  return r != 0 ? failedWrite(r) : r;
}

int fileStartWriteback(int fd) {
#if defined(__linux__)
  if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0) return 0;
  // Not a file the call knows (a pipe, some file systems): nothing to start.
  return errno == ESPIPE || errno == EINVAL || errno == ENOSYS ? 0 : -1;
#else
  return fcntl(fd, F_GETFD) < 0 ? -1 : 0;
#endif
}

FILE* streamOpen(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  FILE* f = std::fopen(path, mode);
  if (f) ::fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
  else if (mode[strcspn(mode, "wa+")]) return failedWrite(f);
  return f;
}

int streamClose(FILE* f) {
  const int r = std::fclose(f);
  return r != 0 ? failedWrite(r) : r;
}

size_t streamRead(void* buf, size_t n, FILE* f) { return std::fread(buf, 1, n, f); }

size_t streamWrite(const void* buf, size_t n, FILE* f) {
  size_t allowed = takeBudget(n);
  if (allowed == 0 && n > 0) {
    errno = ENOSPC;
    return failedWrite((size_t)0);
  }
  const size_t w = std::fwrite(buf, 1, allowed, f);
  return w < allowed ? failedWrite(w) : w;
}

int streamSeek(FILE* f, int64_t offset, int whence) { return ::fseeko(f, (off_t)offset, whence); }
int64_t streamTell(FILE* f) { return (int64_t)::ftello(f); }

int64_t streamFileSize(FILE* f) {
  struct stat st;
  if (::fstat(fileno(f), &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int streamTruncate(FILE* f, int64_t length) {
  if (std::fflush(f) != 0 || ::ftruncate(fileno(f), (off_t)length) != 0) return failedWrite(-1);
  return 0;
}

int removeFile(const char* path) { return path ? ::unlink(path) : -1; }
// ---------------------------------------------------------------- replacing a file

namespace {

std::string folderOf(const std::string& p) {
  size_t s = p.find_last_of('/');
  return s == std::string::npos ? std::string(".") : (s == 0 ? std::string("/") : p.substr(0, s));
}

// The file that path names, its symbolic links followed (a link whose file is missing gives that file's
// path); false for a loop of links.
bool linkedFile(const char* path, std::string& file) {
  file = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char buf[PATH_MAX];
    ssize_t n = ::readlink(file.c_str(), buf, sizeof buf);
    if (n <= 0 || n >= (ssize_t)sizeof buf) return true;  // unreadable: the link itself is replaced
    std::string to(buf, (size_t)n);
    file = to[0] == '/' ? to : folderOf(file) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

// fd, about to replace the file of st (null when there is none), takes its group where the user may give it and
// its permissions (without set-id bits); a file that has them already is left alone (its inode stays clean).
void adopt(int fd, const struct stat* st) {
  if (!st) return;
  struct stat own;
  const bool known = ::fstat(fd, &own) == 0;
  // A group the user is not in gives EPERM: the file keeps the saver's group.
  if ((!known || own.st_gid != st->st_gid) && ::fchown(fd, (uid_t)-1, st->st_gid) != 0) errno = 0;
  if ((!known || (own.st_mode & 07777) != (st->st_mode & 0777)) && ::fchmod(fd, st->st_mode & 0777) != 0) errno = 0;
}

// fd reaches the disk; a file system that cannot sync (EINVAL) keeps nothing back.
int reachDisk(int fd) { return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1; }

// adopt, then reachDisk.
int settle(int fd, const struct stat* st) {
  adopt(fd, st);
  return reachDisk(fd);
}

void syncFolder(const std::string& file) {
  int d = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  (void)::fsync(d);
  ::close(d);
}

// from copied to a new file beside target and moved over it: the rename across file systems.
int copyOver(const char* from, const std::string& target, const struct stat* st) {
  int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  std::string tmp;
  int out = -1;
  for (int k = 0; k < 100 && out < 0; ++k) {
    tmp = target + "." + std::to_string((long)::getpid()) + "_" + std::to_string(k) + ".$$$";
    out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    ::close(in);
    return -1;
  }
  char buf[1 << 16];
  int ok = 1;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = 0;
    if (n <= 0) break;
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, (size_t)(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = 0;
      else done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  if (ok && settle(out, st) != 0) ok = 0;
  if (::close(out) != 0) ok = 0;
  if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) ok = 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return -1;
  }
  ::unlink(from);
  return 0;
}

}  // namespace

int renameFiles(const char* const* from, const char* const* to, int n) {
  if (n <= 0) return 0;
  if (!from || !to) return 0;
  struct Move {
    std::string target;
    struct stat old;
    bool replaces = false;
    int fd = -1;
  };
  std::vector<Move> moves((size_t)n);
  int ready = 0;
  for (; ready < n; ++ready) {
    Move& m = moves[(size_t)ready];
    if (!from[ready] || !to[ready] || !linkedFile(to[ready], m.target)) break;
    m.replaces = ::stat(m.target.c_str(), &m.old) == 0 && S_ISREG(m.old.st_mode);
    m.fd = ::open(from[ready], O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m.fd < 0) break;
    // Every file's inode is settled and its writeback started before the first sync, which then finds the others'
    // metadata on its way (one wait for all, not one each).
    adopt(m.fd, m.replaces ? &m.old : nullptr);
    (void)fileStartWriteback(m.fd);
  }
  // All syncs before the first move: a move can free the old file's blocks, and a sync behind that waits for it.
  int synced = 0;
  while (synced < ready && reachDisk(moves[(size_t)synced].fd) == 0) ++synced;
  for (Move& m : moves)
    if (m.fd >= 0) ::close(m.fd);
  int moved = 0;
  std::vector<std::string> folders;
  for (; moved < synced; ++moved) {
    Move& m = moves[(size_t)moved];
    if (::rename(from[moved], m.target.c_str()) != 0 &&
        (errno != EXDEV || copyOver(from[moved], m.target, m.replaces ? &m.old : nullptr) != 0))
      break;
    if (std::find(folders.begin(), folders.end(), folderOf(m.target)) == folders.end())
      folders.push_back(folderOf(m.target));
  }
  if (moved < n) failedWrite(0);
  for (const std::string& f : folders) syncFolder(f + "/");
  return moved;
}

int renameFile(const char* from, const char* to) { return renameFiles(&from, &to, 1) == 1 ? 0 : -1; }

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
