// "gapfill.bin": the last input and output paths, each a zero-terminated text in a field of 256 bytes.
#pragma once
#include <cstddef>

#include <platcore/CString.h>

constexpr int kGapfillSettingsSize = 512;
constexpr int kGapfillPathField = 256;

// The two paths of a settings image of n bytes; 0 (paths untouched) when it is not 512 bytes. A field without
// its terminator is cut at 255 characters.
int ParseGapfillSettings(const char* data, size_t n, CString& input, CString& output);
// Reads the file; 0 (paths untouched) when it is missing or not 512 bytes.
int ReadGapfillSettings(const CString& path, CString& input, CString& output);
// Writes the file anew, through a scratch file beside it. A path that does not fit its field is not stored: the
// field keeps what the old file held there. Returns -1 on failure, else the fields kept (1 input, 2 output).
int WriteGapfillSettings(const CString& path, const CString& input, const CString& output);
// The settings file in the program's folder.
CString GapfillSettingsPath();
