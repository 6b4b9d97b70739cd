// Descriptor files with 64-bit positions and buffered streams, with a test-only write budget and write faults.
#pragma once
#include <cstdint>
#include <cstdio>

namespace plat {

// Open flags of the suite's file layer (descriptor files).
enum : int {
  kOpenWrite = 0x0001,     // read and write; without it read only
  kOpenCreate = 0x0100,    // create if missing, truncate if present
  kOpenExclusive = 0x0400, // with kOpenCreate: fail when the file exists (scratch files)
  kOpenBinary = 0x8000,    // no line-end translation (always the case here)
};

int fileOpen(const char* path, int suiteFlags);  // descriptor or -1
int fileClose(int fd);                            // 0 on success
int64_t fileSeek(int fd, int64_t offset, int whence);
int64_t fileRead(int fd, void* buf, size_t n);    // bytes read, 0 at end, -1 on error
// At offset, leaving the descriptor's position alone (threads may read one descriptor at once):
// bytes read, fewer than n only at the end, -1 on error.
int64_t fileReadAt(int fd, void* buf, size_t n, int64_t offset);
int64_t fileWrite(int fd, const void* buf, size_t n);
int64_t fileSize(int fd);
int fileTruncate(int fd, int64_t length);         // 0 on success
int fileSync(int fd);
// Starts writing the file's changed pages to the disk without waiting for them (a later fileSync has
// less to wait for); 0 when started or when the system has no such request.
int fileStartWriteback(int fd);

FILE* streamOpen(const char* path, const char* mode);
int streamClose(FILE* f);
size_t streamRead(void* buf, size_t n, FILE* f);
size_t streamWrite(const void* buf, size_t n, FILE* f);
int streamSeek(FILE* f, int64_t offset, int whence);  // 0 on success
int64_t streamTell(FILE* f);
int64_t streamFileSize(FILE* f);                      // length on disk
int streamTruncate(FILE* f, int64_t length);          // flushes first; 0 on success

int removeFile(const char* path);                     // 0 on success
// Moves a finished scratch file from over to, replacing an existing target atomically; 0 on success.
// A target that is a symbolic link is followed: the linked file is replaced and the link stays (on
// another file system through a copy beside it). The file taking an existing file's place gets its
// permissions and, where the user may give it, its group; a new one keeps what the umask left of 0666.
// The scratch file reaches the disk before the move and its folder after it.
int renameFile(const char* from, const char* to);
// renameFile for each of n scratch files in turn, with the files reaching the disk together first (one wait for
// all, not one each) and each folder synced once at the end. Stops at the first move that fails; gives the number
// moved (n when all were), the scratch files from there on left where they are.
int renameFiles(const char* const* from, const char* const* to, int n);
// The scratch files that processes no longer running left in folder, known by the names the suite gives them
// ("<pid>_<ticks>_<n>.$$$", "<name>.<pid>_<n>.$$$" and the private folders ".~<name>.<pid>.XXXXXX" holding one
// file "out"), removed; a folder is looked through once per process. A name whose process still runs stays.
void removeStaleScratch(const char* folder);
bool fileExists(const char* path);
bool isDirectory(const char* path);
int64_t pathFileSize(const char* path);               // -1 when missing

// Every failed create, write, truncation, move, and close or sync of a file open for writing through this layer
// is counted with its errno (a create that finds its exclusive name taken is not a failure): work that failed can
// tell whether a write failed meanwhile, and why, though its own error numbers were overwritten since.
int64_t writeFailures();
int lastWriteFailure();  // errno of the latest, 0 before the first

// Test hook: after `bytes` more bytes, every write through this layer fails (as a full disk).
// A negative value removes the limit.
void setWriteBudget(int64_t bytes);
int64_t writeBudget();

// Test hook: the calls of this layer that a fault can hit.
enum FileFault : int {
  kFaultCreate = 0,  // fileOpen with kOpenCreate, streamOpen for writing or appending
  kFaultWrite,       // fileWrite, streamWrite
  kFaultClose,       // fileClose, streamClose (a stream's last flush)
  kFaultSync,        // fileSync and the sync of a file before renameFile moves it
  kFaultRename,      // the move of renameFile and renameFiles
  kFaultKinds
};
// From the n-th call of kind on (1 = the next one), every call of that kind fails with error (ENOSPC, EROFS, EIO,
// ...) and does nothing else (a close still releases the descriptor). n <= 0 or error 0 removes the fault.
void setFileFault(FileFault kind, int64_t n, int error);
// Every fault removed.
void clearFileFaults();

}  // namespace plat
