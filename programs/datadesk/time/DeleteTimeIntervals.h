// Deleting time intervals: a rewrite of a ZID file that keeps only the unflagged records inside the kept
// intervals, with its index, baseline, antenna and scan tables rebuilt to match.
#pragma once
#include <platcore/CString.h>

#include "time/AETimeItem.h"

class CMainFrame;
class CProgressCtrl;
class CWnd;

// The time range of the interval dialog from the first and last record times: whole tens of seconds around
// them.
void TimeDialogRange(double first, double last, double& from, double& to);

// Whether a scan [s, e] meets a kept interval [a, b): it ends inside it, lies inside it or covers its end.
bool ScanTouchesKept(double s, double e, const AETimeItem& kept);

// Rewrites path through a scratch file beside it, which replaces it only when complete; on failure the file
// stays as it was. Every record is looked at, so records out of time order inside a kept interval stay.
// Progress goes to the bar and the texts to status (a frame, or null). 1 on success.
int RewriteKeptIntervals(const CString& path, const AETimeItems& kept, CProgressCtrl* progress, CWnd* status);

// The worker of the "Time delete" command: the frame's current file with its status-bar progress.
int DeleteTimeIntervals(CMainFrame* frame, const AETimeItems& kept);
