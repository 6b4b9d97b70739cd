#include "import/AFScan.h"

#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "imaging/AStopFlag.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXVisibility.h"

int AFEachGroup(AFITS& fits, CProgressCtrl* progress, int* stop, const std::function<int(AUVXGroup&, int)>& fn) {
  AFITSRead reader(&fits, progress);
  AUVXGroup g;
  AUVXVisibility vis;
  int number = 0;
  while (reader.GetUVGVis(g, vis, number))
    if (IsStopRaised(stop) || !fn(g, number)) return 0;
  return !reader.Failed() && !IsStopRaised(stop);
}

int AFScanFITS(AFITS& fits, AUVXPosition& index, CProgressCtrl* progress, int* stop) {
  return AFEachGroup(fits, progress, stop, [&](AUVXGroup& g, int number) {
    index.CheckUVGroup(g, number);
    return 1;
  });
}
