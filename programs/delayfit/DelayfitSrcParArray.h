// The sources of the input with their check, one interval record per frequency setup and the model items
// (cross-hand combination x setup) of each.
#pragma once
#include <foundation/AArray.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/CString.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFqTbl.h>

class AUVXFile;

struct DelayfitMdlItem {
  AStokesMix mix;
  int setup = 0;  // index into the source's setups
  int type = 0;   // 0 "Single delta-function", 1 "External map"
  CString map;
};

struct DelayfitSrcParItem {
  int sourceId = 0;
  CString name;
  int check = 1;
  AArray<AUVXTIntervalPM> intervals{0, 0, 8};
  AUVXFqTbl fq;
  AObjArray<DelayfitMdlItem> models{0, 0, 8};
};

class DelayfitSrcParArray : public AObjArray<DelayfitSrcParItem> {
public:
  DelayfitSrcParArray() : AObjArray<DelayfitSrcParItem>(0, 0, 16) {}
  // One item per row of the file's "SU" table; 0 (and no items) without one.
  int Init(AUVXFile& file, const AArray<AStokesMix>& mixes);
};
