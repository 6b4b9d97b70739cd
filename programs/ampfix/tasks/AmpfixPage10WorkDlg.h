// The work of task 10 on "Progress": the copy that divides the chosen sources by the "BP" table's bandpasses.
#pragma once
#include <foundation/AArray.h>

#include "bandpass/AmpfixBPTblArray.h"
#include "pages/AmpfixPage10Tbl.h"
#include "tasks/AmpfixProgressDlg.h"

class AUVXFile;
class AUVXTable;

class AmpfixPage10WorkDlg : public AmpfixProgressDlg {
public:
  using AmpfixProgressDlg::AmpfixProgressDlg;

  AUVXFile* m_in = nullptr;
  AUVXFile* m_out = nullptr;
  AUVXTable* m_bpTable = nullptr;
  AmpfixBPTblArray* m_bpRows = nullptr;
  AArray<AmpfixPage10TblItem>* m_items = nullptr;

protected:
  int Working() override;
};
