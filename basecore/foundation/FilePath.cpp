/*
 * Cuts path texts into folder, name and extension, and writes files by way of a scratch file
 * beside the target. The three path getters share one split, so their results joined give back the
 * input. A copy opens the source, obtains a scratch file in the target's folder, moves the bytes
 * in pieces, closes both files and only then renames the scratch over the target. A write watch
 * compares the layer's failure count with the one it noted when it was built.
 */
#include "foundation/FilePath.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <vector>

#include <unistd.h>

#include <platcore/CProgressCtrl.h>
#include <platcore/files.h>

#include "foundation/AFile.h"

namespace {

struct PathParts {
  size_t dirEnd;   // end of drive and folder
  size_t nameEnd;  // end of the file name, start of the extension
  size_t size;
};

PathParts splitPath(const std::string& p) {
  size_t drive = p.size() >= 2 && p[1] == ':' && std::isalpha((unsigned char)p[0]) ? 2 : 0;
  size_t sep = p.find_last_of("/\\");
  // A drive prefix counts as folder even without a separator: "C:a.txt" gives dirEnd 2.
  size_t dirEnd = sep == std::string::npos || sep < drive ? drive : sep + 1;
  size_t dot = p.rfind('.');
  // A dot before dirEnd belongs to a folder: in "a.b/c" dirEnd is 4 and the dot is at 1, so the
  // extension is empty. ".rc" is all extension, with an empty name.
  size_t nameEnd = dot == std::string::npos || dot < dirEnd ? p.size() : dot;
  return {dirEnd, nameEnd, p.size()};
}

std::mutex gTempMutex;
uint32_t gLastTick = 0;
int gTickCounter = 0;

uint32_t tickCount() {
  using namespace std::chrono;
  return (uint32_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kCopyPiece = 8192;

// Copies exactly length bytes; a short read or failed write ends it with false. With length 0 the
// loop is skipped and the result is true.
bool copyPieces(AFile& in, AFile& out, int64_t length, bool* cancel, CProgressCtrl* bar) {
  std::vector<char> buf((size_t)(length < kCopyPiece ? length : kCopyPiece));
  int64_t remaining = length;
  int lastPos = -1;
  while (remaining > 0) {
    if (cancel && *static_cast<volatile bool*>(cancel)) return false;
    if (bar) {
      // With 16384 bytes, the second piece starts at (1 - 8192/16384) * 100 = 50. The bar is
      // touched only when the whole percent changes.
      int pos = (int)std::lround((1.0 - (double)remaining / (double)length) * 100);
      if (pos != lastPos) {
        bar->SetPos(pos);
        lastPos = pos;
      }
    }
    int n = (int)(remaining < kCopyPiece ? remaining : kCopyPiece);
    if (!in.ReadL(buf.data(), n) || !out.Write(buf.data(), n)) return false;
    remaining -= n;
  }
  return true;
}

bool copyFile(const CString& src, const CString& dst, bool* cancel, CProgressCtrl* bar) {
  AFile in;
  if (!in.Open(src, 0x8000)) return false;
  int64_t length = in.GetFileSize();
  if (length < 0) return false;
  AFile out;
  CString scratch;
  if (!OpenScratchFile(dst, out, scratch)) return false;
  bool ok = copyPieces(in, out, length, cancel, bar);
  in.Close();
  // Closing comes before the rename because a failed close must also keep the scratch from
  // replacing dst.
  if (!out.Close()) ok = false;
  if (ok && plat::renameFile(scratch, dst) != 0) ok = false;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

}  // namespace

CString getfPath(const CString& path) {
  const std::string& p = path.str();
  return CString(p.substr(0, splitPath(p).dirEnd));
}

CString getfName(const CString& path) {
  const std::string& p = path.str();
  PathParts s = splitPath(p);
  return CString(p.substr(s.dirEnd, s.nameEnd - s.dirEnd));
}

CString getfExt(const CString& path) {
  const std::string& p = path.str();
  return CString(p.substr(splitPath(p).nameEnd));
}

CString FirstArgument(const CString& args) {
  const std::string& line = args.str();
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) return CString();
  if (line[i] != '"') return CString(line.substr(i, line.find_first_of(" \t", i) - i));
  std::string arg;
  for (++i; i < line.size() && line[i] != '"'; ++i) {
    // Only a backslash directly before a quote is dropped; others stay in the argument. A missing
    // closing quote takes the rest of the line.
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') ++i;
    arg += line[i];
  }
  return CString(arg);
}

CString getExePath() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the current folder stands in.
  std::string dir = ec ? std::filesystem::current_path(ec).string() : exe.parent_path().string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return CString(dir);
}

bool IsFileExists(const CString& path) { return plat::fileExists(path); }

CString GetNameAsDT() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  size_t n = std::strftime(buf, sizeof buf, "%d%m%Y_%H%M%S", &tm);
  return CString(buf, (int)n);
}

CString GetTempFileNameA() {
  uint32_t tick = tickCount();
  int counter;
  {
    std::lock_guard<std::mutex> lock(gTempMutex);
    // Successive calls within one millisecond get counters 0, 1, 2; a changed tick starts again at
    // 0.
    if (tick != gLastTick) {
      gLastTick = tick;
      gTickCounter = 0;
    } else {
      ++gTickCounter;
    }
    counter = gTickCounter;
  }
  CString name;
  name.Format("%d_%d_%d.$$$", (int)getpid(), (int)tick, counter);
  return name;
}

int OpenScratchFile(const CString& outputPath, AFile& file, CString& scratchPath) {
  CString folder = getfPath(outputPath);
  // What killed runs left here goes first (their process ids are in the names).
  plat::removeStaleScratch(folder.IsEmpty() ? "." : folder.GetString());
  // A name can only be taken by a leftover of an earlier run; try a few fresh ones.
  for (int attempt = 0; attempt < 100; ++attempt) {
    CString p = folder + GetTempFileNameA();
    if (file.Open(p, 0x8501)) {
      scratchPath = p;
      return 1;
    }
    // The system's reason stays for the caller to tell.
    const int error = errno;
    // If nothing has the name, the open failed for another reason and fresh names would not help.
    // errno is put back because the existence check may change it.
    if (!plat::fileExists(p)) {
      errno = error;
      return 0;
    }
  }
  return 0;
}

CString WriteFailureText(const CString& path, int error) {
  CString text = "Can`t write file: " + path;
  if (error != 0) text += CString(" (") + std::strerror(error) + ")";
  return text;
}

AWriteWatch::AWriteWatch() : mark_(plat::writeFailures()) {}

// Gives 0 while the count is unchanged, so build the watch before the writes it should cover.
int AWriteWatch::Error() const { return plat::writeFailures() != mark_ ? plat::lastWriteFailure() : 0; }

bool fCopy(const CString& src, const CString& dst, bool* cancel, CProgressCtrl* progress) {
  return copyFile(src, dst, cancel, progress);
}
