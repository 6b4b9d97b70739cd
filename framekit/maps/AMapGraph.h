// The colour map and the contour map of a map window: thin graphs over the drawing kit's colour and level
// graphs that pick their palette part or level style, carry the map access' header line and draw the map's
// restoring beam in the lower left corner of the plot.
#pragma once
#include <axes/ABMapGraph.h>
#include <axes/ALevelsGraph.h>
#include <foundation/Geometry.h>
#include <maps/AMapHeader.h>

class AMapGraph : public AColorsGraph {
public:
  AMapGraph(ABAxis* axis, int flag) : AColorsGraph(axis, flag) {}
  AMapGraph(const AMapGraph& o) = default;
  AMapGraph(AMapGraph&& o) = default;
  AMapGraph& operator=(const AMapGraph& o) = default;
  AMapGraph& operator=(AMapGraph&& o) = default;
  ~AMapGraph() override = default;

  // 0 the palette's colour part, anything else its grey part.
  void SetColorType(int type) { colorType = type; }
  int GetColorType() const { return colorType; }

  int getNColors() override;
  int getFirstColor() override;
  int getPlusColor() override;
  int hasHeaderText(int which) override { return which == 0 ? 1 : 0; }
  void AdditionDraw(CDC& dc, CRect& rc, TMinMax& range) override;

protected:
  int colorType = 0;
};

class AMapLevelGraph : public ALevelsColorGraph {
public:
  AMapLevelGraph(ABAxis* axis, int flag) : ALevelsColorGraph(axis, flag) {}
  AMapLevelGraph(const AMapLevelGraph& o) = default;
  AMapLevelGraph(AMapLevelGraph&& o) = default;
  AMapLevelGraph& operator=(const AMapLevelGraph& o) = default;
  AMapLevelGraph& operator=(AMapLevelGraph&& o) = default;
  ~AMapLevelGraph() override = default;

  void SetNLevels(int n) { nLevels = n; }
  int getNLevels() override { return nLevels; }
  int isColors() override { return colors; }
  int hasHeaderText(int which) override { return which == 0 ? 1 : 0; }
  void AdditionDraw(CDC& dc, CRect& rc, TMinMax& range) override;
  // Coloured levels with the colours flag, plain ones without.
  int GetLevColor(double value) override;

  int nLevels = 8;
  int colors = 0;
};

// An ellipse outline into a caller's array of n points.
class AEllipseDraw : public AEllipse {
public:
  explicit AEllipseDraw(CPoint* points) : pts(points) {}

protected:
  void Point(int index, int x, int y) override { pts[index] = CPoint(x, y); }

private:
  CPoint* pts;
};

// How the beam marker is laid out on a plot; scale 0 when no marker is drawn.
struct ABeamMarkLayout {
  int scale = 0;        // the beam is drawn scale times smaller
  int A = 0, B = 0;     // marker size in pixels
  int margin = 0;
  CPoint centre;
  CRect box;            // the framed box (scale > 1)
};
ABeamMarkLayout BeamMarkLayout(ABAxis& axis, const ABeamPar& beam);
// Draws the beam of the map behind the graph's access (an AMapAccess) in the lower left corner of the plot.
void DrawBeamMark(ABAxis* axis, AMatrixAccess* access, CDC& dc);
