// Cuts the records of a reader into time intervals on a fixed grid and hands every record of
// an interval to a hook; subclasses collect what they need.
#pragma once
#include "zid/AUVXGroup.h"

class AUVXRead;
class AUVXVisibility;

class AUVXTimeIntervalRead {
public:
  // Intervals start + k x length up to end; a length of 0 or below gives one interval per
  // time stamp (records within 1e-5 of the first one).
  AUVXTimeIntervalRead(AUVXRead* reader, double start, double end, double length);
  virtual ~AUVXTimeIntervalRead();
  AUVXTimeIntervalRead(const AUVXTimeIntervalRead&) = delete;
  AUVXTimeIntervalRead& operator=(const AUVXTimeIntervalRead&) = delete;

  // Reads the next interval and returns GetArray(); null when none is left.
  void* GetTimeInterval();

  virtual void* GetArray() { return nullptr; }
  // Non-zero skips the record; by default flagged records are skipped.
  virtual int IsDropUVVis(AUVXGroup& group, AUVXVisibility& vis, int record);
  // An empty collection for the interval about to be read.
  virtual void AllocateArray() {}
  virtual void AddToArray(AUVXGroup&, AUVXVisibility&, int, double, double) {}

  int IsExhausted() const { return m_bEnd; }

protected:
  // The next record not skipped (and, with fromStart, not before the start time); 0 at the end.
  int ReadNext(bool fromStart);

  double m_Tolerance = 1e-5;
  double m_Start;
  double m_End;
  double m_Length;
  AUVXRead* m_pRead;
  int m_bEnd = 0;
  AUVXGroup m_Group;
  AUVXVisibility* m_pVis = nullptr;
  int m_Record = -1;
  int m_bFirst = 1;
};
