/*
 * Reads table rows from the file into a one-row buffer and formats single fields of it as text.
 * LoadRow must succeed before FieldText is asked for that row; both text methods get the field's
 * column and place from FindField.
 */
#include "AIDIpieRows.h"

#include <cstring>

#include <foundation/AFile.h>

#include "AIDIpie.h"

namespace {

uint64_t bigEndian(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

bool AIDIpieRows::LoadRow(int64_t row) {
  if (row == held_ && held_ >= 0) return true;
  const int64_t bytes = hdu_.RowBytes();
  if (row < 0 || row >= hdu_.RowCount() || bytes <= 0) return false;
  // Row size and row number each stay within INT32_MAX, so the product fits in 64 bits.
  const int64_t at = hdu_.dataStart + row * bytes;
  // The whole row must lie in the file before any room is made for it.
  if (at + bytes > file_.GetFileSize() || !file_.Seek(at)) return false;
  // Cleared before the buffer changes, so a failed read cannot pass for the old row. The earlier
  // failures leave the old row held.
  held_ = -1;
  row_.resize((size_t)bytes);
  if (!file_.ReadL(row_.data(), bytes)) return false;
  held_ = row;
  return true;
}

CString AIDIpieRows::FieldTitle(int field) const {
  AIDIpieField f;
  if (!hdu_.FindField(field, f)) return CString();
  const AIDIpieColumn& c = hdu_.columns(f.column);
  CString t;
  // A single-element E column FLUX is titled "FLUX(1E)"; the second element of three is
  // "2_FLUX(3E)".
  if (AIDIpie::OneField(c.code) || c.repeat < 2) t.Format("%s(%d%c)", c.name, c.repeat, c.code);
  else t.Format("%d_%s(%d%c)", (int)f.element + 1, c.name, c.repeat, c.code);
  return t;
}

CString AIDIpieRows::FieldText(int field) const {
  AIDIpieField f;
  if (held_ < 0 || !hdu_.FindField(field, f) || f.offset + f.size > (int64_t)row_.size()) return CString();
  const unsigned char* p = row_.data() + f.offset;
  CString t;
  switch (hdu_.columns(f.column).code) {
    case 'A': {
      const void* nul = std::memchr(p, 0, (size_t)f.size);
      return CString(std::string((const char*)p, nul ? (const unsigned char*)nul - p : f.size));
    }
    case 'L':
    case 'B': t.Format("%d", (int)p[0]); break;
    // The narrow cast restores the sign: bytes FF FE are 65534, shown as -2.
    case 'I': t.Format("%d", (int)(int16_t)bigEndian(p, 2)); break;
    case 'J': t.Format("%d", (int)(int32_t)bigEndian(p, 4)); break;
    case 'K': t.Format("%lld", (long long)(int64_t)bigEndian(p, 8)); break;
    case 'E': {
      // The bits are copied, not converted: 3F 80 00 00 becomes 1.0.
      const uint32_t bits = (uint32_t)bigEndian(p, 4);
      float v;
      std::memcpy(&v, &bits, sizeof v);
      t.Format("%.6e", (double)v);
      break;
    }
    case 'D': {
      const uint64_t bits = bigEndian(p, 8);
      double v;
      std::memcpy(&v, &bits, sizeof v);
      t.Format("%.9e", v);
      break;
    }
    default: break;
  }
  return t;
}
