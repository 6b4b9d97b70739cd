// Messages that a stage may raise once per record are shown once per run: the first of each kind as a box,
// the further ones counted and reported when the run ends. Outside a run every message is shown.
#pragma once
#include <map>
#include <mutex>
#include <string>

#include <platcore/CString.h>

class ZorFFRunNotes {
public:
  // Makes this the current run's notes until destroyed (one run at a time).
  ZorFFRunNotes();
  ~ZorFFRunNotes();
  ZorFFRunNotes(const ZorFFRunNotes&) = delete;
  ZorFFRunNotes& operator=(const ZorFFRunNotes&) = delete;

  // The notes of the running run, or none.
  static ZorFFRunNotes* Current();
  // Times a kind was noted in this run.
  int Count(const char* kind) const;
  // One line per kind noted more than once: "<kind>... : <n> times"; empty when none repeated.
  CString Summary() const;
  // Counts the kind; 1 when the text is to be shown (its first time).
  int Take(const char* kind);

private:
  mutable std::mutex lock_;
  std::map<std::string, int> counts_;
};

// Shows the text as a box the first time its kind is noted in the current run (always outside a run).
void RunNote(const char* kind, const CString& text);
