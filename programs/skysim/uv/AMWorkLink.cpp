#include "uv/AMWorkLink.h"

#include "foundation/FilePath.h"

namespace {
// The watch of the run going on (runs follow one another).
AWriteWatch g_watch;
}  // namespace

void AMWatchWrites() { g_watch = AWriteWatch(); }

CString AMCantWrite(const CString& path) { return WriteFailureText(path, g_watch.Error()); }

bool AMTellWriteFailure(const AMWorkLink& link, const CString& path) {
  if (g_watch.Error() == 0 || link.Stopped()) return false;
  link.Message(AMCantWrite(path));
  return true;
}
