// ZID header, record header and values from a UV-FITS file in the random-groups form.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fits/AFITS.h"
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
  return v < lo ? lo : (v > hi ? hi : (long)v);
}

// trunc(v) held to [lo, hi]; NaN gives 0.
long truncIn(double v, long lo, long hi) {
  if (!(v == v)) return 0;
  v = std::trunc(v);
  return v < lo ? lo : (v > hi ? hi : (long)v);
}

int bytesOf(int bitpix) { return AFITS::BytesOf(bitpix); }

int converted(int bitpix) { return AFITS::IsConverted(bitpix); }

// A text cut to a field of n bytes and terminated inside it.
void setText(char* field, int n, const CString& text) {
  std::memset(field, 0, (size_t)n);
  int len = text.GetLength() < n - 1 ? text.GetLength() : n - 1;
  if (len > 0) std::memcpy(field, text.GetString(), (size_t)len);
}

}  // namespace

AUVXGroup::AUVXGroup(AFITS& fits) : AUVXGroup() { load(fits); }

char* AUVXGroup::load(AFITS& fits, char* buffer) {
  std::memset((void*)this, 0, sizeof(*this));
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
  for (int p = 1; p <= np; ++p) {
    double value = AFITS::ValueOf(buffer + (size_t)(p - 1) * size, bitpix) * m->GetPSCAL(p) + m->GetPZERO(p);
    CString type = m->GetPTYPE(p);
    char c = type.IsEmpty() ? 0 : type[0];
    switch (c) {
      case 'U': u += (float)value; break;
      case 'V': v += (float)value; break;
      case 'W': w += (float)value; break;
      case 'B': baseline = (baseline + (unsigned)roundIn(value, -65535, 65535)) & 0xFFFF; break;
      case 'D': t += value; break;
      case 'S': source = (int16_t)roundIn(value, -32768, 32767); break;
      case 'F':
        if (type.GetLength() > 1 && type[1] == 'R') fqSel = (int8_t)roundIn(value, -128, 127);
        else if (type.GetLength() > 1 && type[1] == 'L') flags = (uint8_t)roundIn(value, 0, 255);
        break;
      default: break;
    }
  }
  U = u;
  V = v;
  W = w;
  time = t;
  ant1 = (int8_t)(uint8_t)(baseline >> 8);
  ant2 = (int8_t)(uint8_t)(baseline & 0xFF);
  return end;
}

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

char* AUVXVisibility::load(AFITS& fits, char* buffer) {
  const AFITSmain* m = fits.GetMain();
  if (!m || count_ < 1) return buffer;
  int bitpix = m->GetBITPIX();
  int size = bytesOf(bitpix);
  char* end = buffer + (size_t)3 * size * (size_t)count_;
  if (!converted(bitpix)) return end;
  double scale = m->GetBSCALE(), zero = m->GetBZERO();
  if (bitpix == -32) {
    // The common form, decoded in line: every real, imaginary part and weight in turn.
    static_assert(sizeof(AUVXComplex) == 3 * sizeof(float), "values packed as three floats");
    char* out = reinterpret_cast<char*>(data_);
    for (size_t k = 0, n = (size_t)3 * count_; k < n; ++k) {
      uint32_t u;
      std::memcpy(&u, buffer + 4 * k, 4);
      u = __builtin_bswap32(u);
      float f;
      std::memcpy(&f, &u, 4);
      f = (float)(f * scale + zero);
      std::memcpy(out + 4 * k, &f, 4);
    }
    return end;
  }
  const char* p = buffer;
  for (int k = 0; k < count_; ++k) {
    AUVXComplex& c = data_[k];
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
  if (fits.GetFile()->ReadL(buf.data(), (int64_t)buf.size())) load(fits, buf.data());
  return fits;
}

AUVXComplex::AUVXComplex(AFITS& fits) : AUVXComplex() {
  const AFITSmain* m = fits.GetMain();
  double scale = m ? m->GetBSCALE() : 1.0, zero = m ? m->GetBZERO() : 0.0;
  re = (float)(fits.ReadAndTransform() * scale + zero);
  im = (float)(fits.ReadAndTransform() * scale + zero);
  weight = (float)(fits.ReadAndTransform() * scale + zero);
}

AUVXStokes::AUVXStokes(AFITS& fits) : AUVXStokes() {
  const AFITSmain* m = fits.GetMain();
  int axis = m ? m->FindAxis("STOKES") : 0;
  if (!axis) return;
  int n = m->GetNAXISn(axis);
  n = n < 0 ? 0 : (n > zid::kMaxStokes ? zid::kMaxStokes : n);
  nStokes = (int16_t)n;
  for (int k = 1; k <= n; ++k) {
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
  if (axis) freq0 = m->GetCRVAL(axis) + (1 - m->GetCRPIX(axis)) * m->GetCDELT(axis);
}
