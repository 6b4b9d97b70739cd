#include "platcore/files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <algorithm>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

static std::atomic<int64_t> g_budget{-1};

void setWriteBudget(int64_t bytes) { g_budget.store(bytes < 0 ? -1 : bytes); }
int64_t writeBudget() { return g_budget.load(); }

namespace {

struct Fault {
  std::atomic<int64_t> left{0};  // calls before the first that fails, plus one
  std::atomic<int> error{0};     // 0: no fault
};
Fault g_faults[kFaultKinds];

// The call of kind fails now (errno set to the fault's error).
bool faultHits(FileFault kind) {
  Fault& f = g_faults[kind];
  const int error = f.error.load(std::memory_order_acquire);
  if (error == 0 || f.left.fetch_sub(1) > 1) return false;
  errno = error;
  return true;
}

std::atomic<int64_t> g_failures{0};
std::atomic<int> g_lastFailure{0};

// Counts a failure with errno (kept as it was).
void failed() {
  const int error = errno;
  g_lastFailure.store(error ? error : EIO);
  g_failures.fetch_add(1);
  errno = error;
}

// A descriptor open for writing (close faults leave readers alone).
bool writable(int fd) {
  const int fl = ::fcntl(fd, F_GETFL);
  return fl >= 0 && (fl & O_ACCMODE) != O_RDONLY;
}

}  // namespace

int64_t writeFailures() { return g_failures.load(); }
int lastWriteFailure() { return g_lastFailure.load(); }

void setFileFault(FileFault kind, int64_t n, int error) {
  if (kind < 0 || kind >= kFaultKinds) return;
  Fault& f = g_faults[kind];
  f.error.store(0);
  if (n <= 0 || error == 0) return;
  f.left.store(n);
  f.error.store(error, std::memory_order_release);
}

void clearFileFaults() {
  for (int k = 0; k < kFaultKinds; ++k) setFileFault((FileFault)k, 0, 0);
}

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
    if (faultHits(kFaultCreate)) return failed(), -1;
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
  if (fd < 0 && (flags & O_CREAT) && !((flags & O_EXCL) && errno == EEXIST)) failed();
  return fd;
}

int fileClose(int fd) {
  const bool writer = fd >= 0 && writable(fd);
  if (writer && faultHits(kFaultClose)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return failed(), -1;
  }
  const int r = ::close(fd);
  if (r != 0 && writer) failed();
  return r;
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
  if (n > 0 && faultHits(kFaultWrite)) return failed(), -1;
  size_t allowed = takeBudget(n);
  if (allowed == 0 && n > 0) {
    errno = ENOSPC;
    return failed(), -1;
  }
  ssize_t r;
  do r = ::write(fd, buf, allowed);
  while (r < 0 && errno == EINTR);
  if (r < 0) failed();
  return (int64_t)r;
}

int64_t fileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int fileTruncate(int fd, int64_t length) {
  const int r = ::ftruncate(fd, (off_t)length);
  if (r != 0) failed();
  return r;
}

int fileSync(int fd) {
  if (faultHits(kFaultSync) || ::fsync(fd) != 0) return failed(), -1;
  return 0;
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
  const bool creates = std::strchr(mode, 'w') || std::strchr(mode, 'a');
  if (creates && faultHits(kFaultCreate)) return failed(), nullptr;
  FILE* f = std::fopen(path, mode);
  if (!f && creates && !(std::strchr(mode, 'x') && errno == EEXIST)) failed();
  if (f) ::fcntl(fileno(f), F_SETFD, FD_CLOEXEC);
  return f;
}

int streamClose(FILE* f) {
  const bool writer = f && writable(fileno(f));
  if (writer && faultHits(kFaultClose)) {
    const int error = errno;
    std::fclose(f);
    errno = error;
    return failed(), EOF;
  }
  const int r = std::fclose(f);
  if (r != 0 && writer) failed();
  return r;
}

size_t streamRead(void* buf, size_t n, FILE* f) { return std::fread(buf, 1, n, f); }

size_t streamWrite(const void* buf, size_t n, FILE* f) {
  if (n > 0 && faultHits(kFaultWrite)) return failed(), 0;
  size_t allowed = takeBudget(n);
  if (allowed == 0) {
    if (n > 0) errno = ENOSPC, failed();
    return 0;
  }
  const size_t w = std::fwrite(buf, 1, allowed, f);
  if (w < n) {
    if (w == allowed) errno = ENOSPC;  // the budget's end
    failed();
  }
  return w;
}

int streamSeek(FILE* f, int64_t offset, int whence) { return ::fseeko(f, (off_t)offset, whence); }
int64_t streamTell(FILE* f) { return (int64_t)::ftello(f); }

int64_t streamFileSize(FILE* f) {
  struct stat st;
  if (::fstat(fileno(f), &st) != 0) return -1;
  return (int64_t)st.st_size;
}

