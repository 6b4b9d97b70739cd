// Why the file layer's last write failed, for the caller who names the file to the user.
#pragma once

namespace plat {

// The system's error number (errno) of the last create, write, flush, sync, truncation or move through the file
// layer (files.h) that failed, in any thread; 0 when none has failed since clearWriteError. A name taken by an
// exclusive creation is no failure: the caller tries another.
int lastWriteError();
void clearWriteError();

}  // namespace plat
