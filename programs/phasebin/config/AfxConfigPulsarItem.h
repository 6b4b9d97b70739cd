// A pulsar binning set: bin phases and weights, polynomial files and the search settings.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>

// Coefficients of a pulsar polynomial; the reader makes none.
struct AfxPulsarPolyCoefItem {};

struct AfxConfigPulsarItem {
  AArray<float> phaseEnd;
  AArray<float> weight;
  AObjArray<CString> polyFiles;
  bool scranchOut = false;
  bool giMode = false;
  int sPoints = 0;
  int refAnt = -1;
  double sLimit = 0.0;
  APtrArray<AfxPulsarPolyCoefItem*> coefs;
};
