// A table of the input's sources with a mark each, over mark bits (and optional validity bits) that the page owns.
#pragma once
#include <foundation/ABitArray.h>
#include <interaction/tables/ASourceViewTbl.h>

class AUVXSources;

class AmpfixPage6SrcTbl : public ASourceViewTbl {
public:
  // valid may be null: every source may be marked.
  void Connect(ABitArray* marks, ABitArray* valid, AUVXSources* sources);

  int nSelected() override;
  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int index) override;
  void SetCheck(int index, int on) override;
  int IsValidSource(int index) override;

  ABitArray* m_marks = nullptr;
  ABitArray* m_valid = nullptr;
  AUVXSources* m_sources = nullptr;
};
