// The input's sources with a tick each: the sources a task applies to. The ticks are the table's own; the
// source list is the main dialog's.
#pragma once
#include <foundation/ABitArray.h>
#include <interaction/tables/ASourceViewTbl.h>

class AUVXFile;
class AUVXSources;

class AmpfixSrcSelTbl : public ASourceViewTbl {
public:
  // Every source ticked; returns 1.
  int SetParameters(AUVXFile* file, AUVXSources* sources);

  int nSelected() override;
  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int index) override;
  void SetCheck(int index, int on) override;

  ABitArray m_checks;
  AUVXSources* m_sources = nullptr;
};
