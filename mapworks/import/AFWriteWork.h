// The conversion of a UV-FITS file's random groups and tables into one ZID file, or one per source.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <platcore/CString.h>
#include <platcore/wintypes.h>

#include "fits/AFITSRead.h"
#include "foundation/AArray.h"
#include "foundation/AFile.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXPosition.h"

class AFITS;
class AFSrcSelect;
class AFTBLArray;
class AUVXTable;
class AUVXVisibility;
class CProgressCtrl;

// How a worker reports: progress bar, text line, stop flag and questions (all may be absent; a
// question without a handler goes to the message box, which the GUI thread shows).
struct AFWorkLink {
  CProgressCtrl* progress = nullptr;
  std::function<void(const CString&)> text;
  int32_t* stop = nullptr;
  std::function<int(const CString&, UINT)> ask;

  void Text(const CString& s) const;
  int Ask(const CString& s, UINT type) const;
  int Stopped() const;
};

// The sheet's settings and what the conversion hands back.
struct AFConvertSettings {
  CString outPath;
  AFITS* fits = nullptr;
  AFSrcSelect* sources = nullptr;
  AUVXPosition* scanIndex = nullptr;  // not owned
  int weightMode = 0;                 // 0 "Sigma", 1 "1/Sigma", 2 "Skip"
  int uvwMode = 0;                    // 0 as is, 1 when zero, 2 always
  int skipFlagged = 0;
  int averaging = 0;
  int chPerGroup = 1;
  AFTBLArray* timeTable = nullptr;    // may be null or empty
  int timeLeveling = 0;
  int split = 0;
  std::vector<int> convertMarks;      // per extension, 0-based; missing ones are converted

  // Results.
  int timeNotOrdered = 0;
  double sheetTimeStep = 0;           // half the integration time when the file gives one
  std::vector<CString> written;       // the files written, the first one first
  int uvwKept = 0;                    // records whose (u, v, w) could not be calculated
  int noSource = 0;                   // records dropped: their source is not in the source list
};

// One output file: the scratch file it is written to, its header, baselines, index and count.
struct AFSplitItem {
  CString path;
  CString scratch;
  AFile* file = nullptr;              // owned by out
  AUVXFile out;
  AUVXHeader header;
  AUVXBaseLines baselines{0, 128};
  AUVXPosition index;
  int32_t source = -1;                // -1: every source
  int32_t records = 0;
  int tables = 0;

  ~AFSplitItem();
  // Creates the scratch file beside path.
  int Create();
  // Removes the scratch file (stop or failure).
  void Discard();
};

// Channel groups of n input channels averaged into out (shaped IFs x ceil(channels / n) x Stokes):
// the mean of the values with positive weight, else a copy of the group's first channel.
void AFAverageChannels(const AUVXVisibility& in, AUVXVisibility& out, int n);
// The frequency table after averaging n channels into m: CH WIDTH x n, TOTAL BANDWIDTH = m x the new
// width, IF FREQ up by the old width x (n - 1) / 2; ifs values a row (1 without an IF axis).
void AFScaleFQ(AUVXTable& fq, int n, int m, int ifs);
// A source name as a file name: separators, ".." and control characters as "_"; an empty name as "_".
CString AFSafeFileName(const CString& name);

class AFWriteWork {
public:
  AFWriteWork(AFConvertSettings& settings, const AFWorkLink& link);
  ~AFWriteWork();

  // The split variant with more than one selected source and "Split sources", else the one file.
  int Run();
  int Working();
  int WorkingSplit();

private:
  struct Prep;         // a record's own part of the conversion
  struct PrepSlot;     // what it keeps of a block
  struct Walk;         // the part kept in file order
  int Begin(int split);
  int ConvertRecords(std::vector<std::unique_ptr<AFSplitItem>>& outputs, int split);
  // The records of a block prepared (by the reader's threads) in file order; reader (may be null) gets
  // the progress.
  int TakeRecords(Walk& w, const AFITSRead::Block& block, const PrepSlot& slot, AFITSRead* reader);
  int Justify(AFSplitItem& o, double step);
  int WriteTables(AFSplitItem& o);
  int Finish(std::vector<std::unique_ptr<AFSplitItem>>& outputs);
  void Fail(std::vector<std::unique_ptr<AFSplitItem>>& outputs);
  // The one message on the records dropped for a source missing from the list, when there were any.
  void TellNoSource();
  int AddTable(AFSplitItem& o, AUVXTable* table);

  AFConvertSettings& s_;
  const AFWorkLink& link_;
  double jd0_ = 0;
  double intTime_ = -1;
  double uvScale_ = 1;
  int arrayFlag_ = 0;
  int outChannels_ = 0;
  int emptyAnswer_ = 0;   // 0 not asked, IDYES or IDNO
  double smallestStep_ = 1e38;
  std::unique_ptr<class AFTimeBaseline> times_;
};
