// The scan of a UV-FITS file without a usable "NX" table: its record index, built group by group.
#pragma once

class AFITS;
class AUVXPosition;
class CProgressCtrl;

// Entries of consecutive groups of one source and setup, records numbered group + 1, times the groups'
// Julian dates. 1 after the last group (also for none); 0 when stopped or the groups cannot be read.
int AFScanFITS(AFITS& fits, AUVXPosition& index, CProgressCtrl* progress, int* stop);
