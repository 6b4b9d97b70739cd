/*
 * Builds the z dimension of a map frame: the contour levels and colour classes over the z range,
 * and the lookup from a z value to its palette entry. Set-up runs the base class first, then
 * derives a level table and a colour table from what the graphs ask for. The tables live in
 * levelOP and colorOP, are created on demand and deleted with the axis, and either may be null.
 * The variant with a z range per graph puts the range of the graph concerned into MinMax.z before
 * it hands over to the shared code.
 */
#include "axes/A2_3DAxis.h"

#include <foundation/AFile.h>

#include "colour/ADIBase.h"
#include "colour/APalette.h"

// ---- life

A2_3DAxis::A2_3DAxis(int xDirect, int yDirect, TMinMax* range, int options)
    : AB2DAxis(xDirect, yDirect, range, options) {}

A2_3DAxis::~A2_3DAxis() {
  delete levelOP;
  delete colorOP;
}

void A2_3DAxis::SetColorOP(const AAxisColorOP& op) {
  if (!colorOP) colorOP = new AAxisColorOP;
  *colorOP = op;
}

void A2_3DAxis::SetLevelOP(const AAxisLevelOP& op) {
  if (!levelOP) levelOP = new AAxisLevelOP;
  *levelOP = op;
}

// ---- graphs

AGraph* A2_3DAxis::firstLevelGraph() {
  for (int i = 0; i < childCount(); ++i)
    if (child(i) && child(i)->isLevels()) return child(i);
  return nullptr;
}

AGraph* A2_3DAxis::firstColorGraph() {
  for (int i = 0; i < childCount(); ++i)
    if (child(i) && child(i)->isColors()) return child(i);
  return nullptr;
}

int A2_3DAxis::hasLevels() { return levelOP && firstLevelGraph() ? 1 : 0; }

CString A2_3DAxis::GetNameOZ4Level() {
  AGraph* g = levelOP ? firstLevelGraph() : nullptr;
  return g ? g->GetOZName() : CString();
}

CString A2_3DAxis::GetNameOZ4Color() {
  AGraph* g = colorOP ? firstColorGraph() : nullptr;
  return g ? g->GetOZName() : CString();
}

void A2_3DAxis::useGraphZ(AGraph* g) {
  if (!g) return;
  TMinMax r;
  r.init();
  g->getMinMax(r);
  // A graph without a z range leaves the axis's range as it was, so a caller must not expect
  // MinMax.z to change.
  if (r.z.isEmpty()) return;
  MinMax.z = r.z;
  fixDegenerate(MinMax.z);
}

// ---- set-up

void A2_3DAxis::setUpParameters() {
  ABAxis::setUpParameters();
  ConstructLevels();
  ConstructColors();
}

void A2_3DAxis::ConstructLevels() {
  int plus = 0;
  for (int i = 0; i < childCount(); ++i)
    if (child(i) && child(i)->getNLevels() > plus) plus = child(i)->getNLevels();
  // An existing levelOP, such as one given through SetLevelOP, stays when no graph asks for
  // levels; hasLevels() still needs a level graph before a bar is shown.
  if (plus <= 0) return;
  if (!levelOP) levelOP = new AAxisLevelOP;
  levelOP->SetPlusLevels(plus);
  levelOP->ConstructfnMap(MinMax.z);
}

void A2_3DAxis::ConstructColors() {
  // Colour graphs take their scale from the palette's part numbers: the default palette comes first.
  bool wantsColors = false;
  for (int i = 0; i < childCount() && !wantsColors; ++i) wantsColors = child(i) && child(i)->isColors();
  if (wantsColors && !hasPalette() && !*GetGlobalPalette()) LoadDefaultPalette();
  AGraph* best = nullptr;
  int n = 0;
  for (int i = 0; i < childCount(); ++i) {
    AGraph* g = child(i);
    if (!g || !g->isColors()) continue;
    // On equal counts the earlier graph wins. The first colour graph is taken whatever its count,
    // so best is set whenever n ends above 0.
    if (!best || g->getNColors() > n) {
      best = g;
      n = g->getNColors();
    }
  }
  // Dropping colorOP is what turns hasColors() off, so draw() then reserves no room for a colour
  // bar.
  if (n <= 0) {
    delete colorOP;
    colorOP = nullptr;
    return;
  }
  if (!colorOP) colorOP = new AAxisColorOP;
  const int first = best->getFirstColor();
  colorOP->SetsColor(first);
  // The last colour is inclusive: first 10 with 16 colours ends at 25.
  colorOP->SeteColor(first + n - 1);
  colorOP->SetpColor(best->getPlusColor());
  colorOP->ConstructfnMap(MinMax.z);
  colorOP->ConstructfnPlayMap();
  if (!hasPalette()) Palette = GetGlobalPalette();
}

