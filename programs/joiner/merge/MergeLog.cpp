/*
 * Collects messages under a lock, folding a repeated text into its first entry and keeping
 * first-seen order.
 */
#include "MergeLog.h"

void MergeLog::Say(const CString& text) {
  std::lock_guard<std::mutex> g(lock_);
  for (Entry& e : entries_)
    if (e.text == text) {
      ++e.count;
      return;
    }
  entries_.push_back({text, 1});
}

std::vector<MergeLog::Entry> MergeLog::Entries() const {
  std::lock_guard<std::mutex> g(lock_);
  return entries_;
}

bool MergeLog::Has(const CString& text) const {
  std::lock_guard<std::mutex> g(lock_);
  for (const Entry& e : entries_)
    if (e.text == text) return true;
  return false;
}

CString MergeLog::Summary() const {
  CString s;
  // Takes no lock itself: Entries locks and returns a copy, and a std::mutex must not be locked
  // twice by one thread.
  for (const Entry& e : Entries()) {
    if (!s.IsEmpty()) s += "\n";
    s += e.text;
    if (e.count > 1) s.AppendFormat(" (%d further)", e.count - 1);
  }
  return s;
}
