// Runs print jobs: the print dialog, the print-to-file prompt, then the pages printed on a worker thread behind
// the printing dialog, whose Cancel raises the abort flag that page code may poll.
#pragma once
#include <platcore/handles.h>

class APrintOut;
class CPrintInfo;
class CWinApp;

class APrinter {
public:
  explicit APrinter(CWinApp* app);  // the application is not kept
  virtual ~APrinter();

  // Sets up info for the job (page count, the print dialog); 0 when the job is not to run.
  virtual int DoPreparePrinting(APrintOut* out, CPrintInfo* info);

  void Printing(APrintOut* out);
  int OnPreparePrinting(APrintOut* out, CPrintInfo* info) { return DoPreparePrinting(out, info); }
};

// The module of the print dialog's template (null: plotkit's own).
void SetPrinterResource(HINSTANCE module);
HINSTANCE GetPrinterResource();
// The abort procedure of printer contexts: serves the calling thread's waiting messages; FALSE once the abort flag
// is raised.
BOOL APrinterAbortProc(HDC dc, int code);
// The abort flag of the running job (1 after Cancel); code that draws long pages polls it and stops early.
int* GetAPrinterAbort();
