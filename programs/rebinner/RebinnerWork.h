// The source list of rebinner and its three passes: copy of the ticked sources to a scratch
// file, interval means written in place, and the squeeze that drops the merged records.
#pragma once
#include <functional>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "interaction/dialogs/AUVXTIntervalPM.h"
#include "zid/AWork2ZID.h"

class AUVXFile;
class CProgressCtrl;

// One frequency setup of one source.
struct RebinnerTimeIntervalItem {
  int32_t fqId = 0;
  AUVXTIntervalPM ti;
};

// One source of the "SU" table with records in the file.
struct RebinnerSourceItem {
  char name[32] = {};
  int32_t number = 0;
  int32_t records = 0;
  int32_t ticked = 1;
  AArray<RebinnerTimeIntervalItem> items;
};

class RebinnerSourceArray : public AObjArray<RebinnerSourceItem> {
public:
  // The sources of the file that have records, in "SU" order; 0 when the file gives none.
  int Build(AUVXFile& file);
  int Build(const CString& path);
  // Item index of the source number by bisection, or -1.
  int IndexOf(int number) const;
  int TickedCount() const;
};

// Keeps the records of ticked sources; a record of an unknown source is reported once per run.
class RebinnerWork2ZID : public AWork2ZID {
public:
  RebinnerWork2ZID(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress, int* cancel, RebinnerSourceArray* sources);
  int unknown = 0;       // records of sources not in the list
  int firstUnknown = 0;  // the first such source number

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
  RebinnerSourceArray* m_pSources;
};

// Drops the records marked with source number -1.
class RebinnerSQWork2ZID : public AWork2ZID {
public:
  using AWork2ZID::AWork2ZID;

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};

// What the work shows while it runs; any member may be empty.
struct RebinnerProgress {
  CProgressCtrl* files = nullptr;    // sources and whole-file passes
  CProgressCtrl* setups = nullptr;   // frequency setups of a source
  CProgressCtrl* time = nullptr;     // time within a setup
  std::function<void(int id, const CString& text)> text;  // text control id, text
  std::function<void(int id, bool shown)> show;            // control id, shown
  std::function<void(const CString& message)> message;
};

// The centre time of [start, end) as written into a merged record: round trip through the
// observation date, then rounded to 0.01 s.
double RebinnerCentreTime(double start, double end, double jd);

// The whole work from input to output (which may be the input). 1 when the output is complete;
// on failure or cancel the scratch files are removed and the output is as it was.
int RunRebinner(const CString& input, const CString& output, RebinnerSourceArray& sources, int vector,
                int* stop, const RebinnerProgress& progress);
