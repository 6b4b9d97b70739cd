// The run of gapfill: the series of the first source in frequency setup 1, read in one pass and kept per
// baseline, each filled on the dt grid by the engine, and the new file of records on that grid with its
// tables, written to a scratch file, sorted into a second one and moved over the output at the end.
#pragma once
#include <functional>

#include <platcore/CString.h>

class AIDRN;
class AUVXFile;
class CProgressCtrl;
class CWnd;

struct GapfillParams {
  int Q = 1;
  double Amin = 2.0;
  int Iters = 100;
  int Extra = 0;
  int Graph = 0;
  int L0 = 2;
  double dt = 4.0;
  int ampPhase = 0;
};

// What the run shows; any member may be empty.
struct GapfillHooks {
  std::function<void(const CString& text)> status;
  std::function<void(const CString& text)> message;
  // The graph of a filled series; 0 switches the graphs off for the rest of the run.
  std::function<int(AIDRN& series, const CString& title, const GapfillParams& params)> graph;
  CProgressCtrl* baselines = nullptr;
  CProgressCtrl* resort = nullptr;
  CWnd* statusWindow = nullptr;  // for the resort's stage texts
  double* engineSeconds = nullptr;  // when given, the time spent in the engine is added to it
};

// The default time step of a file: the header's step at 246 when positive, else the smallest step at 210,
// else the smallest positive step between the records' times; 0 when none is found.
double GapfillDefaultStep(AUVXFile& file);
double GapfillDefaultStep(const CString& path);

// The same file (by name or by identity).
bool GapfillSameFile(const CString& a, const CString& b);

// The log beside the output.
CString GapfillLogPath(const CString& output);

// The whole run. 1 when the output is complete; 0 on a refusal, failure or stop, with the output as it was
// and no scratch file left.
int RunGapfill(const CString& input, const CString& output, GapfillParams& params, int* stop,
               const GapfillHooks& hooks);
