// The work dialogs of the fill tasks: the engine on the dialog's worker, its text line, bar and stop flag.
#pragma once
#include <interaction/dialogs/AThreadPrcDlg.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>

#include "fill/AMModelRun.h"
#include "model/AMTlscErrors.h"
#include "uv/AMWorkLink.h"

class AComponents;
class AMUVXItem;

class AMFillWorkDlg : public AThreadPrcDlg {
public:
  explicit AMFillWorkDlg(CWnd* parent = nullptr) : AThreadPrcDlg(parent) {}

protected:
  // The link of a run on this dialog; its messages are boxes that the GUI thread shows while the worker waits.
  AMWorkLink Link();
};

// Model visibilities of the components, a map or a map series.
class AMP2WorkDlg : public AMFillWorkDlg {
public:
  AMP2WorkDlg(AComponents* comps, AMUVXItem* settings, int kind, const CString& mapPath = "", double timeStep = 0,
              CWnd* parent = nullptr)
      : AMFillWorkDlg(parent), components(comps), uvx(settings), kind(kind), mapPath(mapPath), timeStep(timeStep) {}

  AComponents* components;
  AMUVXItem* uvx;
  int kind;
  CString mapPath;
  double timeStep;

protected:
  int Working() override;
};

// Telescope errors over the chosen time intervals.
class AMP3WorkDlg : public AMFillWorkDlg {
public:
  AMP3WorkDlg(const CString& in, const CString& out, AMTlscErrors* errors, AUVXTIntervalPM* intervals,
              CWnd* parent = nullptr)
      : AMFillWorkDlg(parent), inPath(in), outPath(out), rows(errors), ti(intervals) {}

  CString inPath, outPath;
  AMTlscErrors* rows;
  AUVXTIntervalPM* ti;

protected:
  int Working() override;
};

// Thermal noise from the SEFDs; the deviates are seeded from the clock.
class AMP4WorkDlg : public AMFillWorkDlg {
public:
  AMP4WorkDlg(const CString& in, const CString& out, AMTlscSfd* sefds, CWnd* parent = nullptr)
      : AMFillWorkDlg(parent), inPath(in), outPath(out), rows(sefds) {}

  CString inPath, outPath;
  AMTlscSfd* rows;
  unsigned seed = 0;  // 0: from the clock

protected:
  int Working() override;
};
