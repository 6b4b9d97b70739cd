// The scan of a UV-FITS file without a usable "NX" table: its record index, built group by group.
#pragma once
#include <functional>

class AFITS;
class AUVXGroup;
class AUVXPosition;
class CProgressCtrl;

// Every group's parameters in file order, with the reader's progress; fn (the group, its 0-based number) returns
// 0 to fail. 1 after the last group (also for none); 0 when stopped, fn failed or the groups cannot be read.
int AFEachGroup(AFITS& fits, CProgressCtrl* progress, int* stop, const std::function<int(AUVXGroup&, int)>& fn);

// Entries of consecutive groups of one source and setup, records numbered group + 1, times the groups'
// Julian dates. 1 after the last group (also for none); 0 when stopped or the groups cannot be read.
int AFScanFITS(AFITS& fits, AUVXPosition& index, CProgressCtrl* progress, int* stop);
