// ZID header, record header and values from a UV-FITS file in the random-groups form.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fits/AFITS.h"
#include "foundation/ByteOrder.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDLayout.h"

namespace {

// trunc(v + 0.5) held to [lo, hi]; NaN gives 0.
long roundIn(double v, long lo, long hi) {
  if (!(v == v)) return 0;
  v = std::trunc(v + 0.5);
  // The limits are applied before the cast, because converting a double outside the range of long
  // is undefined. Adding 0.5 before truncating makes 2.5 give 3, while -2.7 gives -2.
  return v < lo ? lo : (v > hi ? hi : (long)v);
}

// trunc(v) held to [lo, hi]; NaN gives 0.
long truncIn(double v, long lo, long hi) {
  if (!(v == v)) return 0;
  v = std::trunc(v);
  return v < lo ? lo : (v > hi ? hi : (long)v);
}

int bytesOf(int bitpix) { return AFITS::BytesOf(bitpix); }

uint32_t bigEndian32(const char* p) {
  uint32_t u;
  // Copied with memcpy, since p need not be aligned for a 32-bit read.
  std::memcpy(&u, p, 4);
  return __builtin_bswap32(u);
}

// n big-endian floats times scale plus zero, in double as every other path. Scale 1 and zero 0
// (nearly every file) is the same as adding 0.0f, which also turns -0 into +0 and keeps NaNs:
// one pass the compiler vectorises (with byte shuffles where the processor has them).
__attribute__((target_clones("avx2", "default"))) void decodeFloats(const char* __restrict in,
                                                                     float* __restrict out, size_t n,
                                                                     double scale, double zero) {
  if (scale == 1.0 && zero == 0.0) {
    for (size_t k = 0; k < n; ++k) {
      uint32_t u;
      std::memcpy(&u, in + 4 * k, 4);
      out[k] = std::bit_cast<float>(__builtin_bswap32(u)) + 0.0f;
    }
    return;
  }
  for (size_t k = 0; k < n; ++k) out[k] = (float)(std::bit_cast<float>(bigEndian32(in + 4 * k)) * scale + zero);
}

int converted(int bitpix) { return AFITS::IsConverted(bitpix); }

// A text cut to a field of n bytes and terminated inside it.
void setText(char* field, int n, const CString& text) {
  std::memset(field, 0, (size_t)n);
  // One byte is kept for the terminator: a field of 8 takes at most 7 characters, and the rest
  // stays zero.
  int len = text.GetLength() < n - 1 ? text.GetLength() : n - 1;
  if (len > 0) std::memcpy(field, text.GetString(), (size_t)len);
}

}  // namespace

AUVXGroup::AUVXGroup(AFITS& fits) : AUVXGroup() { load(fits); }

// Decodes the random parameters at buffer and returns the position just after them, where the
// record's values begin for AUVXVisibility::load. The position moves on even for a BITPIX that is
// not converted; without a main header buffer comes back unchanged.
char* AUVXGroup::load(AFITS& fits, char* buffer) {
  std::memset((void*)this, 0, sizeof(*this));
  // A file with no source or setup parameter refers to source 1 and setup 1; these stand unless a
  // parameter below replaces them.
  source = 1;
  fqSel = 1;
  const AFITSmain* m = fits.GetMain();
  if (!m) return buffer;
  int bitpix = m->GetBITPIX();
  int size = bytesOf(bitpix);
  int np = m->GetPCOUNT();
  char* end = buffer + (size_t)size * (size_t)(np > 0 ? np : 0);
  if (!converted(bitpix)) return end;

  float u = 0, v = 0, w = 0;
  double t = 0;
  unsigned baseline = 0;
  // Parameters past the named ones (PCOUNT above 999) mean nothing and are skipped.
  const std::vector<AFITSmain::GroupParam>& params = m->GroupParams();
  const int named = (int)params.size() < np ? (int)params.size() : np;
  for (int p = 0; p < named; ++p) {
    const AFITSmain::GroupParam& par = params[(size_t)p];
    if (!par.kind) continue;
    double value = AFITS::ValueOf(buffer + (size_t)p * size, bitpix) * par.scale + par.zero;
    switch (par.kind) {
      // Parameters of one kind are summed, as the random-groups convention lets a value be split
      // over several of the same name. Source, setup and flags are assigned instead, so the last
      // one holds.
      case 'U': u += (float)value; break;
      case 'V': v += (float)value; break;
      case 'W': w += (float)value; break;
      case 'B': baseline = (baseline + (unsigned)roundIn(value, -65535, 65535)) & 0xFFFF; break;
      // Summed in double: near Julian date 2450000 a float resolves only 0.25 day.
      case 'D': t += value; break;
      case 'S': source = (int16_t)roundIn(value, -32768, 32767); break;
      case 'R': fqSel = (int8_t)roundIn(value, -128, 127); break;
      case 'L': flags = (uint8_t)roundIn(value, 0, 255); break;
      default: break;
    }
  }
  U = u;
  V = v;
  W = w;
  time = t;
  // The baseline is 256 * ant1 + ant2, so 775 (0x0307) gives 3 and 7. Numbers above 127 turn
  // negative in the signed fields: 200 is held as -56 and has to be read back through uint8_t, as
  // ToFITS does.
  ant1 = (int8_t)(uint8_t)(baseline >> 8);
  ant2 = (int8_t)(uint8_t)(baseline & 0xFF);
  return end;
}

