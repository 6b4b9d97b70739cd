// The engine under the ZID-to-ZID transforms and whole-file rewrites: record loop, buffered
// record output, value ranges, rebuilt tables and the scratch-file rewrite.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <platcore/CString.h>

#include "foundation/ABlockBuffer.h"
#include "numerics/APhJustify.h"

class ABackgroundJob;
class AUVXBaseLines;
class AUVXFile;
class AUVXHeader;
class AUVXGroup;
class AUVXMinMax;
class AUVXPosition;
class AUVXTable;
class AUVXVisibility;
class CProgressCtrl;
struct AUVXComplex;
struct TMnMx;

namespace zid {

// Non-zero when the flag is given and set; read as the UI thread writes it.
int FlagSet(int* flag);

// Appends records at the file's position through one large buffer. In the background form a full
// buffer is written by a thread of the writer while the next one fills: the caller must leave the
// file alone until Flush returns.
class RecordWriter {
public:
  explicit RecordWriter(AUVXFile& out, int bytes = 4 * 1024 * 1024, bool background = false);
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  int Append(const AUVXGroup& group, const AUVXVisibility& vis);
  // The same for count values.
  int Append(const AUVXGroup& group, const AUVXComplex* values, int count);
  // Writes what is buffered and waits for it; 0 when a write failed.
  int Flush();

private:
  // Writes the buffer (or hands it to the thread); 0 when a write failed.
  int Spill();

  AUVXFile& out_;
  ABlockBuffer buf_;
  size_t size_;
  size_t used_ = 0;
  // The background form: the buffer being written and the thread writing it.
  ABlockBuffer spare_;
  int spareFailed_ = 0;
  std::unique_ptr<ABackgroundJob> job_;
};

// Widens the real, imaginary and weight ranges with every value, as AUVXVisibility::check
// does, in one pass without branches.
void CheckValues(const AUVXVisibility& vis, AUVXMinMax& ranges);

// The bounds of one record's values as the pass of CheckValues takes them: the lowest and highest real,
// imaginary and weight parts. nan: a NaN was met, and the ranges take the values one by one; any: 0
// for a record without values.
struct ValueBounds {
  float lo[3], hi[3];
  int nan = 0;
  int any = 0;
};
// One pass over n values: with flag, 0 + 0i with a positive weight gets the weight negative (then 1 is
// returned when a weight is positive afterwards); with bounds, the bounds of the values as they end.
int ScanValues(AUVXComplex* values, int n, bool flag, ValueBounds* bounds);
// The real, imaginary and weight ranges (three in a row, as in AUVXMinMax) widened with the n values
// whose bounds were taken, as CheckValues does.
void WidenRanges(TMnMx* ranges, const ValueBounds& bounds, const AUVXComplex* values, int n);
// Values of 0 + 0i with a positive weight get the weight negative (flagged); then, when ranges is
// given, the ranges are widened as CheckValues does, in the same pass. 1 when a weight is positive
// afterwards.
int FlagZeroValues(AUVXVisibility& vis, AUVXMinMax* ranges = nullptr);

// What a transform does to the header, each record and the tables.
class TransformHooks {
public:
  virtual ~TransformHooks() = default;
  virtual void ChangeHeader(AUVXHeader&, AUVXFile&) {}
  virtual int Init() { return 1; }
  virtual int IsCancel() { return 0; }
  // Fills or changes the record; out is vis itself unless separateOutput. 0 drops the record.
  virtual int Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int record) = 0;
  // A replacement for a table of another code than "NX", "BL" and "AN" (null: trimmed to the
  // kept sources and copied); 0 fails the run.
  virtual int ReplaceTable(AUVXTable& table, std::unique_ptr<AUVXTable>& replacement);

  bool separateOutput = false;  // the output values are a second object shaped by the output
  bool trackTimeStep = false;   // the header gets the smallest step between written records
};

// Hooks of the whole-file rewrites: flagged records are dropped, the values of the others are
// built into the output's shape, and "FQ" is replaced by the rewrite's own table.
class RewriteHooks : public TransformHooks {
public:
  explicit RewriteHooks(int* cancel) : cancel_(cancel) { separateOutput = true; }
  int IsCancel() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, AUVXVisibility& out, int record) override;
  int ReplaceTable(AUVXTable& table, std::unique_ptr<AUVXTable>& replacement) override;

