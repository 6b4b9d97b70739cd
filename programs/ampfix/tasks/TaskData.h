// What a task works on, looked for before it runs: a task given a choice without data refuses with one message
// instead of writing its input out unchanged.
#pragma once
#include <cmath>
#include <vector>

#include <platcore/CString.h>

class AUVXFile;
class AUVXSources;

struct ATaskData {
  std::vector<int> sources;  // source numbers
  bool allSources = true;    // every source, whatever sources holds
  std::vector<int> setups;   // FQ ids; empty: every setup
  double start = -HUGE_VAL;  // record times, seconds
  double end = HUGE_VAL;
  bool crosses = false;      // cross-correlations only
  enum { kAnyHands, kParallelHands, kCrossHands };
  int hands = kAnyHands;     // the products the file must hold (RR or LL, XX, YY, I; RL or LR, XY, YX)
  CString what;              // how the message names the choice: "the calibrator PHCAL"

  // The choice of one source, named by its role and its name in the sources table.
  static ATaskData Source(int source, const AUVXSources* sources, const char* role);
  // The choice of the sources whose bits are set in checks (positions in the sources table).
  template <class Bits>
  static ATaskData Checked(const Bits& checks, const AUVXSources* sources, const char* role);
};

// 1 at the first record of the choice that is not flagged and holds a value of weight > 0; 0 when there is none.
int HasTaskData(AUVXFile& in, const ATaskData& choice);
// HasTaskData, else the message of what was not found (once) and 0.
int RequireTaskData(AUVXFile& in, const ATaskData& choice);
// The message RequireTaskData shows.
CString NoDataMessage(AUVXFile& in, const ATaskData& choice);

int SourceIdAt(const AUVXSources* sources, int k);
CString SourceName(const AUVXSources* sources, int id);

template <class Bits>
ATaskData ATaskData::Checked(const Bits& checks, const AUVXSources* sources, const char* role) {
  ATaskData d;
  d.allSources = false;
  CString names;
  for (int k = 0; k < checks.count(); ++k) {
    if (!checks(k)) continue;
    const int id = SourceIdAt(sources, k);
    if (id < 0) continue;
    d.sources.push_back(id);
    names += (names.IsEmpty() ? "" : ", ") + SourceName(sources, id);
  }
  d.what = CString(role) + " " + names;
  return d;
}
