// Squeezing of ZID files: a copy without unusable records, and collapsing of IFs or channels.
#pragma once
#include <platcore/CString.h>

#include "zid/AWork2ZID.h"

// Keeps the records that are not flagged and carry usable values.
class ASaveAndSQWork : public AWork2ZID {
public:
  ASaveAndSQWork(AUVXFile* in, AUVXFile* out, CProgressCtrl* progress);

  // false: a record stays when one of its values has a weight above 0; true: only when all have.
  bool m_bAllValues = false;

protected:
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;
};

// Saves a copy of input without the flagged and empty records under output (which may be the
// input), through a scratch file named by date and time beside output. 1 when the copy replaced
// output; 0 when a file does not open or a write fails (output then stays as it was).
int SaveAndSQ(const CString& input, const CString& output, CProgressCtrl* progress, bool allValues);

// Collapses all IFs of every record into one IF (the mean of the valid values).
int SQFromIF(const CString& input, const CString& output, CProgressCtrl* progress, int* cancel);
// Collapses all channels of every IF into one channel (the mean of the valid values).
int SQFromChannel(const CString& input, const CString& output, CProgressCtrl* progress, int* cancel);
