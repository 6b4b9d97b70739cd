// The bandpass channel-range file beside a ZID file (<folder><name>.bph): one range a line as
// "antenna,first,last" (channels 0-based; antenna 0 or less: every antenna; a negative first channel: the whole
// band at amplitude 1). Lines starting with "#" and lines without three integers are skipped.
#pragma once
#include <cstddef>

#include <bandpass/ABPCHRange.h>
#include <foundation/AArray.h>
#include <platcore/CString.h>

// The path of the range file of a ZID file.
CString BandpassRangesPath(const CString& zidPath);
// The ranges of a text, in order. Lines are read up to 127 characters; the rest of a longer line is skipped.
void ParseBandpassRanges(const char* text, size_t length, AArray<ABPCHRange>& ranges);
// The ranges of the file beside zidPath; none (and 0) when there is no such file.
int ReadBandpassRanges(const CString& zidPath, AArray<ABPCHRange>& ranges);
