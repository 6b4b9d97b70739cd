// The page of task kind 10, "Bandpass with BP-table" (template 148): the input's "BP" table and, per source,
// the choices of the task in a table. Offered only when the input has such a table.
#pragma once
#include <memory>

#include <zid/AUVXTable.h>

#include "bandpass/AmpfixBPTblArray.h"
#include "pages/AmpfixPage.h"
#include "pages/AmpfixPage10Tbl.h"

class AmpfixPage10 : public AmpfixPage {
public:
  enum { IDC_TABLE = 1002 };
  AmpfixPage10();

  // Keeps the file and its sources and reads the "BP" table; non-zero when there is one.
  int Setup(AUVXFile* file, AUVXSources* sources) override;
  // The table edits the choices in place: always 1.
  int CheckToAdd() override { return 1; }
  int CheckToRun() override { return 1; }

  std::unique_ptr<AUVXTable> m_bpTable;
  AmpfixBPTblArray m_bpRows;
  AmpfixPage10Tbl m_table;
  AUVXFile* m_file = nullptr;
  AUVXSources* m_sources = nullptr;

protected:
  BOOL OnInitDialog() override;
};
