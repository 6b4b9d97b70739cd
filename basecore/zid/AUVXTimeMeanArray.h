// The records of one time interval accumulated per baseline, and their means.
#pragma once
#include "foundation/AArray.h"
#include "numerics/APhJustify.h"
#include "zid/AClosePhItem.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXVisibility.h"

class AUVXGroup;

// The sums of one baseline: values shaped like the records, a count and a phase unwrapper
// per value position.
class AUVXTimeMeanItem {
public:
  AUVXTimeMeanItem() = default;
  AUVXTimeMeanItem(const ABaseLineItem& baseline, const AUVXVisibility& shape);
  AUVXTimeMeanItem(const AUVXTimeMeanItem& o) = default;
  AUVXTimeMeanItem& operator=(const AUVXTimeMeanItem& o) = default;

  int tlsc1() const { return m_BL.ant1; }
  int tlsc2() const { return m_BL.ant2; }

  ABaseLineItem m_BL;
  AUVXVisibility m_Vis;
  AArray<int> m_Count;
  AObjArray<APhJustify> m_Justify;
};

class AUVXTimeMeanArray : public APtrArray<AUVXTimeMeanItem*> {
public:
  // mode 0: amplitudes and unwrapped phases are averaged; otherwise real and imaginary parts.
  explicit AUVXTimeMeanArray(int mode = 1);
  AUVXTimeMeanArray(const AUVXTimeMeanArray&) = delete;
  AUVXTimeMeanArray& operator=(const AUVXTimeMeanArray&) = delete;

  // Deletes the items; times and record numbers back to empty.
  void Init();

  // A record: its baseline from the antenna pair, flag = bit 0 of the flag byte.
  virtual void Add(AUVXVisibility* vis, AUVXGroup& group, int record, double start, double end);
  virtual void Add(AUVXVisibility* vis, ABaseLineItem& baseline, int record, double start, double end);

  // Sums become means (the weight the mean weight); mode 0 turns (amplitude, phase) back
  // into real and imaginary parts.
  void CalculateMean();

  // The middle of the time range to the nearest 0.01.
  double GetMeanTime() const;
  double GetStartTime() const { return m_Start; }
  double GetStopTime() const { return m_Stop; }
  int GetStartPos() const { return m_First; }
  int GetEndPos() const { return m_Last; }
  int GetMode() const { return m_Mode; }

  // The antennas of all items, ascending; their number.
  int GetScopeMap(AArray<int>& antennas) const;
  // The index of the item of the antenna pair, or -1.
  int SearchBaseLine(ABaseLineItem baseline) const;

  // New lists (the caller deletes them) of the closure triangles {i, +-j, -k} of items
  // i = (a, b), j = (b, c) or (c, b), k = (a, c): all, or those with the antenna.
  AArray<AClosePhItem>* GetClosePhase() const;
  AArray<AClosePhItem>* GetClosePhase(int antenna) const;

  AUVXTimeMeanItem& item(int i) const { return *data_[i]; }

protected:
  // 1 and the index of the pair, else 0 and the insertion index.
  int Find(int a1, int a2, int& index) const;
  AArray<AClosePhItem>* ClosePhase(int antenna, bool all) const;

  int m_First;
  int m_Last;
  double m_Start;
  double m_Stop;
  int m_Mode;
};
