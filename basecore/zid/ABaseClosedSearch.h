// Closed paths through an array: for one baseline, the chains of other baselines that join its
// two antennas. Subclasses give the baselines.
#pragma once
#include "foundation/AArray.h"
#include "foundation/AMatrix.h"
#include "zid/ABL.h"

class ABaseClosedSearch {
public:
  ABaseClosedSearch();
  virtual ~ABaseClosedSearch() = default;
  ABaseClosedSearch(const ABaseClosedSearch&) = delete;
  ABaseClosedSearch& operator=(const ABaseClosedSearch&) = delete;

  virtual int GetBaseLines() { return 0; }
  virtual ABL GetBase(int i) { return ABL(1, i + 1); }

  // The longest path in baselines (3: triangles and quadrangles).
  void SetMaxLink(int n) { m_MaxLink = n; }
  // The antennas of the baselines, ascending (after CaculateIndexes).
  AArray<int>& GetScopeMap() { return m_Scopes; }

  // Antenna list and index table from the baselines; 0 when there are too many baselines.
  int CaculateIndexes();
  // The loops through the baseline; 1 when the baseline is known, else 0 and no loops.
  int SearchBL(ABL& baseline);

  // After SearchBL: entry 0 holds the baseline's own signed number (+(b+1) in the direction
  // asked, -(b+1) against it), every further entry one path of other baselines from its first
  // antenna to its second. Signed numbers: +(b+1) baseline b forward, -(b+1) reversed.
  APtrArray<AArray<int>*>& GetClosed() { return m_Closed; }

protected:
  void Explore(int x, int y);
  // Position of the antenna in the list, or -1.
  int Position(int antenna) const;

  APtrArray<AArray<int>*> m_Closed;
  AArray<int> m_Scopes;
  AArray<int> m_Path;
  AMatrix<short> m_Index;
  int32_t m_To = -1;    // position of the searched baseline's second antenna
  int32_t m_From = -1;  // and of its first
  int32_t m_MaxLink = 3;
};
