/*
 * Passes progress to the windows that show it: a null bar or status window is skipped and a
 * repeated percentage is not sent.
 */
#include "zid/ZIDProgress.h"

#include <platcore/CProgressCtrl.h>

namespace zid {

void StartPercent(CProgressCtrl* bar) {
  if (bar) bar->SetRange(0, 100);
}

void SendPercent(CProgressCtrl* bar, int percent, int& last) {
  if (percent == last) return;
  last = percent;
  if (bar) bar->SetPos(percent);
}

void ShowStatus(CWnd* status, const char* text) {
  if (status) status->SetWindowText(text);
}

}  // namespace zid