protected:
  virtual void Build(const AUVXVisibility& in, AUVXVisibility& out) = 0;
  // The new "FQ" table, null when it cannot be made.
  virtual AUVXTable* NewFQ(const AUVXTable& fq) = 0;

  int* cancel_;
};

// Clears a given cancel flag.
void ClearFlag(int* flag);

// Records a transform takes in place of reading the input itself.
class RecordSource {
public:
  virtual ~RecordSource() = default;
  // The next record: header, values (an object shaped by the input) and its number in the input
  // from 0; 1, or 0 when none is left or the records cannot be had (see Failed).
  virtual int Next(AUVXGroup& group, AUVXVisibility& vis, int& record) = 0;
  virtual int Failed() const = 0;
};

// Copies in to out through the hooks, the records from source when one is given (progress is
// then the source's). On failure the output is marked failed (it will not be marked complete)
// and 0 is returned.
int RunTransform(AUVXFile& in, AUVXFile& out, CProgressCtrl* progress, TransformHooks& hooks,
                 RecordSource* source = nullptr);

// The input's tables in directory order onto the output: "NX" from index (times shifted once by
// the time of day of the observation date); with baselines, "BL" from them, "AN" without the
// antennas they do not use and the tables with a source column without the other sources.
int CopyTables(AUVXFile& in, AUVXFile& out, const AUVXHeader& header, AUVXPosition& index,
               const AUVXBaseLines* baselines, TransformHooks* hooks);

// Adds the table and checks that it arrived in the directory.
int AddTableChecked(AUVXFile& out, AUVXTable& table);

// A table like src whose columns get the repeat counts given; a column whose count changes takes
// the source elements listed in pick. cell(row, column, element, value) may set a number in
// place of the copy; key(name, value) may change a keyword's value. Null when src's columns do
// not fit its rows.
using CellRule = std::function<int(int row, int column, int element, double& value)>;
using KeyRule = std::function<void(const CString& name, CString& value)>;
AUVXTable* ReshapeTable(const AUVXTable& src, const std::vector<int>& repeat, const std::vector<int>& pick,
                        const CellRule& cell, const KeyRule& key);
// Repeat counts of src with every per-IF column (numeric or logical, repeat = ifs) set to n.
std::vector<int> PerIFRepeats(const AUVXTable& src, int ifs, int n);
int IsFreqOffsetColumn(const CString& name);
int IsChanWidthColumn(const CString& name);
int IsBandwidthColumn(const CString& name);

// Opens an existing, complete file for reading alone (a file the user may not write still opens), through a
// stream buffer of bufferSize bytes or a descriptor for 0. 1 ok, 0 failed.
int OpenForReading(AUVXFile& file, const CString& path, int bufferSize = 0);

// A rewrite of a whole file: opens the input for reading (through a stream buffer of bufferSize bytes, or a
// descriptor for 0), lets check refuse it, creates a scratch file exclusively in the output's
// folder (named by GetTempFileNameA, or with dated by GetNameAsDT and ".zid"), runs body, and
// moves the scratch file over the output only when everything succeeded. On failure or cancel
// the scratch file is removed and the output stays as it was. The output may be the input.
int RewriteThrough(const CString& inPath, const CString& outPath, int bufferSize, int dated,
                   const std::function<int(AUVXFile&)>& check,
                   const std::function<int(AUVXFile& in, AUVXFile& out)>& body);

// Averages groups of channels and of IFs of a record: the mean of the values with weight above 0
// of every group, as vectors or as amplitude and (unwrapped) phase; groups without such a value
// give (0, 0, weight 0). Group sizes below 1 mean no grouping.
class ValueAverager {
public:
  ValueAverager(int chGroup, int ifGroup, int vector);
  // out is shaped (IFs, channels) by the groups of in's shape.
  void Average(const AUVXVisibility& in, AUVXVisibility& out);

private:
  int chGroup_, ifGroup_, vector_;
  std::vector<double> re_, im_, w_;
  std::vector<int> n_;
  std::vector<APhJustify> unwrap_;
};

// Creates a new, empty scratch file beside outPath; 1 with its path, 0 with errno the system's reason. The scratch
// files that killed runs left there are removed first.
int CreateScratch(const CString& outPath, int dated, CString& path);

}  // namespace zid
