// One antenna section of an ANTAB file: its gain curve, DPFU, frequency range, the value columns of its TSYS
// blocks and the system-temperature rows, with the station's place once it is matched with the antenna table.
#pragma once
#include <cstdint>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "antab/AColumnInfo.h"

struct AUVXSourceItem;

class AAntabTlsc {
public:
  AAntabTlsc(const CString& station, int nPol, int nIF);

  // Always true: a first letter X fills nothing, R and L give polarisations -1 and -2, "n[:m]" the IFs.
  static bool ColumnInfoParse(CString& entry, AColumnInfo& info);
  // Row days from day of the year to the Modified Julian Day of that day in the year of jd.
  void FixDate(double jd);
  // gain[0], gain[1]: K/Jy of R and L at the source's place and the time.
  bool GetGain(double mjd, double freq, AUVXSourceItem& source, double* gain);
  // The system temperature of value column (slot x nIF + IF) at mjd, times FT.
  bool GetTsys(double mjd, int column, double& tsys);

  // A new row for a data line (day, time of day in days), its values 0.
  double* AddRow(double day, double time);
  // Rows in order of their instants (stable); the column look-ups are rebuilt on the next GetTsys.
  void SortRows();
  int rows() const { return (int)(m_tsys.size() / (size_t)rowSize()); }
  int rowSize() const { return 2 + m_nPol * m_nIF; }
  const double* row(int r) const { return m_tsys.data() + (size_t)r * (size_t)rowSize(); }
  // Whether every (slot, IF) cell is filled by an INDEX or INDEX2 entry; the first that is not in hole.
  bool Covered(int& hole) const;

  CString m_name;
  int32_t m_polyType = 0;  // 0 none, 1 ELEV, 2 ALTAZ, 3 EQUAT
  double m_FT = 1.0;
  double m_timeOff = 0;
  double m_freqMin = 0, m_freqMax = 1e38;  // Hz
  double m_DPFU[2] = {1.0, 1.0};           // K/Jy, R and L
  AArray<double> m_poly;
  int32_t m_nCol = 0;
  AArray<AColumnInfo> m_index, m_index2;
  int32_t m_nPol = 2, m_nIF = 1;
  int32_t m_antenna = -1;
  double m_X = 0, m_Y = 0, m_Z = 0;
  CString m_errMsg;

private:
  std::vector<double> m_tsys;  // rows of rowSize() doubles
  double m_dayOffset = 0;      // added to every row's day by FixDate
  // The instant of every row, and per column the rows whose value is usable (none listed: all are).
  std::vector<double> m_instant;
  std::vector<std::vector<int32_t>> m_usable;
  std::vector<char> m_allUsable;
  std::vector<int32_t> m_lastAfter;  // per column: where the last lookup landed (records come in time order)
  bool m_indexed = false;
  void Index();
};
