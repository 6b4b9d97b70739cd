/*
 * Builds the two analysis windows from finished map files. Each SetParameters makes an axis, hangs
 * the graphs on it and passes it to SetAxis, and keeps the path of its scratch map. The
 * destructors remove that file, so it lasts as long as its window.
 */
#include "analysis/AIAnalysisWnds.h"

#include <axes/A2_3DAxis.h>
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>
#include <platcore/files.h>

#include "analysis/AFqTimeMap.h"
#include "maps/AIMapTables.h"

IMPLEMENT_DYNCREATE(AIPolMapWnd, AIColorMapWnd)
IMPLEMENT_DYNCREATE(AIFqTimeWnd, AIBaseMapWnd)

namespace {
// The path is empty when SetParameters was never called on the window; there is then nothing to
// remove.
void removeScratch(const CString& path) {
  if (!path.IsEmpty()) plat::removeFile(path);
}
}  // namespace

// ---- AIPolMapWnd

AIPolMapWnd::~AIPolMapWnd() { removeScratch(scratch); }

void AIPolMapWnd::SetParameters(const AIPolMapPar& par, const CString& result, int levels,
                                const AAxisLevelOP* levelOP, const AAxisColorOP* colorOP) {
  const CString iPath = par.files.count() > 0 ? par.files(0) : CString();
  header = ReadMapHeader(iPath);
  scratch = result;
  auto* a = new A2_3DAxis(-1, 1, nullptr, 0x131);
  a->setNameOX(MapWndText(IDS_AI_RA));
  a->setNameOY(MapWndText(IDS_AI_DEC));
  a->setNameOZ(MapUnitText(header));
  if (par.graphType == 1) {
    if (levelOP) a->SetLevelOP(*levelOP);
    auto* g = new AMapLevelGraph(a, 0);
    // A level count below 1 means no choice was made and gives 8 levels.
    g->SetNLevels(levels < 1 ? 8 : levels);
    g->SetColors(par.contourColor, par.contourColor);
    g->SetAccess(new AMapAccess(iPath));
  } else {
    if (colorOP) a->SetColorOP(*colorOP);
    auto* g = new AMapGraph(a, 0);
    g->SetColorType(par.greyScale);
    g->SetAccess(new AMapAccess(iPath));
  }
  vectors = new APolMapGraph(a, 0);
  vectors->SetFile(result, par.vectorColor);
  SetAxis(a);
  title = "Palarization map (" + iPath + ", " + (par.files.count() > 1 ? par.files(1) : CString()) + ", " +
          (par.files.count() > 2 ? par.files(2) : CString()) + ")";
}

// ---- AIFqTimeWnd

AIFqTimeWnd::~AIFqTimeWnd() { removeScratch(scratch); }

void AIFqTimeWnd::SetParameters(const CString& path, int fqTimeFlag, int grey, int vector,
                                const AAxisColorOP* colorOP, const CString& xName, const CString& yName,
                                const CString& zName) {
  scratch = path;
  auto* a = new A2_3DAxis(1, 1, nullptr, ABAxis::afDIB);
  a->setNameOX(xName);
  a->setNameOY(yName);
  a->setNameOZ(zName);
  if (colorOP) a->SetColorOP(*colorOP);
  // Vector maps hold (amplitude, phase) pairs and need the segment graph; the others go through
  // AFqTimeAccess for the window's header line.
  if (vector) {
    auto* g = new APolMapGraph(a, 0);
    g->mirror = 0;
    g->SetFile(path, 1);
  } else {
    auto* g = new AFqTimeGraph(a, 0);
    g->fqTimeGraph = fqTimeFlag;
    g->SetColorType(grey);
    g->SetAccess(new AFqTimeAccess(path));
  }
  SetAxis(a);
}
