// One entromap run: dirty map and beam of the ZID file with both grids kept, a CLEAN of the dirty map,
// then the maximum-entropy iteration started from the CLEAN components. Every map is written into the
// map folder.
#pragma once
#include <atomic>
#include <functional>

#include <platcore/CString.h>

#include "EntromapSettings.h"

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
  // Called when the map making has written its maps, before they are read back (tests remove one there).
  std::function<void()> mapsMade;
  // Shows a message (a message box unless replaced).
  std::function<void(const CString&)> message;
  // 1 while the CLEAN runs, when given (the dialog must not wait for the worker then: the CLEAN's window
  // runs on the dialog's thread).
  std::atomic<int>* cleaning = nullptr;

  // 1 when the iteration was reached; 0 when the run ended before it (file not opened, map making failed
  // or stopped, a map not read back, the CLEAN stopped). The settings' parameters are set up on the file.
  int Run(EntromapSettings& s, CWnd* status, CProgressCtrl* progress, int* stop);
};
