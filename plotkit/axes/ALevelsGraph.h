// Contour lines of a matrix at the levels of the 3-D axis: every square of four neighbouring cells is split into
// two triangles, and each level through a triangle is drawn as the straight segment where the plane through its
// three values meets the level. Positive and negative levels in two work colours, or (ALevelsColorGraph) each
// level in its colour-scale colour.
#pragma once
#include "axes/ABMapGraph.h"

class ALevelsGraph : public ABMapGraph {
public:
  struct ALevelPts {
    int32_t column;
    int32_t row;
    int32_t levelIndex;
    double z;
  };

  ALevelsGraph(ABAxis* axis, int childFlag) : ABMapGraph(axis, childFlag) {}

  virtual int GetLevColor(double level);

  int isLevels() override { return 1; }
  int getNLevels() override { return 8; }
  void DrawMap(CDC& dc, CRect& rc, TMinMax& range) override;

  // The cells of ABMapGraph::GetMatrixRect widened by one on every side within the matrix; also told to the
  // access object.
  AMatrixRect GetMatrixRect(TMinMax& range);

  void SetColors(int positive, int negative) {
    positiveColor = positive;
    negativeColor = negative;
  }

protected:
  int32_t positiveColor = 1;
  int32_t negativeColor = 3;

private:
  void Cross3Angle(ALevelPts* tri, const double& level, int flip);
  int levelIndex(double z);
};

class ALevelsColorGraph : public ALevelsGraph {
public:
  ALevelsColorGraph(ABAxis* axis, int childFlag) : ALevelsGraph(axis, childFlag) {}

  int isColors() override { return 1; }
  int getNColors() override;
  int getFirstColor() override;
  int getPlusColor() override;
  int GetLevColor(double level) override;
};
