// A station of a correlator configuration: its data files with their formats and time offsets,
// clock model, model files and IFs.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "config/AfxConfIFItem.h"

struct AfxConfTlscItem {
  AfxConfTlscItem();

  char name[32];
  char iamName[8];  // the code by which the other sections name the station
  double par[8];
  char mount[8];
  double clockDate = 0;  // Julian Date
  double clockDelay = 0;
  double clockRate = 0;
  double clockDRate = 0;
  double freqOff = 0;
  char pathVar[256];  // put in place of "%P:" in file values
  char polyFile[256];
  char polyGround[256];
  char delayFile[256];
  char polyPhase[256];
  char orbFile[256];
  int orbValue = 0;
  char doppFile[256];
  CString defFile;
  CString defFormat;  // the format of every data file that names none
  AObjArray<CString> files;
  AObjArray<CString> formats;
  AArray<int> fileMjd;
  AArray<double> timeOfs;
  AArray<double> timeOfs2;
  AArray<int> timeOfsPos;  // byte position of the data file's "TIMEOFS" line
  int halfRate = 0;        // half the sample rate of the format last probed
  bool hasPolyPhase = false;
  AArray<AfxConfIFItem> ifs;
  AArray<double> clkOfs;
};
