// The level operator of the colour and level axes: contour levels over the z range, mirrored about zero for a
// range that spans it, placed by a transfer function, and the search that tells where a value lies among them.
// A value type.
#pragma once
#include <foundation/Geometry.h>
#include <zid/TMnMx.h>

class AAxisLevelOP {
public:
  static constexpr int kMaxPoints = 64;
  static constexpr int kMaxPlus = 64;
  static constexpr int kMaxLevels = 2 * kMaxPlus;

  AAxisLevelOP();

  void SetFunc(APoint<double>* pts, int n);  // at most 64 points; fewer than 1 leaves the function
  APoint<double>* GetFunc() { return func; }
  const APoint<double>* GetFunc() const { return func; }
  int GetFuncPts() const { return nFunc; }
  void SetPlusLevels(int n) { plusLevels = n < 0 ? 0 : n > kMaxPlus ? kMaxPlus : n; }
  int GetPlusLevels() const { return plusLevels; }
  // Level i (i held to the table).
  double& GetLevel(int i) { return levels[i < 0 ? 0 : i >= kMaxLevels ? kMaxLevels - 1 : i]; }
  int nLevels() const { return count; }

  // The levels over a z range.
  void ConstructfnMap(const TMnMx& range);
  // The index of the level equal to z, -i when z lies between levels i - 1 and i (-0 below the first), or the
  // level count when z lies above all levels. The search starts where the last one ended.
  int GetLevelIndex(const double& z);

private:
  APoint<double> func[kMaxPoints];
  int nFunc = 3;
  double levels[kMaxLevels];
  int plusLevels = 8;
  int count = 8;
  int searchPos = 0;
};
