/*
 * Feeds the groups to the index in file order, each with its own number, until the reader delivers
 * no more.
 */
#include "import/AFScan.h"

#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "imaging/AStopFlag.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXVisibility.h"

int AFScanFITS(AFITS& fits, AUVXPosition& index, CProgressCtrl* progress, int* stop) {
  AFITSRead reader(&fits, progress);
  AUVXGroup g;
  AUVXVisibility vis;
  int number = 0;
  while (reader.GetUVGVis(g, vis, number)) {
    if (IsStopRaised(stop)) return 0;
    index.CheckUVGroup(g, number);
  }
  // The loop also ends on a read error, which Failed tells from the end of data.
  return !reader.Failed() && !IsStopRaised(stop);
}
