// Cross-section files from memory: the segments with their abscissae and values, the polynomial fit through
// them, and the graph's header text and ranges read from the same bytes as a file.
#include <foundation/AMemFile.h>

#include "fuzz_files.h"
#include "fuzz_util.h"
#include "maps/ACrossSecGraph.h"
#include "maps/ADPolyApr_X0.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  {
    AMemFile in(data, size);
    ACrossItems items(0, 0, 256);
    if (!items.Load(in)) return 0;
    ADPolyApr_X0 fit(3);
    Sink(FitCrossItems(items, fit));
  }
  const std::string path = folder.Put("cut.$$$", data, size);
  ACrossSecGraph* graph = new ACrossSecGraph(nullptr, 0);
  graph->SetParameters(CString(path.c_str()), 2);
  Sink(graph->getHeaderText(0).GetLength());
  TMinMax range;
  range.init();
  graph->getMinMax(range);
  Sink(range.y.max);
  delete graph;  // removes the file
  return 0;
}
