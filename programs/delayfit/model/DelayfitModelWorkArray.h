// The source models of a run: per source one entry per model item (cross-hand combination x setup), holding the
// components of its external map, and their application to the stamps of the search.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <model/AMapComps.h>
#include <platcore/CString.h>

#include "DelayfitBLVisArray.h"
#include "DelayfitSrcParArray.h"

class AUVXFile;

struct DelayfitToModelItem {
  AMapComps* comps = nullptr;  // owned by the work array; none for a point model or an empty map
  uint8_t zero[32] = {};
};

using DelayfitModelItems = AArray<DelayfitToModelItem>;

class DelayfitModelWorkArray : public APtrArray<DelayfitModelItems*> {
public:
  DelayfitModelWorkArray() : APtrArray<DelayfitModelItems*>(0, 0, 16) {}
  ~DelayfitModelWorkArray();
  DelayfitModelWorkArray(const DelayfitModelWorkArray&) = delete;
  DelayfitModelWorkArray& operator=(const DelayfitModelWorkArray&) = delete;

  // Every map of every checked source; the number of lists loaded. Maps that do not open or hold no
  // component leave their entry empty (counted in unreadable).
  int LoadAll(const DelayfitSrcParArray& sources);
  // Only the maps of one source's setup (all cross-hand combinations).
  int LoadFor(const DelayfitSrcParArray& sources, int source, int setup);

  // The components of (source index, combination, setup index), null when none.
  const AMapComps* Model(int source, int mix, int setup) const;
  void Clear();

  int unreadable = 0;
  int undefinedPixels = 0;

private:
  int Make(const DelayfitSrcParArray& sources);
  AArray<int> m_Setups{0, 0, 16};  // setups of each source
  int Load(const DelayfitSrcParArray& sources, int source, int setup);
};

// What the application of models met.
struct DelayfitModelLog {
  CString error;  // a model record that could not be read: the failure of the run
};

// The model phase taken out of every item of the stamp: from the records of the open model ZID (same record
// numbers as the input) or, without one, from the components of the source's models at the item's (u, v) and
// each channel's frequency; the parallel hands beside them take the first combination's model. 0 (error set) when a model record cannot be read or does not fit the stamp.
int DelayfitApplyModel(DelayfitBLVisArray& stamp, const DelayfitModelWorkArray& models, const AUVXFqTbl& freqs,
                       int source, int setup, AUVXFile* modelFile, DelayfitModelLog& log);
