// A scan of a correlator configuration: start, source, length and the stations taking part.
#pragma once
#include <foundation/AArray.h>

struct AfxSkanItem {
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  double second = 0;
  char source[16] = {};
  int sourceIndex = 0;  // index in the sources, -1 when the name matches none
  double duration = 0;
  int freqId = 1;
  bool srcFocus = true;
  AArray<int> telescopes;  // indexes of the stations
};
