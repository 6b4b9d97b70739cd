// The run driver: the stage of a mode, the iteration loop with its counter and parameter-file backups, the
// walks over the work items, and the way back to the beginning. It runs on the worker thread; what it shows
// and the stages of other steps go through virtual operations, which the main dialog gives.
#pragma once
#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "project/ZorFFIterCounter.h"
#include "project/ZorFFMapNameItem.h"
#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"

struct ACleanTransferRec;
class ABaseLine;
class AStreamFile;
class AUVXFile;
class AUVXFqTbl;
class AUVXTIntervalPM;
class CProgressCtrl;
class CWnd;
class ZorFFCleanPar;
class ZorFFMakeParameters;
class ZorFFParFile;
class ZorFFSelfCalPar;
class ZorFFUVXTimes;
class ZorFFYTNFile;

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

  // The gain step: every work item that takes part solved interval by interval against the model file, the
  // solutions gathered into "_gain.gnd" and applied to "_C.zid" through a scratch copy that replaces it only
  // when every record was written. 1 also when no calibration is chosen; 0 on failure or stop, "_C.zid" then as
  // it was.
  virtual int FullSelfCalibrate();
  // The gain search of work item a over its intervals: the sub-gain file, the item's block of the gain start
  // file (good solutions only), the gain table and the run log's result. 0 when stopped.
  int SearchGains(ZorFFProject& project, int a, AUVXFile* observed, AUVXFile* model, AUVXFqTbl* fq,
                  ZorFFUVXTimes* times, const AUVXTIntervalPM* intervals, const ZorFFSelfCalPar& sc, int source,
                  int G, int firstChannel, int lastChannel, int fqSel, AStreamFile* log, ZorFFYTNFile* table,
                  int* good, const ABaseLine* baselines);

  // Mode 0: the work files deleted, the initial work file, the times list and a new gain start file.
  virtual int CreateInitialFiles();
  // Mode 1: the initial model, the first gain step and the first dirty maps; the counter goes one up. A failure
  // takes the project back to its beginning.
  virtual int Initialize();
  int InitStep(ZorFFParFile& file);
  int InitWithModel(ZorFFParFile& file);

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
  virtual void ClearAllMarks() {}
  // The map files of the project, held around every map-file access of a step; 0 when they stay busy (the
  // wait is bounded). Every successful LockMaps is matched by one UnlockMaps on the same thread.
  virtual int LockMaps() { return 1; }
  virtual void UnlockMaps() {}
  // The convergence list: one more line (shown as the current one), or emptied.
  virtual void AddConvergence(const CString& /*line*/) {}
  virtual void ClearConvergence() {}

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

  // 0: every gain step starts again from a copy of the initial work file.
  virtual int CompareFlag() { return 1; }
  // Waits (the skip notes show for half a second in the dialog).
  virtual void Pause(int ms);
  // The solver's text field (the stage line) flashes " ERROR " for a failed interval.
  virtual void FlashError();

  // The CLEAN step of a work item: its dirty map CLEANed with its beam, and its component, residual, model and
  // result maps with their running totals written, all or none. 0 when a map cannot be read or written or on a
  // stop (then no map is written).
  virtual int CleanItem(const ZorFFWorkItem& w, ZorFFCleanPar& par, const ZorFFSelfCalPar& sc, int n, int classic);
  // CLEANs the record's maps in the engine's modeless window on the user-interface thread, this thread pumping
  // its own messages meanwhile; "Break" ends it early. 0 when stopped, when the window cannot be made or when it
  // went without ending the run.
  virtual int RunCleanWindow(ACleanTransferRec& rec);
  // Runs fn on the user-interface thread and waits for it.
  virtual void OnGui(const std::function<void()>& fn) { fn(); }
  // The model visibilities of the maps of one FQ ID added to the model file.
  virtual int AddMapToZID(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps, int zeroFirst, int add);
  // The initial models of one FQ ID: a map's components, or a point of 1.0 at the centre for an item without map.
  virtual int AddInitialModel(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps);
  int ModelFill(const ZorFFWorkItem& w, const AObjArray<ZorFFMapNameItem>& maps, double constant, int zeroFirst,
                int add);
  virtual int CopyCorrectedToResidual();
  virtual int SubtractModel();
  // The dirty map and beam of one work item with its source's make parameters; 0 also when the file does not
  // open.
  virtual int Make(const CString& zid, const ZorFFWorkItem& w, ZorFFMakeParameters& params, int runStokes);
  // Deletes the work files but the initial one and the backups, makes a new gain start file, clears the CLEAN
  // boxes of every work item, the lines, bars and marks, and sets the counter to 0.
  virtual int BackToBegin(ZorFFParFile& file);

  // The information lines of a work item.
  void ShowItem(const ZorFFWorkItem& w);
  void ClearItemLines();

  // Work items whose sub-gain file the running gain step wrote.
  std::vector<int> subGains_;

  // What the last CLEAN window reached ("CLEAN: 120 iterations, ..."), for the status line after its maps.
  CString cleanSummary_;

private:
  int mode_ = -1;
};

// The map files of a run locked for a scope (no run: nothing to lock). Locked() is 0 when the wait ran out,
// and nothing is unlocked then.
class ZorFFMapsLock {
public:
  explicit ZorFFMapsLock(ZorFFRun* run) : run_(run), locked_(run ? run->LockMaps() : 1) {}
  ~ZorFFMapsLock() {
    if (run_ && locked_) run_->UnlockMaps();
  }
  ZorFFMapsLock(const ZorFFMapsLock&) = delete;
  ZorFFMapsLock& operator=(const ZorFFMapsLock&) = delete;
  int Locked() const { return locked_; }

private:
  ZorFFRun* run_;
  int locked_;
};
