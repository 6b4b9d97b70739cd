// Gain solutions of a GND file: items kept in time order, merged from solver solutions,
// averaged over longer intervals and applied to the values of ZID records.
#pragma once
#include <atomic>
#include <cstdint>

#include "foundation/AArray.h"
#include "zid/AGainArrayItem.h"
#include "zid/AGainItem.h"

class ABFile;
class AUVXGroup;
class CProgressCtrl;

// One line of the averaging plan.
struct AGainMeanInfo {
  int32_t source;
  int32_t freqSel;
  double minInterval;  // smallest solution length of the pair
  double interval;     // averaging interval
  double start;        // earliest solution start
};

class AGainArray : public AObjArray<AGainArrayItem> {
public:
  AGainArray(int IFs = 0, int stokes = 0);
  AGainArray(const AGainArray& o);
  AGainArray& operator=(const AGainArray& o);

  int GetIFs() const { return IFs_; }
  int GetStokes() const { return S_; }
  int Index(int IF, int stokes) const { return S_ * IF + stokes; }

  // Appends a copy; returns its index.
  int Add(const AGainArrayItem& item);
  // Merges a solver's solution; returns the index of the item that took it, -1 when its
  // Stokes index lies outside the array.
  int Add(const AGainItem& solution);

  void SortByTime();
  void SortByTlsc();
  // Distinct keys of the items, ascending; return their number.
  int GetTelescopeMap(AArray<int>& map) const;
  int GetSourceMap(AArray<int>& map) const;

  // IFs and S (int32 each), int32 N, then the N items.
  int Store(ABFile& file) const;
  int Load(ABFile& file);

protected:
  // index + 1 of the solution of the antenna that ends after the record time; else the
  // complement of the last one that ended before it, or 0 when there is none.
  int SearchForTlsc(AUVXGroup& group, int antenna, int unused, int source);
  // The solution for a record as a new item (the caller deletes it), or null.
  AGainArrayItem* GetGainForTlscLinear(AUVXGroup& group, int antenna, int source);

  int IFs_;
  int S_;
};

// A new plan (the caller deletes it): one line per (source, setup) pair, in order of appearance.
AArray<AGainMeanInfo>* GetGainMeanInfo(AGainArray& gains);
// A new array (the caller deletes it) of the solutions averaged over the plan's intervals;
// the progress control may be null.
AGainArray* GainAverrage(AArray<AGainMeanInfo>& plan, AGainArray& gains, CProgressCtrl* progress);
