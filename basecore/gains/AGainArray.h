// Gain solutions of a GND file: items kept in time order, merged from solver solutions,
// averaged over longer intervals and applied to the values of ZID records.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/AArray.h"
#include "gains/AGainArrayItem.h"
#include "gains/AGainItem.h"

class ABFile;
class AUVXFqTbl;
class AUVXGroup;
class AUVXStokes;
class AUVXVisibility;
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

  // Divides the values of a record with weight > 0 by the gains of both antennas (amplitude,
  // phase or both); a negative source means the record's own. 1 when both antennas had a
  // solution, else 0 and nothing changes.
  int Linear(AUVXGroup& group, AUVXVisibility& vis, AUVXFqTbl& fq, int source, int ampl, int phase);
  // The same with the data's products mapped to the gain products of each antenna. Values of
  // a product without such a mapping are left as they are and counted for ReportLinearErrors.
  int Linear(AUVXGroup& group, AUVXVisibility& vis, AUVXFqTbl& fq, int source, int ampl, int phase,
             AUVXStokes& dataStokes, AUVXStokes& gainStokes);
  // For a run that applies the array while nothing changes it: the items listed by source and antenna, so that
  // a record's solution is found among its antenna's items by bisection instead of a pass over all. Add, Load,
  // the sorts and assignment drop the lists, and so does any change of the items' storage; an item changed in
  // place afterwards needs another call.
  void BuildIndex();
  void DropIndex() { index_.reset(); }
  // Values left unchanged for want of a Stokes mapping since the last report.
  int LinearErrors() const { return linErrs_.load(); }
  // At the end of a run: one message with the first such product code and the count, when
  // there were any; returns the count and starts counting anew.
  int ReportLinearErrors();

protected:
  // index + 1 of the solution of the antenna that ends after the record time; else the
  // complement of the last one that ended before it, or 0 when there is none.
  int SearchForTlsc(AUVXGroup& group, int antenna, int unused, int source);
  // The solution for a record as a new item (the caller deletes it), or null: the item that covers the record's
  // time; in a gap between two items of the antenna, the gain interpolated linearly in time from the earlier at
  // its end to the later at its start (amplitude and phase apart, the phase along the shorter arc; items of any
  // other model have their first two coefficients blended linearly); before the
  // first item that one, after the last that one on its own interval grid.
  AGainArrayItem* GetGainForTlscLinear(AUVXGroup& group, int antenna, int source);

  int applyGains(AUVXGroup& group, AUVXVisibility& vis, const AUVXFqTbl& fq, int source, int ampl, int phase,
                 const AUVXStokes* data, const AUVXStokes* gain);

  int IFs_;
  int S_;
  struct TlscIndex;
  std::shared_ptr<const TlscIndex> index_;
  // Safe to count from several threads applying the same array.
  std::atomic<int> linErrs_{0};
  std::atomic<int> linCode_{0};
};

// A new plan (the caller deletes it): one line per (source, setup) pair, in order of appearance.
AArray<AGainMeanInfo>* GetGainMeanInfo(AGainArray& gains);
// A new array (the caller deletes it) of the solutions averaged over the plan's intervals;
// the progress control may be null.
AGainArray* GainAverrage(AArray<AGainMeanInfo>& plan, AGainArray& gains, CProgressCtrl* progress);
