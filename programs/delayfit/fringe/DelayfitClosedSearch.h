// Closure paths over the baselines of one time stamp, the combination of a baseline with its paths,
// the reference rules of an interval and the writing of the combined records.
#pragma once
#include <atomic>
#include <complex>
#include <vector>

#include <zid/ABaseClosedSearch.h>
#include <zid/AUVXAntenns.h>

#include "DelayfitBLVisArray.h"
#include "DelayfitPosArray.h"

class DelayfitVisFile;

class DelayfitClosedSearch : public ABaseClosedSearch {
public:
  explicit DelayfitClosedSearch(const DelayfitBLVisArray& stamp, int maxClosings) : m_Stamp(stamp) {
    SetMaxLink(maxClosings);
  }
  int GetBaseLines() override { return m_Stamp.count(); }
  ABL GetBase(int i) override { return ABL(m_Stamp(i).tlsc1(), m_Stamp(i).tlsc2()); }

private:
  const DelayfitBLVisArray& m_Stamp;
};

// How the value positions are shared out among the threads.
enum class DelayfitPartition { Automatic, Affinity };

// The legs each path takes for each combination. A path of one hand pair takes the pair's value on every
// baseline. A cross-hand path of more than one baseline closes only through the parallel hands: the
// baselines before one cross-hand leg take the first hand's parallel product, those after it the second's,
// and a leg taken in reverse takes the other cross-hand product. A path that cannot close so is left out.
struct DelayfitCombinePlan {
  struct Leg {
    int item;  // index into the stamp
    int sign;  // +1 forward, -1 reversed
    int hand;  // -1: combination `slot` of the values; 0/1: the parallel hand R/L
    int slot;
  };
  int B = 1;
  int paths = 0;
  std::vector<Leg> legs;
  std::vector<int> first;  // legs of (combination m, path p): first[m * paths + p] up to the next entry
  std::vector<char> used;  // whether (m, p) closes

  // 0 when a path names an item outside the stamp or an item has fewer than n values.
  int Build(APtrArray<AArray<int>*>& closed, const DelayfitBLVisArray& items, int n);
};

// The combined value at position v: the sum over the plan's paths of W (cos phase, sin phase), phase and
// W = 1 / sum(1 / weight) over the path's values of weight > 0 (W = 1 when none).
std::complex<double> DelayfitCombineValue(const DelayfitCombinePlan& plan, const DelayfitBLVisArray& items, int v);

// After SearchBL for the item's baseline: every value position of out becomes its combined value; weights
// stay. found is set when there is a path.
void CombineBaseline(DelayfitClosedSearch& search, DelayfitStamps& stamps, int stamp, DelayfitBLVisItem& out,
                     bool& found, DelayfitPartition partition = DelayfitPartition::Automatic);

// Number of the first "AN" row whose name starts with "RA"; -1 when none.
int DelayfitExcludedAntenna(const AUVXAntenns& antennas);

// Reference for an interval processed while reading: the antenna in most distinct baselines (lowest
// number on ties, 0 without baselines); a named antenna (>= 1) is kept when it has at least anRows of them.
int DelayfitReferenceWhileReading(const DelayfitStamps& stamps, int excluded, int named, int anRows);
// Reference for the last interval by record counts: the current one while its count reaches anRows,
// else the antenna with the most (the current one among equals, else the lowest number).
int DelayfitReferenceLast(const DelayfitStamps& stamps, int excluded, int current, int anRows);

struct DelayfitCombineSetup {
  int reference = 0;
  bool baselineOnly = false;
  int maxClosings = 3;
  DelayfitPartition partition = DelayfitPartition::Automatic;
  const std::atomic<int>* stop = nullptr;
};

// Combines (global) or weights (baseline only) every item of every stamp and writes it as record
// `counter` onward of the file, keeping the record numbers per baseline. Returns 1, 0 when stopped,
// -1 when a record cannot be written (error holds the text).
int DelayfitCombineInterval(DelayfitStamps& stamps, const DelayfitCombineSetup& setup, DelayfitVisFile& file,
                            int& counter, DelayfitPosArray& positions, CString& error);
