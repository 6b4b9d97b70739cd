// The sources of the input with the choices of the bandpass task with a "BP" table: whether each is calibrated,
// whose bandpass it takes and how the table's rows are combined.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <interaction/tables/AMarkTable.h>

#include "bandpass/AmpfixBPTblArray.h"

class AUVXSources;

struct AmpfixPage10TblItem {
  int32_t use;         // non-zero: the source is calibrated
  int32_t sourceID;    // its number in the input's source list
  int32_t bpIndex;     // into the BP-table sources
  int32_t bpSourceID;  // the BP-table source whose bandpass is used
  int32_t averaging;   // 0 "none", 1 "mean only", 2 "weighting"
};
static_assert(sizeof(AmpfixPage10TblItem) == 20, "choice record size");

// The names of the three ways of combining rows.
extern const char* const kBPAveragingNames[3];

class AmpfixPage10Tbl : public AMarkTable {
public:
  // One item per source: used, no averaging, the BP-table source of the same number or else the first.
  void SetParameters(AUVXSources* sources, AmpfixBPTblArray* rows);

  CString hdrCellAsStr(int row, int col, void* spare) override;
  CString cellAsStr(int row, int col, void* spare) override;
  void changeCell(int row, int col) override;
  int isEnableAutoComboBox(int row, int col) override;
  void drawHeaderCell(CDC& dc, CRect& rect, int row, int col) override;
  void drawCell(CDC& dc, CRect& rect, int row, int col, int state) override;
  int FillComboBox(CComboBox* list, int row, int col) override;
  int getFromComboBox(CComboBox* list, int row, int col) override;

  // "NAME (n)" of a source number: the name from the source list, or the number alone.
  CString SourceText(int id) const;

  AArray<AmpfixPage10TblItem> m_items;
  AArray<int> m_bpSources;  // distinct SOURCE values of the rows, in order of appearance
  AUVXSources* m_sources = nullptr;
  AmpfixBPTblArray* m_rows = nullptr;
};
