/*
 * Counts messages per kind for the running stage, reached through one global pointer, so that
 * RunNote shows a box only when Take finds the kind new or no run is active.
 */
#include "run/ZorFFRunNotes.h"

#include <atomic>

#include <platcore/uihooks.h>

namespace {
std::atomic<ZorFFRunNotes*> current{nullptr};
}

ZorFFRunNotes::ZorFFRunNotes() { current.store(this); }

ZorFFRunNotes::~ZorFFRunNotes() {
  ZorFFRunNotes* self = this;
  // Clears the pointer only while it still names this object.
  current.compare_exchange_strong(self, nullptr);
}

ZorFFRunNotes* ZorFFRunNotes::Current() { return current.load(); }

int ZorFFRunNotes::Count(const char* kind) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = counts_.find(kind);
  return it == counts_.end() ? 0 : it->second;
}

int ZorFFRunNotes::Take(const char* kind) {
  std::lock_guard<std::mutex> g(lock_);
  // A new kind starts at 0, so its first call gives 1 and shows the text; the second gives 2.
  return ++counts_[kind] == 1;
}

CString ZorFFRunNotes::Summary() const {
  std::lock_guard<std::mutex> g(lock_);
  CString out, line;
  for (auto& [kind, n] : counts_) {
    if (n < 2) continue;
    line.Format("%s... : %d times", kind.c_str(), n);
    if (!out.IsEmpty()) out += "\n";
    out += line;
  }
  return out;
}

void RunNote(const char* kind, const CString& text) {
  ZorFFRunNotes* notes = ZorFFRunNotes::Current();
  if (!notes || notes->Take(kind)) AfxMessageBox(text);
}
