// The windows of the analysis maps: polarisation vectors over the I map, and the frequency-time map of one
// baseline. Each owns its scratch map file and removes it when it goes.
#pragma once
#include <axes/AAxisColorOP.h>
#include <axes/AAxisLevelOP.h>

#include "analysis/APolMap.h"
#include "maps/AIMapWnd.h"
#include "maps/MapWndIds.h"

class AIPolMapWnd : public AIColorMapWnd {
  DECLARE_DYNCREATE(AIPolMapWnd)
public:
  AIPolMapWnd() = default;
  ~AIPolMapWnd() override;

  // The I map as contours (levels, the level operator) or colours (the colour operator), and the vectors of the
  // polarisation map at result, which the window owns from now on.
  void SetParameters(const AIPolMapPar& par, const CString& result, int levels, const AAxisLevelOP* levelOP,
                     const AAxisColorOP* colorOP);
  int GetAWindowType() override { return 11; }

  APolMapGraph* vectors = nullptr;
  CString scratch;
};

class AIFqTimeWnd : public AIBaseMapWnd {
  DECLARE_DYNCREATE(AIFqTimeWnd)
public:
  AIFqTimeWnd() = default;
  ~AIFqTimeWnd() override;

  // The map at path (owned from now on): a colour or grey map, or with vector set the (amplitude, phase) pairs
  // as segments. The axis names are given.
  void SetParameters(const CString& path, int fqTimeFlag, int grey, int vector, const AAxisColorOP* colorOP,
                     const CString& xName, const CString& yName, const CString& zName);
  int GetAWindowType() override { return 15; }
  int GetMenuID() override { return IDR_AI_FQTIME_MENU; }

  CString scratch;
};
