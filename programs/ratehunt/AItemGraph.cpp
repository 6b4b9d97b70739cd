/*
 * Draws one result table as squares on its axis. The file is read anew for each range request and
 * each drawing, so no points are kept between calls.
 */
#include "AItemGraph.h"

#include <axes/ABAxis.h>
#include <foundation/AFile.h>
#include <platcore/uihooks.h>

#include "RatehuntTable.h"

AItemGraph::AItemGraph(ABAxis* a, const CString& path, const CString& name)
    : AGraph(a, 0), file(path), yName(name) {}

AItemGraph::~AItemGraph() = default;

CString& AItemGraph::getOY(CString& name) {
  name = yName;
  return name;
}

bool AItemGraph::Read(std::vector<double>& x, std::vector<double>& y) {
  AFile f;
  return f.Open(file, 0) && ReadRatehuntTable(f, x, y);
}

void AItemGraph::getMinMax(TMinMax& range) {
  std::vector<double> x, y;
  if (!Read(x, y)) {
    // Ranges are asked for at every drawing; the box comes once.
    if (!warned_) AfxMessageBox("not good", MB_OK);
    warned_ = true;
    return;
  }
  RatehuntGraphRange(x, y, yName == "SNR", range);
}

void AItemGraph::draw(CDC&, CRect&, TMinMax&) {
  if (!axis) return;
  std::vector<double> x, y;
  if (!Read(x, y)) return;
  // Width 2 is meant for the bars only; it goes back to 0 because the other panels draw on the
  // same axis.
  axis->setLineWidth(2);
  for (size_t i = 0; i < x.size(); ++i) axis->pointBar(axis->RPXtoGPX(x[i]), axis->RPYtoGPY(y[i]), color);
  axis->setLineWidth(0);
}
