// A self-calibration project: the input ZID file, the work folder, the output prefix and the per-source
// selections, and the names of every work file and map built from them.
#pragma once
#include <platcore/CString.h>

#include "project/ZorFFParArray.h"

class ABFile;

class ZorFFProject {
public:
  // The kinds of a work item's maps.
  enum MapKind {
    kDirtyMap = 0,
    kBeamMap = 1,
    kCleanModelMap = 2,
    kCleanResidualMap = 3,
    kCleanComponentMap = 4,
    kTotalCleanModelMap = 5,
    kResultCleanMap = 6,
    kTotalComponentMap = 7,
    kNegativeComponentMap = 8
  };

  // Three text lines (input path, work folder, prefix), each ended by "\n", then the sources. 0 when a text
  // holds a line feed of its own or a write fails.
  int Store(ABFile& file) const;
  // Each line is read to its line feed whatever its length; a line without one, or sources that cannot be
  // read, show "---- rerr" and leave the project as it was.
  int Load(ABFile& file);

  // The work folder with a separator behind it when it has none, then the prefix.
  CString BasePath() const;
  int CountSelectedSources() const;
  // Over the selected sources: their marked FQ IDs.
  int CountSourceFqPairs() const;
  // Over the selected sources: marked FQ IDs x frequency groups, times the Stokes combinations.
  int CountWorkItems() const;
  int FindSource(int number) const { return params.FindSource(number); }

  CString InitialZIDName() const { return BasePath() + "_I.zid"; }
  CString CorrectedZIDName() const { return BasePath() + "_C.zid"; }
  CString ModelZIDName() const { return BasePath() + "_M.zid"; }
  CString ResidualZIDName() const { return BasePath() + "_R.zid"; }
  CString GainFileName() const { return BasePath() + "_gain.gnd"; }
  CString GainDataName(int n) const;
  CString LogName() const { return BasePath() + "_log.log"; }
  CString SelfCalLogName() const { return BasePath() + "_sglog.log"; }
  CString GainTableName() const { return BasePath() + "_ynt.dat"; }

  // Source s (item index), Stokes combination k, FQ-ID selector f of the source, frequency group g. The name
  // part is fit for a file name (separators, "..", reserved and control characters as "_"); the title keeps
  // the name as it is. Empty for an index outside the project.
  CString ItemName(int s, int k, int f, int g) const;
  CString ItemTitle(int s, int k, int f, int g) const;
  CString MapName(int s, int k, int f, int g, int kind) const;
  CString MapTitle(int s, int k, int f, int g, int kind) const;
  static const char* MapSuffix(int kind);
  static const char* MapKindTitle(int kind);

  CString zidPath;
  CString workFolder;
  CString prefix;
  ZorFFParArray params;

private:
  // The parts shared by item names and titles; 0 for an index outside the project.
  int ItemParts(int s, int k, int f, CString& name, CString& label, int& fqId) const;
};
