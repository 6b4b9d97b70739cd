// The temporary file of combined visibilities: an int32 record length L, then records of L bytes,
// each a double time and the values (re, im, weight as floats) per IF, channel and cross-hand
// combination, combination fastest. L = 8 + 12 x combinations x channels x max(1, IFs).
#pragma once
#include <cstdint>

#include <foundation/AFile.h>
#include <platcore/CString.h>

class AUVXVisibility;

class DelayfitVisFile : public AFile {
public:
  static int RecordLength(int combinations, int channels, int IFs) {
    return 8 + 12 * combinations * channels * (IFs > 1 ? IFs : 1);
  }

  // L > 0: creates a new file (never an existing one) and writes L; L = 0: opens an existing file
  // and reads L. 0 on failure, a length that no record can have included.
  int OpenVisFile(const CString& path, int L);
  int SeekRecord(int n) { return Seek(4 + (int64_t)n * L_); }
  int GetRecordLength() const { return L_; }

  // Record n; the values must be shaped to L. 0 on a short write or read, or a shape that does not fit L.
  int WriteRecord(int n, double time, AUVXVisibility& values);
  int ReadRecord(int n, double& time, AUVXVisibility& values);

private:
  int L_ = 0;
};

// The readers over any file: the stored length (0 when it is none a record can have) and record n.
int DelayfitReadVisLength(ABFile& file);
int DelayfitReadVisRecord(ABFile& file, int L, int n, double& time, AUVXVisibility& values);
