// The walk over a project's work items in their fixed order: selected source, marked FQ ID, Stokes
// combination, frequency group. Every item has its number, whether it takes part or not.
#pragma once
#include "project/ZorFFProject.h"

struct ZorFFWorkItem {
  int number = 0;    // counted from 0 over the whole walk
  int source = 0;    // item index of the source among all sources
  int selected = 0;  // index of the source among the selected ones
  int pair = 0;      // (selected source, marked FQ ID) counted from 0
  int fq = 0;        // index of the FQ ID's entry in the source's table
  int fqId = 0;
  int stokes = 0;
  int group = 0;
  bool lastOfFq = false;  // the last item of its (source, FQ ID)
};

// Calls fn for every work item; a result of fn of 0 or below ends the walk with that result. 1 after the last
// item.
template <class F>
int WalkWorkItems(const ZorFFProject& project, F&& fn) {
  ZorFFWorkItem w;
  const int mixes = project.params.mixes.count();
  for (int s = 0; s < project.params.count(); ++s) {
    ZorFFParItem& item = const_cast<ZorFFParItem&>(project.params(s));
    if (!item.selected) continue;
    w.source = s;
    ABitArray& marks = item.groups.GetFqIDMark();
    for (int f = 0; f < marks.count(); ++f) {
      if (!marks(f)) continue;
      w.fq = f;
      w.fqId = item.groups.FqTbl().GetFreqSelID(f);
      const int groups = item.Groups();
      for (int k = 0; k < mixes; ++k)
        for (int g = 0; g < groups; ++g) {
          w.stokes = k;
          w.group = g;
          w.lastOfFq = k == mixes - 1 && g == groups - 1;
          const int r = fn(w);
          if (r <= 0) return r;
          ++w.number;
        }
      ++w.pair;
    }
    ++w.selected;
  }
  return 1;
}
