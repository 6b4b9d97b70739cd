// The samples of a profile that lie inside a range, in file order, as (abscissa, value) rows.
#pragma once
#include <utility>
#include <vector>

#include <zid/TMnMx.h>

#include "maps/ACrossMapItem.h"
#include "maps/Framekit_XYTbl.h"

class Framekit_CrossRectTbl : public Framekit_XYTbl {
public:
  // The items stay the caller's; empty names become "X" and "Y".
  void SetParameters(ACrossItems* items, const TMinMax& range, const CString& xName, const CString& yName);

  double xAt(int row) override;
  double yAt(int row) override;

  TMinMax range;

protected:
  ACrossItems* items = nullptr;
  std::vector<std::pair<int, int>> inside;  // (item, sample) of each row
};
