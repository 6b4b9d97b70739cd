// The x/y graph frame: header, plotting area, ticks, labels, scale names and grid, with the graphs drawn inside;
// in bitmap mode through a palette bitmap of the plotting area that can be kept in a cache file.
#pragma once
#include <vector>

#include "axes/ABAxis.h"

// A tick label or scale name as drawn: its box and its text.
struct AxisLabel {
  CRect rect;
  CString text;
};

class AB2DAxis : public ABAxis {
public:
  AB2DAxis() = default;
  AB2DAxis(int xDirect, int yDirect, TMinMax* range, int options) : ABAxis(xDirect, yDirect, range, options) {}
  int GetAxisType() override { return 10; }
  // The tick labels and scale names drawn by the last pass; no two of their boxes overlap.
  const std::vector<AxisLabel>& getLabels() const { return labels_; }

protected:
  // Ticks of a linear scale (getAxisPar) and its displayed name: the power of ten after the name or in place of its
  // "~", or with "%s" an engineering prefix. Returns the factor the labels are divided by.
  double getAxisParam(CString& name, CString& shown, int& n, int& p, int& m, double& min, double& max,
                      double& first, double& step, int& power);
  // Displayed name and factor of a logarithmic scale over a to b. A name with neither "~" nor "%s" is shown as it is.
  double getAxisPower(CString& name, CString& shown, double& a, double& b);
  // Engineering prefix of index power / 3 + 10 ("m", "K", ...; empty for 10; "1e<power>" beyond the table).
  static CString prefixText(int index);

  std::vector<AxisLabel> labels_;
};

class A2DAxis : public AB2DAxis {
public:
  A2DAxis() = default;
  A2DAxis(int xDirect, int yDirect, TMinMax* range, int options) : AB2DAxis(xDirect, yDirect, range, options) {}
  void draw(CDC& dc, CRect& rect) override;
  int GetAxisType() override { return 11; }
};

// String resources of the prefixes (10010 + index) and of the sky-position scale names.
#define IDS_AXIS_PREFIX_FIRST 10010
#define IDS_AXIS_DECLINATION 10003
#define IDS_AXIS_RIGHT_ASCENSION 10004
