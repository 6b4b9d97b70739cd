// The source list of rebinner and its work: one read of the input, whose scan takes the interval
// means of every ticked source and setup a little ahead of the write of the kept records with their
// means through a scratch file onto the output.
#pragma once
#include <cstddef>
#include <functional>

#include <platcore/CString.h>

#include "foundation/AArray.h"
#include "interaction/dialogs/AUVXTIntervalPM.h"
#include "zid/ZIDTransform.h"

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

class RebinnerPlan;

// The write's hooks: the header's step and the stop. The plan gives the write only the records
// kept, with the means and centre times in.
class RebinnerSQWork2ZID : public zid::TransformHooks {
public:
  RebinnerSQWork2ZID(RebinnerPlan& plan, double step, int* cancel);
  void ChangeHeader(AUVXHeader& header, AUVXFile& in) override;
  int IsCancel() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int record) override;

private:
  RebinnerPlan& m_plan;
  double m_step;
  int* m_pCancel;
};

// What the work shows while it runs; any member may be empty.
struct RebinnerProgress {
  CProgressCtrl* files = nullptr;    // the pass over the file
  CProgressCtrl* setups = nullptr;   // frequency setups of a source (the one pass leaves it hidden)
  CProgressCtrl* time = nullptr;     // time within a setup (likewise)
  std::function<void(int id, const CString& text)> text;  // text control id, text
  std::function<void(int id, bool shown)> show;            // control id, shown
  std::function<void(const CString& message)> message;
};

// The centre time of [start, end) as written into a merged record: round trip through the
// observation date, then rounded to 0.01 s.
double RebinnerCentreTime(double start, double end, double jd);

// The whole work from input to output (which may be the input). 1 when the output is complete;
// on failure or cancel the scratch file is removed and the output is as it was. A scratch file or output that
// cannot be written is told once through progress.message, with the output's path and the system's reason. Of the records
// read ahead for the write, about keptBytes are held; the others are read again.
int RunRebinner(const CString& input, const CString& output, RebinnerSourceArray& sources, int vector,
                int* stop, const RebinnerProgress& progress, size_t keptBytes = (size_t)64 << 20);
