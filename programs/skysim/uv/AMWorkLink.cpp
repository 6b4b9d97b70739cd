#include "uv/AMWorkLink.h"

#include <cstring>

#include <platcore/files.h>

void AMWatchWrites() { plat::clearWriteError(); }

CString AMCantWrite(const CString& path) {
  CString m = "Can`t write file: " + path;
  if (const int e = plat::lastWriteError()) m += CString(": ") + std::strerror(e);
  return m;
}

bool AMTellWriteFailure(const AMWorkLink& link, const CString& path) {
  if (plat::lastWriteError() == 0 || link.Stopped()) return false;
  link.Message(AMCantWrite(path));
  return true;
}