// ---- queries

DWORD A2_3DAxis::getColor(double z) {
  if (!colorOP) return workColor(1);
  const int c = (int)(colorOP->getColor(z) & 0xFFFF);
  if (isFlagSet(afDIB)) return PALETTEINDEX(c);
  return PALETTEINDEX(colorOP->GetPlayMap()[c < AAxisColorOP::kMaxColors ? c : AAxisColorOP::kMaxColors - 1]);
}

double A2_3DAxis::GetLevel(int i) {
  // Without a level table every index gives the middle of the range, 5 for z from 0 to 10.
  if (!levelOP) return (MinMax.z.min + MinMax.z.max) / 2;
  return levelOP->GetLevel(i);
}

int A2_3DAxis::nLevels() { return levelOP ? levelOP->nLevels() : 0; }

int A2_3DAxis::GetLevelIndex(const double& z) { return levelOP ? levelOP->GetLevelIndex(z) : 0; }

void A2_3DAxis::SetLevelFn(APoint<double>* pts, int n) {
  if (!levelOP) levelOP = new AAxisLevelOP;
  levelOP->SetFunc(pts, n);
}

AArray<ADIBase*>* A2_3DAxis::LoadDIBs() {
  auto* list = new AArray<ADIBase*>(0, 0, 256);
  if (cacheFile.IsEmpty()) return list;
  AFile f;
  if (!f.Open(cacheFile, 0x8000)) return list;
  while (f.Remaining() > 0) {
    auto* d = new ADIBase(f);
    // An empty picture ends the reading; those read before it are kept in the list.
    if (d->IsEmpty()) {
      delete d;
      break;
    }
    list->Add(d);
  }
  return list;
}

// ---- each graph with its own z range

CString A2_3D2ZAxis::getHeaderString(int phase) {
  for (int i = 0; i < childCount(); ++i)
    if (child(i) && child(i)->hasHeaderText(phase)) return child(i)->getHeaderText(phase);
  return CString();
}

int A2_3D2ZAxis::drawChilds(CDC& dc, CRect& rect, TMinMax&) {
  for (int i = 0; i < childCount(); ++i) {
    AGraph* g = child(i);
    if (!g) continue;
    TMinMax own;
    own.init();
    g->getMinMax(own);
    if (!own.z.isEmpty()) {
      // MinMax.z keeps the range of the last graph that had one. draw() calls ColorBar once more
      // after the graphs to store its bitmap, which is why the bar overrides set the range again
      // themselves.
      MinMax.z = own.z;
      fixDegenerate(MinMax.z);
    }
    g->draw(dc, rect, own);
  }
  return childCount();
}

void A2_3D2ZAxis::ConstructLevels() {
  useGraphZ(firstLevelGraph());
  A2_3DAxis::ConstructLevels();
}

void A2_3D2ZAxis::ConstructColors() {
  useGraphZ(firstColorGraph());
  A2_3DAxis::ConstructColors();
}

void A2_3D2ZAxis::VertLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags, int& perLine) {
  useGraphZ(firstLevelGraph());
  A2_3DAxis::VertLevelsBar(dc, area, fontHeight, flags, perLine);
}

void A2_3D2ZAxis::HorizLevelsBar(CDC& dc, CRect& area, int fontHeight, int flags) {
  useGraphZ(firstLevelGraph());
  A2_3DAxis::HorizLevelsBar(dc, area, fontHeight, flags);
}

void A2_3D2ZAxis::ColorBar(CDC& dc, CRect& area, CRect& frame, int fontHeight, int intervals, int flags,
                           ABFile* file) {
  useGraphZ(firstColorGraph());
  A2_3DAxis::ColorBar(dc, area, frame, fontHeight, intervals, flags, file);
}
