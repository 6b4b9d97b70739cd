// The ratio of the initial work file to the corrected file, record by record: what the gain steps did to the
// data. A record flagged in the input is left out; a value flagged in either file becomes 1 + 0i with weight -1.
#pragma once
#include <platcore/CString.h>
#include <zid/AUVXVisibility.h>
#include <zid/AWork2ZID.h>

class AUVXFile;

class ZorFFGainZID : public AWork2ZID {
public:
  ZorFFGainZID(AUVXFile* in, AUVXFile* second, AUVXFile* out, CProgressCtrl* progress, int* stop);
  ~ZorFFGainZID() override;
  int failed = 0;  // the corrected file does not match the initial one

protected:
  int Init() override { return 1; }
  int IsCancel() override { return failed || AWork2ZID::IsCancel(); }
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;

  AUVXFile* m_pSecond;
  AUVXVisibility m_second;
};

// The ratio file of a project's initial and corrected files written to the output through a scratch file;
// 0 when either file does not open, the records differ, the output cannot be written or on a stop (no output
// then), with the reason in *why when given ("" for a stop).
int ZorFFWriteGainZID(const CString& initial, const CString& corrected, const CString& output, CProgressCtrl* progress,
                      int* stop, CString* why = nullptr);
