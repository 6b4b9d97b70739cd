// How skysim's engine reports to the work dialog that runs it: text line, progress, stop flag and
// messages. Every part may be absent (a test or a batch run).
#pragma once
#include <functional>

#include <platcore/CString.h>

struct AMWorkLink {
  std::function<void(const CString&)> text;
  std::function<void(int percent)> progress;  // called when the percentage changes
  std::function<bool()> stopped;
  std::function<void(const CString&)> message;

  void Text(const CString& s) const {
    if (text) text(s);
  }
  bool Stopped() const { return stopped && stopped(); }
  void Message(const CString& s) const {
    if (message) message(s);
  }
};

// Starts a run's watch on the file layer's write failures.
void AMWatchWrites();
// "Can`t write file: <path> (<reason>)", the reason the system's when a create, write, close, sync or move failed
// since AMWatchWrites ("No space left on device"), none otherwise.
CString AMCantWrite(const CString& path);
// After a run that failed and was not stopped: AMCantWrite once when a write failed; true when it was told.
bool AMTellWriteFailure(const AMWorkLink& link, const CString& path);

// Percentages of a total sent to a link, only when they change.
class AMWorkProgress {
public:
  AMWorkProgress(const AMWorkLink& link, double total) : link_(link), total_(total > 0 ? total : 1.0) {}
  void SetPos(double value) {
    int p = (int)(100.0 * value / total_);
    p = p < 0 ? 0 : (p > 100 ? 100 : p);
    if (p != last_ && link_.progress) link_.progress(p);
    last_ = p;
  }

private:
  const AMWorkLink& link_;
  double total_;
  int last_ = -1;
};
