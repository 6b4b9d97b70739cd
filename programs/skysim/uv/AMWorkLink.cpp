#include "uv/AMWorkLink.h"

#include <atomic>

#include <platcore/files.h>

#include "foundation/FilePath.h"

namespace {
// The file layer's failed writes counted when the run's watch started.
std::atomic<int64_t> g_mark{0};

int failedSinceWatch() { return plat::writeFailures() != g_mark.load() ? plat::lastWriteFailure() : 0; }
}  // namespace

void AMWatchWrites() { g_mark.store(plat::writeFailures()); }

CString AMCantWrite(const CString& path) { return WriteFailureText(path, failedSinceWatch()); }

bool AMTellWriteFailure(const AMWorkLink& link, const CString& path) {
  if (failedSinceWatch() == 0 || link.Stopped()) return false;
  link.Message(AMCantWrite(path));
  return true;
}
