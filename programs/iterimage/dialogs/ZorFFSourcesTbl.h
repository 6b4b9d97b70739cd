// The sources of a new project with a tick each: one row per source of the project, named without trailing
// blanks, identified by the source number, ticked when it takes part.
#pragma once
#include <functional>

#include <interaction/tables/ASourceViewTbl.h>

class ZorFFProject;

class ZorFFSourcesTbl : public ASourceViewTbl {
public:
  void SetProject(ZorFFProject* p);

  CString GetName(int index) override;
  int GetID(int index) override;
  int GetCheck(int index) override;
  void SetCheck(int index, int on) override;
  int IsValidSource(int) override { return 1; }
  void sendSelectionChange(ASelectRect& old, ASelectRect& current) override;

  // The row (from 0) whose tick changed, and the row moved to.
  std::function<void(int)> onCheck;
  std::function<void(int)> onRow;

private:
  ZorFFProject* project_ = nullptr;
};
