// One FITS header-and-data unit: header cards dispatched by keyword to virtual handlers.
#pragma once
#include <cstdint>
#include <vector>

#include "fits/ParseFITSstr.h"
#include "foundation/AArray.h"
#include "foundation/AFile.h"

class AFITSbase {
public:
  explicit AFITSbase(AFile* file);
  AFITSbase(const AFITSbase&) = delete;
  AFITSbase& operator=(const AFITSbase&) = delete;
  virtual ~AFITSbase();

  virtual int Dispatch(int hash);
  virtual int BITPIX();
  virtual int NAXIS();
  virtual int PCOUNT();
  virtual int GCOUNT();
  virtual int PSCALE();
  virtual int PZERO();
  virtual int PTYPE();
  virtual int HISTORY();
  virtual int NULLKEY();
  virtual int END();

  // Reads the header at the file's position: 1, or 0 when a card could not be read
  // or the header's values are impossible (bad BITPIX, negative or oversized counts).
  int ReadHeader();
  // Positions the file at the next unit; 1 when that position lies before the end of the file.
  int SeekToNext();

  AFile* GetFile() const { return m_file; }
  int GetNAXIS() const { return m_naxis; }
  // Length of axis n (1-based); 0 outside 1..NAXIS.
  int GetNAXISn(int n) const { return n >= 1 && n <= m_naxisn.count() ? m_naxisn(n - 1) : 0; }
  int GetPCOUNT() const { return m_pcount; }
  int GetGCOUNT() const { return m_gcount; }
  // Fewer groups than the header declares (a file cut short): the count and the data size.
  void SetGCOUNT(int n) {
    if (n < 0) n = 0;
    m_gcount = n;
    if (m_naxis != 0) m_dataSize = (int64_t)n * m_groupSize;
  }
  int GetGroupSize() const { return m_groupSize; }
  // BITPIX / 8 with its sign: -4 for 32-bit floats, 2 and 4 for 16- and 32-bit integers.
  int GetBytesPerValue() const { return m_bytesPerValue; }
  int GetBITPIX() const { return m_bytesPerValue * 8; }
  // Parameter n (1-based); outside 1..PCOUNT the defaults 1.0, 0.0 and an empty text.
  double GetPSCAL(int n) const { return n >= 1 && n <= m_pscal.count() ? m_pscal(n - 1) : 1.0; }
  double GetPZERO(int n) const { return n >= 1 && n <= m_pzero.count() ? m_pzero(n - 1) : 0.0; }
  CString GetPTYPE(int n) const { return n >= 1 && n <= m_ptype.count() ? m_ptype(n - 1) : CString(); }
  // What the loops over every group need of each named parameter (PSCAL, PZERO and the meaning
  // of its PTYPE: 'U', 'V', 'W', 'B'ASELINE, 'D'ATE, 'S'OURCE, FREQSEL 'R', FLAG 'L', else 0),
  // worked out once after the header.
  struct GroupParam {
    char kind;
    double scale, zero;
  };
  const std::vector<GroupParam>& GroupParams() const;
  int64_t GetHeaderStart() const { return m_headerStart; }
  int64_t GetHeaderEnd() const { return m_headerEnd; }
  int64_t GetDataStart() const { return m_dataStart; }
  int64_t GetNextStart() const { return m_nextStart; }
  // Bytes of data of the unit, padding excluded.
  int64_t GetDataSize() const { return m_dataSize; }
  // The key of the first card ("SIMPLE" for a primary header, "XTENSION" for an extension).
  const CString& GetFirstKey() const { return m_firstKey; }

protected:
  // Marks the header's values as impossible; ReadHeader then fails.
  void Refuse() { m_bad = 1; }
  // Index n (1-based) of the current card inside an array of count entries, or -1.
  int CardIndex(int count) const;

  ParseFITSstr m_parse;
  AFile* m_file;
  int32_t m_naxis = 0;
  int32_t m_pcount = 0;
  int32_t m_gcount = 1;
  int32_t m_groupSize = 0;
  int32_t m_bytesPerValue = 0;
  AArray<int> m_naxisn;
  AArray<double> m_pscal;
  AArray<double> m_pzero;
  int64_t m_headerStart = 0;
  int64_t m_dataStart = 0;
  int64_t m_nextStart = 0;
  int64_t m_headerEnd = 0;
  AObjArray<CString> m_ptype;
  mutable std::vector<GroupParam> m_groupParams;
  mutable bool m_groupParamsDone = false;

  int64_t m_dataSize = 0;
  CString m_firstKey;
  int m_bad = 0;
  int m_end = 0;
  int m_bitpixSeen = 0;
};

// FITS limits: indexed keywords run to 999, headers and data come in 2880-byte blocks.
namespace fitslimits {
constexpr int kMaxIndex = 999;
constexpr int64_t kBlock = 2880;
}  // namespace fitslimits
