// An ANTAB file for one ZID file: system temperatures and gain curves of every antenna, and the calibration of
// a record's correlation coefficients into flux density, each value times sqrt(SEFD1 x SEFD2) with
// SEFD = Tsys / (DPFU x gain curve). Weights are left as they are; a value that cannot be scaled is flagged.
#pragma once
#include <istream>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>

#include "antab/AAntabTlsc.h"

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;

class AAntabData {
public:
  AAntabData();
  AAntabData(const AAntabData&) = delete;
  AAntabData& operator=(const AAntabData&) = delete;

  bool Init(AUVXFile& file);
  // The whole text; false at the first error, the sections read before it kept.
  bool Load(std::istream& in);
  bool CheckValid();
  bool Calibrate(AUVXGroup& group, AUVXVisibility& vis);
  CString& GetErrMsg() { return m_errMsg; }

  int32_t m_BIF = 0, m_EIF = 0;
  int32_t m_nIF = 2, m_nPol = 2;
  APtrArray<AAntabTlsc*> m_tlsc;
  AAntabTlsc* m_current = nullptr;
  AUVXFile* m_file = nullptr;
  AUVXSources m_sources;
  AUVXHeader m_header;
  AUVXFqTbl m_fqTbl;
  CString m_errMsg;

private:
  bool ParseLine(CString& line);
  bool DataLine(const CString& line);
  AAntabTlsc* ForAntenna(int number);
  bool Fail(const CString& text) {
    m_errMsg = text;
    return false;
  }
};
