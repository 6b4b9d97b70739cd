/*
 * Rounds a value to a whole percentage of the total, so 5 of 8 becomes 63.
 */
#include "windows/AProgress.h"

AProgress::AProgress(CProgressCtrl* ctrl, double total) : ctrl_(ctrl), total_(total) {
  if (ctrl_) ctrl_->SetRange(0, 100);
}

void AProgress::SetPos(double value) {
  if (!ctrl_ || !(total_ != 0.0)) return;
  int percent = (int)(value / total_ * 100.0 + 0.5);
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  ctrl_->SetPos(percent);
}
