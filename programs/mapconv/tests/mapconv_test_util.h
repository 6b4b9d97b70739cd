// Helpers of mapconv's tests: a report that records what the conversions show, and the converter test helpers.
#pragma once
#include <string>
#include <vector>

#include "../../../convkit/tests/conv_test_util.h"
#include "MapconvConvert.h"

namespace mapconvtest {

using namespace convtest;

// Stands in for the dialog as a conversion's report. A test sets cancel to make the conversion see
// a cancel request and reads the other fields afterwards.
struct Recorder : MapconvReport {
  std::vector<std::string> shown;
  // Holds what was appended since the last ClearLog, whereas shown keeps each message of the run.
  std::string log;
  // Stays -1 until a conversion reports progress, which tells "not reported" from 0.
  int progress = -1;
  bool cancel = false;
  void ShowMessage(const std::string& t) override { shown.push_back(t); }
  void AppendLog(const std::string& t) override { log += t; }
  void ClearLog() override { log.clear(); }
  void SetProgress(int p) override { progress = p; }
  bool Cancelled() override { return cancel; }
};

// What check_aips.py reads of an output beside its input.
struct AipsCheck {
  bool ok = false;
  std::map<std::string, std::string> primary;
  std::vector<std::string> ptypes;
  std::vector<std::string> exts;
  std::map<std::string, double> refFreq;                   // extname -> REF_FREQ
  std::map<std::string, std::vector<double>> cols;         // "extname/col" -> row 1
  // The -1 here and in the numbers below means that the script printed no such line.
  long groups = -1;
  double dataDiff = -1, parDiff = -1;
  int zeros = -1, zeroWeights = -1;
};

// Runs the script on both files and sorts its tab-separated output lines into the result by their
// first field. Lines with another tag are ignored, and lines printed before a failure are still
// parsed, so callers should look at ok first.
inline AipsCheck checkAips(const std::string& in, const std::string& out) {
  AipsCheck a;
  int rc = -1;
  std::string text = run("/usr/bin/python3 " + quoted(std::string(SUITE_SOURCE_DIR) + "/programs/mapconv/tests/check_aips.py") +
                             " " + quoted(in) + " " + quoted(out) + " 2>" + quoted(out + ".err"),
                         &rc);
  a.ok = rc == 0;
  // The error text sits in a file beside the output and has to be read before the next line
  // removes it.
  if (!a.ok) std::fprintf(stderr, "check_aips.py: %s\n", readAll(out + ".err").c_str());
  std::remove((out + ".err").c_str());
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    auto f = splitTabs(line);
    if (f[0] == "P" && f.size() == 3) a.primary[f[1]] = f[2];
    if (f[0] == "PTYPE" && f.size() >= 3) a.ptypes.push_back(f[2]);
    if (f[0] == "NGROUP") a.groups = std::stol(f[1]);
    if (f[0] == "DATADIFF") a.dataDiff = std::strtod(f[1].c_str(), nullptr);
    if (f[0] == "PARDIFF") a.parDiff = std::strtod(f[1].c_str(), nullptr);
    if (f[0] == "ZEROW") a.zeros = std::stoi(f[1]), a.zeroWeights = std::stoi(f[2]);
    if (f[0] == "EXT" && f.size() >= 3) a.exts.push_back(f[2]);
    // The third field is not used, and a later line for the same extension replaces the earlier
    // value.
    if (f[0] == "KEY" && f.size() == 4) a.refFreq[f[1]] = std::strtod(f[3].c_str(), nullptr);
    // The cells are separated by bars: the fields COL, AIPS FQ, X and 1|2.5 store {1, 2.5} under
    // "AIPS FQ/X". A cell that is no number becomes 0, as strtod gives.
    if (f[0] == "COL" && f.size() == 4) {
      std::vector<double> v;
      std::istringstream cells(f[3]);
      std::string c;
      while (std::getline(cells, c, '|')) v.push_back(std::strtod(c.c_str(), nullptr));
      a.cols[f[1] + "/" + f[2]] = v;
    }
  }
  return a;
}

}  // namespace mapconvtest