// Reads at the file's current position, which must be the start of a record. A failed read returns
// 0 before the group is touched.
int AUVXGroup::load(AFITS& fits) {
  const AFITSmain* m = fits.GetMain();
  if (!m || !fits.GetFile()) return 0;
  int np = m->GetPCOUNT();
  std::vector<char> buf((size_t)bytesOf(m->GetBITPIX()) * (size_t)(np > 0 ? np : 0));
  if (!buf.empty() && !fits.GetFile()->ReadL(buf.data(), (int64_t)buf.size())) return 0;
  load(fits, buf.data());
  return 1;
}

AUVXVisibility::AUVXVisibility(AFITS& fits) { GrowBy(fits.IFs(), fits.Channels(), fits.Stokes()); }

char* AUVXVisibility::load(AFITS& fits, char* buffer) { return decode(fits, buffer, data_, count_); }

// Decodes count triplets of real part, imaginary part and weight into out, which must have room
// for them. With 4-byte values and a count of 8 the returned position is 3 x 4 x 8 = 96 bytes on.
// A BITPIX that is not converted leaves out as it was but still moves the position.
char* AUVXVisibility::decode(AFITS& fits, char* buffer, AUVXComplex* out, int count) {
  const AFITSmain* m = fits.GetMain();
  if (!m || count < 1) return buffer;
  int bitpix = m->GetBITPIX();
  int size = bytesOf(bitpix);
  char* end = buffer + (size_t)3 * size * (size_t)count;
  if (!converted(bitpix)) return end;
  double scale = m->GetBSCALE(), zero = m->GetBZERO();
  if (bitpix == -32) {
    static_assert(sizeof(AUVXComplex) == 3 * sizeof(float), "values packed as three floats");
    decodeFloats(buffer, reinterpret_cast<float*>(out), (size_t)3 * count, scale, zero);
    return end;
  }
  const char* p = buffer;
  for (int k = 0; k < count; ++k) {
    AUVXComplex& c = out[k];
    c.re = (float)(AFITS::ValueOf(p, bitpix) * scale + zero);
    c.im = (float)(AFITS::ValueOf(p + size, bitpix) * scale + zero);
    c.weight = (float)(AFITS::ValueOf(p + 2 * size, bitpix) * scale + zero);
    p += 3 * size;
  }
  return end;
}

AFITS& AUVXVisibility::load(AFITS& fits) {
  const AFITSmain* m = fits.GetMain();
  if (!m || !fits.GetFile() || count_ < 1) return fits;
  std::vector<char> buf((size_t)3 * bytesOf(m->GetBITPIX()) * (size_t)count_);
  // When the read fails the values keep what they held, and the caller gets the same fits back
  // either way.
  if (fits.GetFile()->ReadL(buf.data(), (int64_t)buf.size())) load(fits, buf.data());
  return fits;
}

AUVXComplex::AUVXComplex(AFITS& fits) : AUVXComplex() {
  const AFITSmain* m = fits.GetMain();
  double scale = m ? m->GetBSCALE() : 1.0, zero = m ? m->GetBZERO() : 0.0;
  // Three separate statements, because the reads must happen in the order the values have in the
  // file.
  re = (float)(fits.ReadAndTransform() * scale + zero);
  im = (float)(fits.ReadAndTransform() * scale + zero);
  weight = (float)(fits.ReadAndTransform() * scale + zero);
}

AUVXStokes::AUVXStokes(AFITS& fits) : AUVXStokes() {
  const AFITSmain* m = fits.GetMain();
  int axis = m ? m->FindAxis("STOKES") : 0;
  if (!axis) return;
  int n = m->GetNAXISn(axis);
  // Held to the size of codes, which the loop below fills.
  n = n < 0 ? 0 : (n > zid::kMaxStokes ? zid::kMaxStokes : n);
  nStokes = (int16_t)n;
  for (int k = 1; k <= n; ++k) {
    // The linear axis rule, with pixels counted from 1: CRVAL -1, CRPIX 1 and CDELT -1 give the
    // codes -1, -2, -3, -4.
    double code = m->GetCRVAL(axis) + (k - m->GetCRPIX(axis)) * m->GetCDELT(axis);
    codes[k - 1] = (int16_t)truncIn(code, -32768, 32767);
  }
}

AUVXHeader::AUVXHeader(AFITS& fits) : AUVXHeader() {
  mnmx.init();
  const AFITSmain* m = fits.GetMain();
  if (!m) return;
  count = m->GetGCOUNT();
  info.epoch = m->GetEPOCH();
  setText(info.bunit, sizeof(info.bunit), m->GetBUNIT());
  setText(info.observer, sizeof(info.observer), m->GetOBSERVER());
  setText(info.telescop, sizeof(info.telescop), m->GetINSTRUME());
  stokes = AUVXStokes(fits);
  IFs = fits.IFs();
  channels = fits.Channels();
  int axis = m->FindAxis("FREQ");
  // The frequency of channel 1, wherever the reference pixel lies: CRVAL 5.000 GHz at CRPIX 17
  // with a step of 1 MHz gives 4.984 GHz.
  if (axis) freq0 = m->GetCRVAL(axis) + (1 - m->GetCRPIX(axis)) * m->GetCDELT(axis);
}
