// Model visibilities of a component list, one map or a series of maps put into a ZID file.
#pragma once
#include <complex>
#include <vector>

#include <foundation/AMatrix.h>
#include <interaction/dialogs/ACompItem.h>
#include <platcore/CString.h>
#include <zid/AUVXFqTbl.h>

class AComponents;
class AMUVXItem;
class AUVXFile;
class AUVXGroup;
class AUVXVisibility;
struct AMWorkLink;

class AMModelRun {
public:
  enum Kind { kComponents = 0, kMap = 1, kMapSeries = 2 };

  // comps for kind 0; mapPath the map file (kind 1) or the folder of ".exm" maps (kind 2).
  AMModelRun(const AComponents* comps, const AMUVXItem* settings, int kind, const CString& mapPath = "",
             double timeStep = 0)
      : comps_(comps), uvx_(settings), kind_(kind), mapPath_(mapPath), step_(timeStep) {}

  // From the settings' input to their output (in place when they are one file). 1 when done; 0 when
  // refused, stopped or failed, and then a separate output is left as it was.
  int Run(const AMWorkLink& link);

  // The flux weights of the component path, one row per band of the run's frequency table.
  static AMatrix<float> FluxWeights(const AMatrix<float>& siMap, const AUVXFqTbl& fq);

  int skippedRecords = 0;  // records of an unknown setup or a band without a weight row

private:
  int runComponents(const AMWorkLink& link);
  void fillComponents(const AUVXGroup& g, AUVXVisibility& vis);

  const AComponents* comps_;
  const AMUVXItem* uvx_;
  int kind_;
  CString mapPath_;
  double step_;
  AUVXFqTbl fq_;
  AMatrix<float> W_;
  std::vector<ACompItem::Prepared> prepared_;
  std::vector<double> re_, im_;  // one IF's model values by channel
};

// Puts every record's value of the point components of the maps into the file (in place): one map, or
// the maps of the list in turn over windows of step seconds from the first record's whole second,
// round again after the last. add: the model is added to the values, else written over them. 1 when
// done; 0 when the file or a map gives nothing, or on a stop.
int FillFromMap(const CString& zidPath, const CString& mapPath, int add, int fast, const AMWorkLink& link);
int FillFromMapSeries(const CString& zidPath, const std::vector<CString>& maps, double step, int add, int fast,
                      const AMWorkLink& link);
// The same from input to output, for the work dialog.
int FillMapsInto(const CString& input, const CString& output, const std::vector<CString>& maps, double step,
                 int add, int fast, const AMWorkLink& link);
// folder + name of every file of the extension in the folder, sorted by name; false when none.
bool ListMapFiles(const CString& folder, const CString& ext, std::vector<CString>& list);
