// The numbering and the tables of a merged file: source and antenna unions, the frequency table,
// and the antenna, source, interferometer-model and scan-list tables made of the inputs' rows.
#pragma once
#include <vector>

#include <foundation/AArray.h>

#include "AFreqTblItem.h"
#include "ASRCData.h"

class AUVXFile;
class AUVXHeader;
class AUVXTable;
class MergeLog;

using AUVXFileList = APtrArray<AUVXFile*>;

bool UniteSources(AUVXFileList& inputs, ASRCIDMaps& maps, ASRCUnion& sources);
bool UniteAntennas(AUVXFileList& inputs, ASRCIDMaps& maps, ASRCUnion& antennas);

// Fits the per-IF columns of a source table to m values in place; returns the table.
AUVXTable* FitSourceTableIFs(AUVXTable* table, int m);
// Widens the per-IF columns of m values to n: value k goes to element ifMap[k], the others are 0.
AUVXTable* SpreadSourceTableIFs(AUVXTable* table, int n, const std::vector<int>& ifMap);

AUVXTable* MakeMergedFqTable(const AUVXHeader& header, const AFreqUnion& freqs);

// The antenna ("AN") or source ("SU") table of the output: the rows of the union's entries with
// their new numbers. Null, with the message in the log, when the inputs' rows differ in size.
// ifMaps (source tables only): per input, the union IF of each of its IFs; n the output's IFs.
AUVXTable* MakeMergedAntennaTable(AUVXFileList& inputs, const ASRCUnion& antennas, MergeLog& log);
AUVXTable* MakeMergedSourceTable(AUVXFileList& inputs, const ASRCUnion& sources, int n,
                                 const std::vector<std::vector<int>>& ifMaps, MergeLog& log);

// The inputs' "IM" rows merged in time, renumbered and shifted by dayOffsets; rows outside
// [tMin, tMax] (days) and repeats dropped. Null when no input has one.
AUVXTable* MakeMergedModelTable(AUVXFileList& inputs, const std::vector<double>& dayOffsets,
                                const ASRCIDMaps& sourceMaps, const ASRCIDMaps& antennaMaps, double tMin,
                                double tMax);

// The inputs' scan lists on the earliest MJD0; null when one input has none.
AUVXTable* MakeMergedScanTable(AUVXFileList& inputs, const ASRCIDMaps& sourceMaps, double solInt);
