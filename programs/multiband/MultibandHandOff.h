// The hand-off of the selection to the imager: "mfs_qel" + N + ".dat" in the imager's folder (N the first
// of 0 to 9 whose file does not exist) with "vMax\tuMax", then "setup\tpath" for every selected setup of
// every file, CR LF; then the imager's frame is told N by a posted message, the imager started when none
// runs.
#pragma once
#include <functional>

#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <platcore/CString.h>

#define WM_MFS_HANDOFF (WM_USER + 345)

// The text of the file.
CString MfsHandOffText(const AObjArray<CString>& paths, const AObjArray<ABitArray>& selections, double uMax,
                       double vMax);
// Writes the text through a scratch file in folder (ending in "/") and renames it to the first free name;
// N, or -1 when all ten names are taken or the file cannot be written.
int WriteMfsHandOff(const CString& folder, const CString& text, CString& name);

struct MfsHandOffResult {
  int number = -1;   // N of the file, -1 when none was written
  int posted = 0;    // the imager was told
  int started = 0;   // the imager was started
  CString name;      // the file's path
};

// The whole hand-off. waitMs bounds the wait for a started imager's frame; pump runs while it waits.
MfsHandOffResult TransmitToImager(const CString& folder, const AObjArray<CString>& paths,
                                  const AObjArray<ABitArray>& selections, double uMax, double vMax, int waitMs = 10000,
                                  const std::function<void()>& pump = {});
