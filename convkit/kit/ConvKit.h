// The map converters that other programs call: a map written as a FITS image, a FITS image read into an
// EXM map file, and the texts of their results.
#pragma once
#include "foundation/AMatrix.h"
#include "maps/AMapHeader.h"
#include "zid/TMnMx.h"

class CProgressCtrl;

// Writes the matrix (rows x columns, row 0 the lowest declination) with its header and ranges as a FITS image
// at path, through a scratch file. cancel (may be null) is read before every row; a nonzero value stops the
// conversion and leaves path as it was. progress (may be null) gets the percentage. 0 on success, else a status
// for GetStatusStr.
int MTRXtoFTS(const AMapHeader& header, const TMinMax& range, const AMatrix<float>& matrix, const char* path,
              int* cancel, CProgressCtrl* progress);

// Converts the first plane of the FITS image at input into the EXM map output; as MTRXtoFTS for the rest.
int FTStoEXM(const char* input, const char* output, int* cancel, CProgressCtrl* progress);

// The message of a status of the two calls, at most 255 characters and a NUL, into text (256 characters).
void GetStatusStr(int status, char* text);
