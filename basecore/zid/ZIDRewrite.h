// Whole-file rewrites of a ZID file: time order, a subset of the IFs, frequency averaging.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

class ABitArray;
class CProgressCtrl;
class CWnd;

// The sort key of one record.
struct AUVXSortItem {
  double time;
  int8_t ant1;
  int8_t ant2;
  int32_t record;  // number in the input, from 0
};

static_assert(sizeof(AUVXSortItem) == 16, "sort key size");

// By time, then first antenna, then second antenna; equal keys by record number.
int fnSortItemCompare(const AUVXSortItem* a, const AUVXSortItem* b);

// Writes the input's records in time order to the output (which may be the input), with a new
// index and the other tables copied. The status window gets the stage texts. An input whose
// smallest time is negative has every time raised by its magnitude and its observation date
// moved back by as much, so that absolute times stay. 1 on success, 0 on failure or cancel
// (the output then stays as it was).
int ResortZIDFile(const CString& input, const CString& output, CWnd* status, CProgressCtrl* progress, int* cancel);

// Keeps the IFs whose bit is set. 0 when no bit is set, the input does not open or has fewer
// than 2 IFs, or on failure or cancel.
int DeleteIFs(const CString& input, const CString& output, ABitArray& keep, CProgressCtrl* progress, int* cancel);

// Averages groups of channels and of IFs (sizes below 1: none); justification 0 refers a group to
// its first channel or IF, else to its centre; kind 0 averages amplitude and phase, else vectors.
int AverageFrequency(const CString& input, const CString& output, int chGroup, int ifGroup, int justification,
                     int kind, CProgressCtrl* progress, int* cancel);
