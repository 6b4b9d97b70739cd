// One IF of a station.
#pragma once

struct AfxConfIFItem {
  double freq = 0;  // Hz, 0 for an IF given as "N"
  char tag4 = 0;    // first character of the line's fourth token
  char tag3 = 0;    // first character of its third token
  bool used = true;
};
