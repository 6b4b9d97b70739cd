// Progress of the readers and rewrites: percentages sent to a progress bar only when they change.
#pragma once
#include <cstdint>

class CProgressCtrl;
class CWnd;

namespace zid {

// done x 100 / total, rounded; 0 without a total.
inline int Percent(int64_t done, int64_t total) {
  return total > 0 ? (int)((double)done * 100.0 / (double)total + 0.5) : 0;
}

// Sets the bar's range to 0..100 (when there is a bar).
void StartPercent(CProgressCtrl* bar);
// Sends percent to the bar when it differs from last, and keeps it in last.
void SendPercent(CProgressCtrl* bar, int percent, int& last);
// Shows the text in the status window (when there is one).
void ShowStatus(CWnd* status, const char* text);

}  // namespace zid
