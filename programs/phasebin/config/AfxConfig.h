// A correlator configuration read from a ".zfx" text file: output parameters, stations, sources,
// scans, pulsar binning and clock polynomials. Problems are written to the standard streams;
// the caller learns of none.
#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "config/AfxClockPolyArray.h"
#include "config/AfxConfSourceItem.h"
#include "config/AfxConfTlscItem.h"
#include "config/AfxConfigPulsarItem.h"
#include "config/AfxLineSplitter.h"
#include "config/AfxSkanItem.h"

// Room of the line buffer, terminator included; longer lines are cut and their rest skipped.
constexpr int kAfxLineSize = 1024;
// Largest count a "DATA_FILES", "NUM POLY FILES" or "NUM PULSAR BINS" line may set, and the most
// entries such lines may set in one read together.
constexpr int kAfxMaxListCount = 16384;
constexpr int64_t kAfxListBudget = 1 << 17;

class AfxConfig {
public:
  AfxConfig();
  ~AfxConfig() = default;
  AfxConfig(const AfxConfig&) = delete;
  AfxConfig& operator=(const AfxConfig&) = delete;

  // Reads the whole stream; always 0.
  int Read(std::istream& in);

  int ReadOutPar(std::istream& in, char* line);
  int ReadTlsc(std::istream& in, char* line);
  int ReadSource(std::istream& in, char* line);
  int ReadSkan(std::istream& in, char* line);
  int ReadPulsarBin(std::istream& in, char* line);
  int ReadClock(std::istream& in, char* line);
  // The steps after the last line: work folder, clock times, cross spectra.
  void Finish();

  APtrArray<AfxConfTlscItem*> tlscs;
  APtrArray<AfxConfSourceItem*> sources;
  APtrArray<AfxSkanItem*> skans;
  APtrArray<AfxConfigPulsarItem*> pulsars;
  AfxClockPolyArray clocks;
  CString kalvoPath;
  CString outFile;
  CString workDir;
  CString observer;
  AArray<double> ifFreqs;
  int32_t mode = 0;
  int32_t fftSize = 256;
  int32_t channels = 128;
  int32_t overSampl = 1;
  bool autoSq = false;
  double solInt = 0.0;
  double maxWTime = 1.0;
  double fqLow = 0.0;
  double fqHigh = -1.0;
  bool pulsarBinning = false;
  bool useHamming = false;
  bool fqRangeSet = false;
  bool hasK5 = false;
  bool oneLink = false;
  bool doCrossPol = true;
  bool doCrossSpec = true;
  int32_t testMode = 0;
  int32_t useSkan = -1;
  int32_t outBuff = 0;
  AArray<int> dropTlsc;
  AArray<int> stokes;
  bool stokesSet = false;

private:
  // Reads the next line into the buffer, cut to kAfxLineSize - 1 characters; false at the end.
  bool NextLine(std::istream& in, char* line);
  // Takes n entries from the read's budget of list entries; false when they are not left.
  bool TakeListEntries(int n);
  // Index of the first station whose code equals the text, or -1.
  int FindTlsc(const AfxToken& code, bool upperCodes) const;
  // Index of the first source of the name, or -1.
  int FindSource(const AfxToken& name) const;

  int64_t streamBase_ = -1;  // stream position where reading began, -1 when unknown
  int64_t consumed_ = 0;     // bytes taken from the stream since then
  int64_t lineStart_ = -1;   // position of the current line, -1 when unknown
  int64_t listEntries_ = 0;  // entries set by count lines in this read
  // The first station of each code, for the stations read so far.
  // First station of each code by the code's bytes: open addressing over a power of two.
  struct CodeSlot {
    uint64_t key;
    int index;  // -1 for an empty slot
  };
  mutable std::vector<CodeSlot> tlscIndex_;
  mutable int indexed_ = -1;  // stations in the index, -1 before it is built
  AArray<int> found_;  // stations of a scan line being read
  mutable std::unordered_map<std::string, int> sourceIndex_;
  mutable int sourcesIndexed_ = 0;
};

// Replaces "%w:" (or, when there is none, "%W:") in the path field by the value, cut to the field;
// whether anything was replaced.
bool ReplaceWorkDir(char* field, int fieldSize, const CString& value);
