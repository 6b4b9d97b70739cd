// The statistics of one panel of the time graph: the histogram of its usable values (or of their residuals
// from the panel's approximation), their mean and dispersion and the normality verdict, and the graph that
// shows them as bars under the matching Gaussian.
#pragma once
#include <cstdint>
#include <vector>

#include <platcore/CString.h>

#include "axes/AStatHistGraph.h"
#include "foundation/AArray.h"

class ABAproximation;
struct AEBFXYRec;

struct AEHistStats {
  enum { kBins = 20 };
  double histogram[kBins] = {};  // relative frequency of each bin
  double mean = 0;
  double dispersion = 0;
  int32_t gaussian = 0;
  CString curveName;
  CString partName;
};

// Fewest points of a panel and fewest usable values that give statistics.
inline constexpr int kMinStatValues = 100;

// The name of a graph part as the statistics head it ("Re. part" for 0 and 5, "Im. part" for 1 and -5, ...).
CString StatPartName(int part);
// The value of a point in the part: re (0, 4, 5), im (1, -5), amplitude (2, 6), phase in radians (3, -6).
double StatValue(const AEBFXYRec& p, int part);

// The usable values of a panel's n points: the unflagged ones and those with unflag-all pending, as residuals
// from approx when given; min and max get their range.
void StatisticsSample(const AEBFXYRec* points, int n, int part, ABAproximation* approx, std::vector<double>& values,
                      double& min, double& max);

// Fills the record from the sample; 0 (record untouched) when it has fewer than kMinStatValues values.
int FillHistStats(const std::vector<double>& values, double min, double max, AEHistStats& stats);

// One statistics panel: the bars of its record (bar colour 0xE8FFFF) under the Gaussian of its mean and
// dispersion.
class AEHistGraph : public AStatHistGraph {
public:
  // Takes the record; the sample decides the normality verdict shown.
  AEHistGraph(ABAxis* axis, AEHistStats* stats, double min, double max);
  ~AEHistGraph() override;
  AEHistGraph(const AEHistGraph&) = delete;
  AEHistGraph& operator=(const AEHistGraph&) = delete;

  CString getHeaderText(int line) override;
  const AEHistStats& stats() const { return *m_stats; }

  static constexpr DWORD kBarColor = 0xE8FFFF;

private:
  AEHistStats* m_stats;
  AArray<double> m_bars;
};
