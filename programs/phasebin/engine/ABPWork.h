// The ON/OFF bandpass engine of phasebin: the pattern (OFF) file's autocorrelation spectra averaged
// per antenna over each interval, and the input (ON) records up to the interval's end divided by the
// geometric mean of their antennas' spectra, written to a new ZID file with the input's tables.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXVisibility.h>

#include "engine/ABPArray.h"
#include "engine/PhasebinTimeItem.h"

class AReadBuffer;
class AUVXAntenns;
class AUVXFile;
class CProgressCtrl;
namespace zid {
class RecordWriter;
}

class ABPWork {
public:
  ABPWork();
  ~ABPWork();
  ABPWork(const ABPWork&) = delete;
  ABPWork& operator=(const ABPWork&) = delete;

  // The whole run into outputFile (created and open for writing). true: the output is complete and
  // closed. false: errorText holds the reason and the output is marked failed, so that it is never
  // marked complete. intervals holds at least one interval.
  bool Calculate(AUVXFile& pattern, const AArray<PhasebinTimeItem>& intervals, char* cancel);
  // The same into a scratch file beside outPath, moved over it only when the run succeeded; a failed
  // or cancelled run leaves outPath as it was and no scratch file.
  bool CalculateTo(const CString& outPath, AUVXFile& pattern, const AArray<PhasebinTimeItem>& intervals,
                   char* cancel);
  // The input records from inputCursor on, up to the first whose time is endTime or later, divided and
  // written; the index of the first record not applied, or -1 when cancelled or failed.
  int Apply(double endTime);
  // Header, tables and completion of the output; false when a write failed.
  bool Finish();

  // Reads the pattern records of one time stamp from record start into a slot; the index of the
  // first record not read.
  int ReadPatternSlot(int start, AArray<AUVXGroup>& groups, APtrArray<AUVXVisibility*>& vis);
  // The pattern visibility of the record's pair nearest in time (ties to the earlier), or null. It
  // stays owned by its slot.
  AUVXVisibility* FindPatternVis(const AUVXGroup& group);
  // Builds the pair list of both slots from the antenna list and resets the search.
  void ResetPatternSearch(const AUVXAntenns& antennas);

  // "<folder><name>_bp.zid" of an input path.
  static CString OutputName(const CString& inputPath);

  CString errorText;
  CProgressCtrl* calcProgress = nullptr;   // the accumulation phase; null drives none
  CProgressCtrl* applyProgress = nullptr;  // the application phase
  char* abortFlag = nullptr;               // nonzero asks the run to stop
  AUVXFile* inputFile = nullptr;           // open for reading; the caller owns it
  AUVXFile* outputFile = nullptr;          // open for writing; set by CalculateTo or the caller
  AUVXFile* patternFile = nullptr;
  // The input's antenna table as the caller holds it: the spectra and the pairs of the search; null
  // takes the input's "AN" table.
  const AUVXAntenns* antennaList = nullptr;
  AUVXHeader outHeader;
  int32_t calType = 0;  // 0 " on / <off>", 1 " on - <off> / <off>", 2 " on - off / <off>"
  ABPArray bandpass;
  int32_t inputCursor = 0;

  AArray<AUVXGroup> slotGroupsA, slotGroupsB;
  AArray<AUVXGroup>* curSlot = &slotGroupsA;
  AArray<AUVXGroup>* nextSlot = &slotGroupsB;
  APtrArray<AUVXVisibility*> slotVisA, slotVisB;
  APtrArray<AUVXVisibility*>* curSlotVis = &slotVisA;
  APtrArray<AUVXVisibility*>* nextSlotVis = &slotVisB;
  int32_t patternCursor = 0;
  bool firstSearch = true;

  AUVXPosition outIndex;

  // What the run met, reported once at its end.
  int notWritten = 0;          // input records at or after the end of the last application
  int emptyIntervals = 0;      // intervals without any pattern autocorrelation
  int missedPatternVis = 0;    // type 2: input records without a pattern visibility
  CString firstMissedVis;      // the first such case
  int unknownPatternPairs = 0; // pattern records whose pair is not in the list
  CString firstUnknownPair;

private:
  bool Fail(const CString& why);
  bool ReadInputRecord(int n, AUVXGroup& group);
  void Report();
  void ReleaseRun();

  // Per slot: the time stamp last read into it, and whether one was.
  double slotTime_[2] = {0, 0};
  bool slotRead_[2] = {false, false};
  int slotOf(const AArray<AUVXGroup>* slot) const { return slot == &slotGroupsA ? 0 : 1; }

  std::vector<int> patternPos_;       // the input's Stokes position j -> the pattern's position
  std::unique_ptr<AReadBuffer> inputReader_;
  std::unique_ptr<zid::RecordWriter> writer_;
  AUVXVisibility inVis_;
  AUVXGroup pending_;                 // a record read by an application and applied by the next
  bool havePending_ = false;
  std::vector<char> divided_;
};
