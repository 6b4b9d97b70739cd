// A FITS file opened for reading: the primary header, the extension headers, random groups.
#pragma once
#include <cstdint>
#include <cstring>

#include "fits/AFITSmain.h"
#include "fits/AFITSxtbl.h"
#include "foundation/AArray.h"

class AFITS {
public:
  AFITS();
  // Takes over an open file.
  explicit AFITS(AFile* file);
  AFITS(const AFITS&) = delete;
  AFITS& operator=(const AFITS&) = delete;
  virtual ~AFITS();

  int Open(const CString& path);
  // 0 when the primary header cannot be read; a damaged extension header ends the list.
  int ReadHeaders();

  AFITSxtbl* HasExtTable(const CString& name);
  int Stokes();
  int Channels();
  int IFs();
  int GetRecords();
  // Positions the file at group g (0-based): 0 outside 0..GCOUNT-1, for groups of 0 bytes,
  // or when the group lies beyond the end of the file.
  int SeekToGroup(int g);
  int SeekToVis(int g);
  // The next value at the file's position, byte order reversed, unscaled; 1e38 for a BITPIX
  // other than -32, -64, 16 and 32 or when the value cannot be read.
  double ReadAndTransform();
  // Group g: its PCOUNT parameters times PSCAL plus PZERO and its data values times BSCALE
  // plus BZERO; 0 when the group cannot be read or its BITPIX is not converted.
  int ReadGroup(int g, AArray<double>& params, AArray<double>& values);
  // One big-endian number of a BITPIX -32, -64, 16 or 32 (2 bytes for 16, 8 for -64, else 4);
  // 1e38 otherwise. In line: the group loops call it for every parameter.
  static double ValueOf(const char* p, int bitpix) {
    switch (bitpix) {
      case -64: {
        uint64_t u;
        std::memcpy(&u, p, 8);
        u = __builtin_bswap64(u);
        double d;
        std::memcpy(&d, &u, 8);
        return d;
      }
      case -32: {
        uint32_t u;
        std::memcpy(&u, p, 4);
        u = __builtin_bswap32(u);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
      }
      case 16: {
        uint16_t u;
        std::memcpy(&u, p, 2);
        return (int16_t)__builtin_bswap16(u);
      }
      case 32: {
        uint32_t u;
        std::memcpy(&u, p, 4);
        return (int32_t)__builtin_bswap32(u);
      }
      default:
        return 1e38;
    }
  }
  // 1 for the BITPIX values whose numbers are read: -32, -64, 16 and 32.
  static int IsConverted(int bitpix) { return bitpix == -32 || bitpix == -64 || bitpix == 16 || bitpix == 32; }
  // Bytes of one number of those: 2 for 16, 8 for -64, else 4.
  static int BytesOf(int bitpix) { return bitpix == 16 ? 2 : (bitpix == -64 ? 8 : 4); }

  AFile* GetFile() const { return m_file; }
  AFITSmain* GetMain() const { return m_main; }
  int GetExtCount() const { return m_ext.count(); }
  AFITSxtbl* GetExt(int i) const { return i >= 0 && i < m_ext.count() ? m_ext(i) : nullptr; }
  // 1 when the file ended early: reading stopped at an extension header that could not be
  // read, or the last unit's data and padding run past the end of the file.
  int IsCut() const { return m_cut; }

protected:
  int axisLength(const char* ctype);
  int groupFits(int g, int64_t offset, int64_t bytes);
  void clear();

  AFile* m_file = nullptr;
  APtrArray<AFITSxtbl*> m_ext;
  AFITSmain* m_main = nullptr;
  int m_cut = 0;
  int64_t m_fileSize = 0;
};
