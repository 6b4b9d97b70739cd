// Messages of a merge run, collected on the worker and shown by the dialog when it ends:
// each text once, with the count of its repeats.
#pragma once
#include <mutex>
#include <vector>

#include <platcore/CString.h>

class MergeLog {
public:
  struct Entry {
    CString text;
    int count;
  };
  void Say(const CString& text);
  std::vector<Entry> Entries() const;
  bool Has(const CString& text) const;
  // Every text, one a line, repeats shown as "(n further)".
  CString Summary() const;

private:
  mutable std::mutex lock_;
  std::vector<Entry> entries_;
};
