// The source table of the main dialog: name and check of each source; a check change recomputes the time
// size, a row change shows the row's source.
#pragma once
#include <functional>

#include <interaction/tables/ASourceViewTbl.h>

#include "DelayfitSrcParArray.h"

class DelayfitSrcCheckTbl : public ASourceViewTbl {
public:
  DelayfitSrcParArray* sources = nullptr;
  std::function<void()> onCheck;
  std::function<void(int index)> onRow;  // 0-based source index

  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int index) override;
  void SetCheck(int index, int on) override;

protected:
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;
};
