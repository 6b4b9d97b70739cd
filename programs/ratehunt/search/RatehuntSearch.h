// The delay and fringe-rate search of one baseline, interval by interval: the state the main dialog shows and
// the worker reads, the search itself, the result of one interval's matrices and the five text tables of each
// Stokes product. Nothing here draws; the dialog hands in its progress bar and the graph dialog as a hook.
#pragma once
#include <complex>
#include <functional>
#include <memory>
#include <vector>

#include <foundation/AArray.h>
#include <foundation/AFile.h>
#include <foundation/AMatrix.h>
#include <platcore/CString.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>

#include "DftPlan.h"

class CProgressCtrl;
class AUVXStokes;

// Boxes that would come once per record or cell: each kind is shown once per run, with the count of the
// further cases.
class RatehuntNotes {
public:
  enum Kind { kRowOutside = 0, kIntervalOrder = 1, kAveragedCell = 2, kKinds = 3 };
  void Note(Kind kind, const CString& text);
  int Count(Kind kind) const { return count_[kind]; }
  const CString& Text(Kind kind) const { return text_[kind]; }
  // The box of each kind met ("... (n further)"), then nothing is left to show.
  void Show();
  // Another's notes taken in after these: counts add, a text is kept where these had none.
  void Merge(const RatehuntNotes& later);
  void Clear();

private:
  int count_[kKinds] = {0, 0, 0};
  CString text_[kKinds];
};

// What one interval gives for one product.
struct RatehuntCell {
  double snr = 0;
  double amplitude = 0;
  double delay = 0;  // seconds
  double rate = 0;   // Hz
  int filled = 0;    // cells that held data (B)
};

// The result columns of one product, a line per interval.
struct RatehuntColumns {
  AArray<double> time{0, 0, 256};    // middle of the interval, s
  AArray<double> rate{0, 0, 256};    // fr.txt
  AArray<double> delay{0, 0, 256};   // dl.txt
  AArray<double> snr{0, 0, 256};     // SNR.txt
  AArray<double> ampl{0, 0, 256};    // ampl.txt
  AArray<double> length{0, 0, 256};  // ed.txt, Earth diameters
  void Clear();
  int count() const { return time.count(); }
};

// The result of one product's interval matrices (C: M x N values, K: their counts): the cells are averaged, the
// rows transformed with a positive exponent (X, length N), the columns with a negative one (Y, length M), the
// centre moved to (M/2, N/2) and the largest cell taken. df: channel width (Hz); step: interval length (s); V: the
// oversampling. 0 when no cell was filled (the interval gives no line). Cells that took more than one record are
// noted. work: a buffer the caller keeps between calls (any size).
int IntervalResult(AMatrix<std::complex<float>>& C, AMatrix<int>& K, const DftPlan& X, const DftPlan& Y, double df,
                   double step, int V, RatehuntCell& out, RatehuntNotes* notes,
                   std::vector<std::complex<float>>& work);

// The start of each product's file names: baseline + "_RR-POL_" (and the others by code, nothing for other codes)
// + "IF<index>_".
void BuildPrefixes(const ABaseLineItem& baseline, const AUVXStokes& stokes, int IF, AObjArray<CString>& prefixes);

// The five file endings of a product, in writing order.
extern const char* const kRatehuntTables[5];

// The scratch files of a run's tables, one per target, made before they are filled; what is left of them goes
// with the object.
struct RatehuntScratch {
  RatehuntScratch() = default;
  RatehuntScratch(RatehuntScratch&&) = default;
  RatehuntScratch& operator=(RatehuntScratch&&) = delete;
  ~RatehuntScratch();
  // Creates a scratch file beside each target, up to the first that cannot be made (failed: its index).
  void Prepare();
  // Closes and removes the scratch files that are left.
  void Drop();

  std::vector<CString> targets;
  std::vector<CString> paths;
  std::vector<std::unique_ptr<AFile>> files;
  int failed = -1;
};

class RatehuntSearch {
public:
  RatehuntSearch() = default;
  RatehuntSearch(const RatehuntSearch&) = delete;
  RatehuntSearch& operator=(const RatehuntSearch&) = delete;
  virtual ~RatehuntSearch() = default;

  // Opens the ZID file and reads what the dialog shows; false after "Can`t open file: " + path.
  bool ReadInput(const CString& path);
  // The same from a file already open for reading.
  bool ReadOpened();
  void BuildPrefixes();

  // The worker's body: the search, the tables, then the graph (two intervals or more) or the note that there
  // are too few points. 1 when the tables were written, 0 when the search failed or a table could not be made,
  // 2 after a break (nothing written).
  int SearchWorker();
  // The reading and the interval results: 1 done, 0 failed (its box shown), 2 broken.
  int Search();
  // The five tables of every product, each product's through scratch files that replace the old tables only when
  // all five were written; 0 at the first that could not be (after its box).
  int WriteTables();
  // The same into scratch files already made (TableScratch, then Prepare).
  int WriteTables(RatehuntScratch& scratch);
  // The targets of every product's tables.
  RatehuntScratch TableScratch() const;
  // The record time step of the header (offset 210) when it is usable, else the smallest step between the
  // distinct record times; 0 when the file has fewer than two.
  static double RecordTimeStep(AUVXFile& file, const AUVXHeader& header);
  // What a search that found no value to take says.
  CString NoDataMessage() const;

  // ---- the dialog's state
  CString inputPath;
  CString outputFolder;
  AUVXFile file;
  AUVXHeader header;
  AUVXSources sources;
  ABaseLine baselines{0, 64};
  AUVXFqTbl freqs;
  ABaseLineItem baseline;
  int sourceId = 0;
  int fqId = 1;
  int IF = 0;
  int V = 2;
  double step = 60;
  double start = 0;
  double stop = 0;
  double dt = 0;  // record time step, s; 0 when it could not be found
  AObjArray<CString> prefixes{0, 0, 8};
  std::vector<RatehuntColumns> columns;  // one per product
  int intervals = 0;                     // intervals finished in the last search
  CProgressCtrl* progress = nullptr;
  volatile char running = 0;
  volatile char breakFlag = 0;
  RatehuntNotes notes;

  // ---- hooks
  // Runs the graph dialog over the prefixes and the output folder (none: no graph).
  std::function<void()> showGraph;
  // Called before each record the index gives, with the count of records so far (tests stop a run with it).
  std::function<void(int)> onRecord;
};
