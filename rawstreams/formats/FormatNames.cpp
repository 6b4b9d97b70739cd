// Format names: a prefix, then numbers joined by "-" and one optional number after "/".
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/StreamCore.h"
#include "formats/StreamFormats.h"

namespace {

using Build = mark5_format* (*)(const int32_t* v);

struct NameRule {
  const char* prefix;
  int dashed;   // numbers joined by "-"; one more may follow a "/"
  int atLeast;  // numbers that must be read
  int32_t defaults[6];
  Build build;
};

// The numbers of a name, in name order, to the constructors' arguments.
mark5_format* vlba(const int32_t* v) { return new_mark5_format_vlba(v[1], v[2], v[3], v[0], v[4]); }
mark5_format* mark4(const int32_t* v) { return new_mark5_format_mark4(v[1], v[2], v[3], v[0], v[4]); }
mark5_format* mark5b(const int32_t* v) { return new_mark5_format_mark5b(v[0], v[1], v[2], v[3]); }
mark5_format* k5(const int32_t* v) { return new_mark5_format_k5(v[0], v[1], v[2], v[3]); }
mark5_format* vdif(const int32_t* v) { return new_mark5_format_vdif(v[1], v[2], v[3], v[4], v[0]); }
mark5_format* vdifb(const int32_t* v) { return new_mark5_format_vdifb(v[1], v[2], v[3], v[4], v[0]); }
mark5_format* vlbn(const int32_t* v) { return new_mark5_format_vlba_nomod(v[1], v[2], v[3], v[0], v[4]); }
mark5_format* zpw(const int32_t* v) { return new_mark5_format_zpw(v[0], v[1], v[2], v[3], v[4], v[5]); }
mark5_format* zpv(const int32_t* v) { return new_mark5_format_zpv(v[0], v[1], v[2], v[3]); }

// The first matching prefix decides, so "VDIF_" comes before "VDIFB_" harmlessly: the
// underscore tells them apart.
const NameRule kRules[] = {
    {"VLBA1_", 4, 4, {0, 0, 0, 0, 1}, vlba},   // fanout-Mbps-nchan-nbit/decimation
    {"MKIV1_", 4, 4, {0, 0, 0, 0, 1}, mark4},  // fanout-Mbps-nchan-nbit/decimation
    {"Mark5B-", 3, 3, {0, 0, 0, 1}, mark5b},   // Mbps-nchan-nbit/decimation
    {"K5_32-", 3, 3, {0, 0, 0, 1}, k5},        // Mbps-nchan-nbit/submode
    {"K5-", 3, 3, {0, 0, 0, 1}, k5},           // Mbps-nchan-nbit/submode
    {"VDIF_", 4, 4, {0, 0, 0, 0, 1}, vdif},    // payload-Mbps-nchan-nbit/decimation
    {"VDIFB_", 4, 4, {0, 0, 0, 0, 1}, vdifb},  // payload-Mbps-nchan-nbit/decimation
    {"VLBN1_", 4, 4, {0, 0, 0, 0, 1}, vlbn},   // fanout-Mbps-nchan-nbit/decimation
    {"ZPW_", 5, 3, {0, 0, 0, 4, 1, 1}, zpw},   // rate-nchan-nbit-samplebits-levelmap/decimation
    {"ZPV_", 3, 3, {0, 0, 0, 1}, zpv},         // Mbps-nchan-nbit/decimation
};

// A decimal number as the C library's %d conversion reads it (leading blanks, an optional sign);
// false for no digits or a value beyond 32 bits.
bool readNumber(const char*& p, int32_t* out) {
  const char* q = p;
  while (isspace((unsigned char)*q)) ++q;
  const char* digits = q + (*q == '+' || *q == '-');
  if (!isdigit((unsigned char)*digits)) return false;
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(q, &end, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  *out = (int32_t)v;
  p = end;
  return true;
}

// Numbers read in order, as a scan with the rule's pattern would read them.
int readNumbers(const char* p, const NameRule& rule, int32_t* v) {
  int count = 0;
  for (int k = 0; k <= rule.dashed; ++k) {
    if (k > 0) {
      char sep = k < rule.dashed ? '-' : '/';
      if (*p != sep) break;
      ++p;
    }
    if (!readNumber(p, &v[k])) break;
    ++count;
  }
  return count;
}

}  // namespace

mark5_format* new_mark5_format_from_name(const char* name) {
  if (!name) return nullptr;
  for (const NameRule& rule : kRules) {
    size_t n = 0;
    while (rule.prefix[n]) ++n;
    if (strncasecmp(name, rule.prefix, n) != 0) continue;
    int32_t v[6];
    for (int k = 0; k < 6; ++k) v[k] = rule.defaults[k];
    if (readNumbers(name + n, rule, v) < rule.atLeast) return nullptr;
    return rule.build(v);
  }
  fprintf(stderr, "Unknown format : %s\n", name);
  return nullptr;
}
