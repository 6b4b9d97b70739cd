// The library's entry point of the ZID viewer.
#pragma once
#include <platcore/CString.h>

// Shows the viewer sheet of a ZID file, titled "PEEKFILE (" + path + ")": 1 when it was closed with
// "&In to FITS...", 0 otherwise, -1 (after a message) when the file does not open as a ZID file.
int Peekfile(const CString& path);
