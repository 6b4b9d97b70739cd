// Walkers of the record numbers of one source (and one frequency setup) through the index "NX".
#pragma once
#include "zid/AUVXPosition.h"

class AUVXFile;
class AUVXFreqs;
class CProgressCtrl;

class AUVXPosIndex {
public:
  AUVXPosIndex(AUVXFile* file, int source, CProgressCtrl* progress);
  virtual ~AUVXPosIndex();
  AUVXPosIndex(const AUVXPosIndex&) = delete;
  AUVXPosIndex& operator=(const AUVXPosIndex&) = delete;

  // The number (from 0) of the next record of the selection; 1, or 0 at the end.
  int GetIndex(int& record);
  // A new frequency list of the walker's setup; the caller deletes it.
  AUVXFreqs* GetFreqs();
  int count() const { return m_count; }

protected:
  virtual int IsDropPosItem(AUVXPositionItem& item);
  // The first entry from k on that passes, or -1.
  int NextEntry(int k);
  // Takes the first entry that passes and counts the selection; with seek, positions the file on it.
  void Select(int seek);

  int m_delivered = 0;
  int m_lastPercent = -1;
  int m_count = 0;
  int m_entry = 0;    // -1 = none
  int m_next = 0;     // counted from 1
  int m_FqS = 1;
  int m_source;
  AUVXPosition m_index;
  AUVXFile* m_pFile;
  CProgressCtrl* m_pProgress;
};

class AUVXPosIndex_FqS : public AUVXPosIndex {
public:
  AUVXPosIndex_FqS(AUVXFile* file, int source, int freqSel, CProgressCtrl* progress);

protected:
  int IsDropPosItem(AUVXPositionItem& item) override;
};
