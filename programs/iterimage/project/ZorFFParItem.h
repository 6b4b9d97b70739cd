// One source of a project: its "SU" entry, frequency groups, baselines and whether it takes part.
#pragma once
#include <cstdint>

#include <interaction/tables/AFreqGroupArray.h>
#include <platcore/CString.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXSources.h>

class ABFile;
class AUVXBaseLines;
class AUVXFile;

class ZorFFParItem {
public:
  ZorFFParItem();
  // The entry copied, selected, the groups of the file's frequency setups of the source and its baselines from
  // the "BL" table (without autocorrelations).
  ZorFFParItem(AUVXFile& file, const AUVXSourceItem& entry, const AUVXBaseLines& table);
  ZorFFParItem(const ZorFFParItem&) = default;
  ZorFFParItem& operator=(const ZorFFParItem&) = default;

  int Store(ABFile& file) const;
  // A failed read leaves the item as it was.
  int Load(ABFile& file);

  int Number() const { return source.ID; }
  // The name with trailing blanks removed (leading ones stay).
  CString Name() const;
  int MarkedFqIDs() const { return const_cast<AFreqGroupArray&>(groups).GetFqIDMark().GetMarks(); }
  int Groups() const { return groups.count(); }

  AUVXSourceItem source;
  AFreqGroupArray groups;
  ABaseLine baselines;
  int32_t selected;
};
