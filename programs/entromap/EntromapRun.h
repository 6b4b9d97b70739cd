// One entromap run: dirty map and beam of the ZID file over twice the map's field (both grids kept), a CLEAN of
// the map's field with that beam, then the maximum-entropy iteration held to the CLEAN's flux (or the typed
// one) and to a misfit at the data's noise. Every map of the run goes into the map folder as one set: the new
// maps replace the old ones only when all of them are written, so a stop or a failed write leaves the old set.
#pragma once
#include <atomic>
#include <functional>

#include <platcore/CString.h>

#include "EntromapSettings.h"
#include "mem/EntromapMem.h"
#include "mem/EntromapNoise.h"

class AMapSet;
class CProgressCtrl;
class CWnd;
struct ACleanTransferRec;

struct EntromapRun {
  // The map files of the map making ("MME^gridM.exm" takes the gridded beam, "MME^gridB.exm" the gridded map).
  static constexpr const char* kGridBeam = "MME^gridM.exm";
  static constexpr const char* kGridMap = "MME^gridB.exm";
  static constexpr const char* kBeamMap = "MME^beam.exm";
  static constexpr const char* kDirtyMap = "MME^dirty.exm";

  // Runs the CLEAN on the record (the imaging engine's CLEAN dialog unless replaced).
  std::function<void(ACleanTransferRec&)> clean;
  // Called when the map making has written its maps into the run's set, before they are read back (tests
  // remove one there).
  std::function<void(AMapSet&)> mapsMade;
  // Shows a message (a message box unless replaced).
  std::function<void(const CString&)> message;
  // 1 while the CLEAN runs, when given (the dialog must not wait for the worker then: the CLEAN's window
  // runs on the dialog's thread).
  std::atomic<int>* cleaning = nullptr;

  // What the last run found: the data's noise, the CLEAN's flux and the iteration's outcome.
  EntromapNoise noise;
  double cleanFlux = 0;
  EntromapMemOutcome outcome;

  // 1 when the maps were made and moved in; 0 when the run ended before (file not opened, map making failed or
  // stopped, a map not read back, the CLEAN or the iteration stopped, a map not written: then no map of the
  // set is changed). The settings' parameters are set up on the file.
  int Run(EntromapSettings& s, CWnd* status, CProgressCtrl* progress, int* stop);
};
