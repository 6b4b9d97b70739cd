#include "config/AfxFormatProbe.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

#include <core/StreamCore.h>

namespace {

bool prefixNoCase(const char* s, const char* prefix) {
  for (; *prefix; ++s, ++prefix)
    if (std::toupper((unsigned char)*s) != std::toupper((unsigned char)*prefix)) return false;
  return true;
}

// Names that the format constructors cannot take without fault are refused before they reach
// them: track formats carry fanout x channels x bits tracks (at most 64), Mark5B carries channels x
// bits bit streams (at most 32).
bool formable(const char* name) {
  static const struct {
    const char* prefix;
    int first;  // index of the channel count among the numbers
    long long limit;
    bool withFanout;
  } kLimits[] = {{"VLBA1_", 2, 64, true}, {"MKIV1_", 2, 64, true}, {"VLBN1_", 2, 64, true}, {"Mark5B-", 1, 32, false}};
  for (const auto& l : kLimits) {
    if (!prefixNoCase(name, l.prefix)) continue;
    int v[4] = {0, 0, 0, 0};
    const int n = std::sscanf(name + std::strlen(l.prefix), "%d-%d-%d-%d", &v[0], &v[1], &v[2], &v[3]);
    if (n < l.first + 2) return true;  // the constructor refuses it itself
    long long count = 0;
    if (__builtin_mul_overflow((long long)v[l.first], (long long)v[l.first + 1], &count)) return false;
    if (l.withFanout && __builtin_mul_overflow(count, (long long)v[0], &count)) return false;
    return count >= -l.limit && count <= l.limit;
  }
  return true;
}

}  // namespace

int32_t AfxProbeFormat(const char* name, bool* ok) {
  if (!name) name = "";
  bool good = false;
  int32_t half = kAfxDefaultHalfRate;
  if (formable(name)) {
    // A source without data: the format sets itself up from its name alone.
    mark5_stream_source src = {unpacker_init_stream, nullptr, unpacker_next_frame, nullptr, nullptr};
    mark5_stream* ms = new_mark5_stream(&src, new_mark5_format_from_name(name));
    if (ms && ms->samplerate > 0 && ms->nchan > 0 && ms->nbit > 0) {
      // The bit rate the stream delivers must fit 32 bits, as the rates of its frames are formed there.
      int64_t bits = 0;
      const bool formed = !__builtin_mul_overflow(ms->samplerate, (int64_t)ms->nchan, &bits) &&
                          !__builtin_mul_overflow(bits, (int64_t)ms->nbit, &bits);
      if (formed && ms->samplerate <= INT_MAX && bits <= INT_MAX) {
        half = (int32_t)(ms->samplerate / 2);
        good = true;
      }
    }
    free_mark5_stream(ms);
  }
  if (ok) *ok = good;
  return half;
}