int streamTruncate(FILE* f, int64_t length) {
  if (std::fflush(f) != 0 || ::ftruncate(fileno(f), (off_t)length) != 0) return failed(), -1;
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
int reachDisk(int fd) {
  if (faultHits(kFaultSync)) return -1;
  return ::fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
}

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
  int error = 0;  // the system's reason of the first failure, kept for the caller
  int ready = 0;
  for (; ready < n; ++ready) {
    Move& m = moves[(size_t)ready];
    if (!from[ready] || !to[ready]) {
      error = EINVAL;
      break;
    }
    if (!linkedFile(to[ready], m.target)) {
      error = errno;
      break;
    }
    m.replaces = ::stat(m.target.c_str(), &m.old) == 0 && S_ISREG(m.old.st_mode);
    m.fd = ::open(from[ready], O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m.fd < 0) {
      error = errno;
      break;
    }
    // Every file's inode is settled and its writeback started before the first sync, which then finds the others'
    // metadata on its way (one wait for all, not one each).
    adopt(m.fd, m.replaces ? &m.old : nullptr);
    (void)fileStartWriteback(m.fd);
  }
  // All syncs before the first move: a move can free the old file's blocks, and a sync behind that waits for it.
  int synced = 0;
  while (synced < ready && reachDisk(moves[(size_t)synced].fd) == 0) ++synced;
  if (synced < ready) error = errno;
  for (Move& m : moves)
    if (m.fd >= 0) ::close(m.fd);
  int moved = 0;
  std::vector<std::string> folders;
  for (; moved < synced; ++moved) {
    Move& m = moves[(size_t)moved];
    const struct stat* old = m.replaces ? &m.old : nullptr;
    if (faultHits(kFaultRename) ||
        (::rename(from[moved], m.target.c_str()) != 0 && (errno != EXDEV || copyOver(from[moved], m.target, old) != 0))) {
      error = errno;
      break;
    }
    if (std::find(folders.begin(), folders.end(), folderOf(m.target)) == folders.end())
      folders.push_back(folderOf(m.target));
  }
  for (const std::string& f : folders) syncFolder(f + "/");
  if (moved < n) {
    errno = error ? error : EIO;
    failed();
  }
  return moved;
}

int renameFile(const char* from, const char* to) { return renameFiles(&from, &to, 1) == 1 ? 0 : -1; }

namespace {

// s[from, to) is a whole number (a leading "-" when sign), not empty.
bool number(const std::string& s, size_t from, size_t to, bool sign = false) {
  if (sign && from < to && s[from] == '-') ++from;
  if (from >= to || to - from > 10) return false;
  for (size_t i = from; i < to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The process id that a scratch name of the suite carries, 0 when the name is none of them. dir: it is a folder.
long scratchOwner(const std::string& name, bool dir) {
  if (dir) {
    // ".~<name>.<pid>.XXXXXX"
    if (name.size() < 12 || name.compare(0, 2, ".~") != 0 || name[name.size() - 7] != '.') return 0;
    const size_t end = name.size() - 7, dot = name.rfind('.', end - 1);
    return dot != std::string::npos && dot > 2 && number(name, dot + 1, end) ? std::atol(name.c_str() + dot + 1) : 0;
  }
  const std::string tail = ".$$$";
  if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return 0;
  const std::string stem = name.substr(0, name.size() - tail.size());
  // "<pid>_<ticks>_<n>"
  const size_t a = stem.find('_'), b = a == std::string::npos ? a : stem.find('_', a + 1);
  if (b != std::string::npos && number(stem, 0, a) && number(stem, a + 1, b, true) &&
      number(stem, b + 1, stem.size()))
    return std::atol(stem.c_str());
  // "<name>.<pid>_<n>"
  const size_t dot = stem.rfind('.'), u = stem.rfind('_');
  if (dot == std::string::npos || dot == 0 || u == std::string::npos || u < dot) return 0;
  return number(stem, dot + 1, u) && number(stem, u + 1, stem.size()) ? std::atol(stem.c_str() + dot + 1) : 0;
}

bool processRuns(long pid) { return pid == (long)::getpid() || ::kill((pid_t)pid, 0) == 0 || errno == EPERM; }

}  // namespace

void removeStaleScratch(const char* folder) {
  static std::mutex m;
  static std::set<std::string> seen;
  std::string f = folder && *folder ? folder : ".";
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  {
    std::lock_guard<std::mutex> lock(m);
    if (!seen.insert(f).second) return;
  }
  const int error = errno;
  DIR* d = ::opendir(f.c_str());
  if (!d) {
    errno = error;
    return;
  }
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (name == "." || name == ".." || ::fstatat(dfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const bool dir = S_ISDIR(st.st_mode);
    if (!dir && !S_ISREG(st.st_mode)) continue;
    const long pid = scratchOwner(name, dir);
    if (pid <= 0 || processRuns(pid)) continue;
    if (!dir) {
      ::unlinkat(dfd, name.c_str(), 0);
      continue;
    }
    // A private folder goes only with its one file "out".
    const int sub = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0) continue;
    ::unlinkat(sub, "out", 0);
    ::close(sub);
    ::unlinkat(dfd, name.c_str(), AT_REMOVEDIR);  // fails when anything else is in it
  }
  ::closedir(d);
  errno = error;
}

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
