// Closure paths over the baselines of one time stamp, the combination of a baseline with its paths,
// the reference rules of an interval and the writing of the combined records.
#pragma once
#include <atomic>
#include <complex>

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

// After SearchBL for the item's baseline: every value position of out becomes the sum over the paths
// of W (cos phase, sin phase), phase and W = 1 / sum(1 / weight) over the path's values of weight > 0
// (W = 1 when none); weights stay. found is set when there is a path.
// The combined value at position v over the paths (checked indices into items).
std::complex<double> DelayfitCombineValue(APtrArray<AArray<int>*>& paths, const DelayfitBLVisArray& items, int v);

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
