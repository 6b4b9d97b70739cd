// Checks a raw stream format name by building a stream without data from it.
#pragma once
#include <cstdint>

// Half the sample rate of the named format, truncated; false in *ok (and 16000000) when no
// stream can be built or its rate does not fit 32 bits.
int32_t AfxProbeFormat(const char* name, bool* ok);

constexpr int32_t kAfxDefaultHalfRate = 16000000;
