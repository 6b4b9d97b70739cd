// The run driver: the stage of a mode, the iteration loop with its counter and parameter-file backups, the
// walks over the work items, and the way back to the beginning. It runs on the worker thread; what it shows
// and the stages of other steps go through virtual operations, which the main dialog gives.
#pragma once
#include <atomic>
#include <initializer_list>
#include <utility>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "project/ZorFFIterCounter.h"
#include "project/ZorFFMapNameItem.h"
#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"

class CProgressCtrl;
class CWnd;
class ZorFFCleanPar;
class ZorFFMakeParameters;
class ZorFFParFile;
class ZorFFSelfCalPar;

class ZorFFRun {
public:
  // Blocks of the block picture that the driver and its steps light.
  enum Block { kInitModel = 0, kInitFile = 1, kClean = 2, kModel = 3, kGain = 5, kInvert = 12, kDirty = 13, kBeam = 14 };
  // Lines of the main dialog.
  enum Line { kSource = 0, kStokes = 1, kFqId = 2, kGroup = 3, kStatus = 4, kStage = 5, kThread = 6 };

  virtual ~ZorFFRun() = default;

  // The name of backup k of a parameter file: its folder and name, "_" and k, and its extension.
  static CString BackupName(const CString& parPath, int k);

  // The mode's stage (0 to 4); 1 at once for any other mode. Messages raised more than once per run are
  // shown once, the further ones counted into the status line at the end.
  int RunProcess(int mode);
  int RunIterations();
  int Iteration(ZorFFParFile& file, int n, int classic, int withClean);
  int CleanAll(int n, int classic);
  int BackOneIteration();
  // The model visibilities of an iteration: per marked FQ ID the CLEAN component maps of the items that take
  // part, handed to AddMapToZID.
  int ModelStage(ZorFFParFile& file, int classic, int withClean);
  // The invert of every work item that takes part, from the ZID file.
  virtual int MakeAll(const CString& zid, int runStokes);

  // The parameter file and the project of the run (the worker keeps its own copies).
  CString parPath;
  ZorFFProject project;
  // Raised by "Break"; every walk tests it before each work item.
  std::atomic<int> stop{0};

protected:
  // The values of the dialog: run-up-to and the classic flag; 0 when the dialog refuses them.
  virtual int TakeValues(int& runUpTo, int& classic) = 0;
  virtual int PostponedStop() { return 0; }
  virtual void ShowCounter(const ZorFFIterCounter&) {}
  virtual void SetLine(int /*line*/, const CString& /*text*/) {}
public:
  // Sets the marks of blocks (block, value) and repaints the picture once.
  virtual void MarkBlocks(std::initializer_list<std::pair<int, int>> /*marks*/) {}

protected:
  // The engine's text window and the pass bar; none by default.
  virtual CWnd* StatusWindow() { return nullptr; }
  virtual CProgressCtrl* PassBar() { return nullptr; }
  virtual void StageRange(int /*items*/) {}
  virtual void StagePos(int /*visited*/) {}
  virtual void RefreshSelection() {}
  // A Yes/No question asked on the user-interface thread; IDYES or IDNO.
  virtual int AskYesNo(const CString& text);
  // The parameter file and project reloaded from a restored backup.
  virtual void ProjectReloaded() {}

  // The stages of other steps. A stage this build lacks fails through Unavailable: such a failure is no
  // fault of the project, so the run leaves its files as they are instead of going back to the beginning.
  virtual int CreateInitialFiles() { return Unavailable("The initial files step is not available"); }
  virtual int Initialize() { return Unavailable("The initialisation step is not available"); }
  virtual int FullSelfCalibrate() { return Unavailable("The self-calibration step is not available"); }
  virtual int CleanItem(const ZorFFWorkItem& w, ZorFFCleanPar& par, const ZorFFSelfCalPar& sc, int n, int classic);
  virtual int AddMapToZID(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps, int zeroFirst, int add);
  virtual int CopyCorrectedToResidual();
  virtual int SubtractModel();
  // The dirty map and beam of one work item with its source's make parameters; 0 also when the file does not
  // open.
  virtual int Make(const CString& zid, const ZorFFWorkItem& w, ZorFFMakeParameters& params, int runStokes);
  // Deletes the work files but the initial one and the backups, clears the CLEAN boxes of every work item
  // and sets the counter to 0.
  virtual int BackToBegin(ZorFFParFile& file);

  int Unavailable(const char* text);

  // The information lines of a work item.
  void ShowItem(const ZorFFWorkItem& w);
  void ClearItemLines();

private:
  int mode_ = -1;
  int unavailable_ = 0;  // a stage of this run was not available
};
