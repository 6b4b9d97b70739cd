// The parameters of a delayfit run, filled by the main dialog and read by the worker.
#pragma once
#include <platcore/CString.h>

struct DelayfitParams {
  CString input;
  CString output;           // the corrected ZID file
  int useModel = 0;
  CString model;            // the model ZID file
  int saveModel = 0;
  CString gain;
  int writeGain = 1;
  int maxClosings = 3;
  int timeSize = 128;
  int freqSize = 0;
  int timeOversampling = 4;
  int freqOversampling = 4;
  int global = 1;
  int applyPhase = 0;
  int applyRate = 0;
  int applyDelay = 1;
  int fringeAcc = 0;
  int mixedDrv = 0;
  int delayAcc = 0;
  int stages = 1;
  int writeOutput = 0;
};
