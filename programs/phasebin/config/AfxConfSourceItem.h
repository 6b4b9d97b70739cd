// A source of a correlator configuration.
#pragma once

struct AfxConfSourceItem {
  char name[32] = {};
  double ra = -1.0;
  double dec = 0.0;
  int epoch = 0;
};
