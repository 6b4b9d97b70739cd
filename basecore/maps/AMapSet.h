// Files that belong together (the maps of one run, their log): each written under a scratch name beside its
// target, all moved over their targets at once by Commit when every one is complete. Discard (or the
// destructor) removes the scratch files, so a stop or a failed write leaves the old set as it was. The first
// failure is kept as "Can`t write file: <target> (<the system's reason>)".
#pragma once
#include <complex>
#include <string>
#include <vector>

#include <platcore/CString.h>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "foundation/AMatrix.h"
#include "maps/AMapHeader.h"
#include "maps/AMatrixRect.h"
#include "zid/TMnMx.h"

class AMapSet {
public:
  AMapSet() = default;
  AMapSet(const AMapSet&) = delete;
  AMapSet& operator=(const AMapSet&) = delete;
  ~AMapSet() { Discard(); }

  // A float map (or the rectangle of it) with the header and ranges, its value range from the pixels written;
  // a complex map likewise; a text file. Each 0 with Error() once a write failed (later writes do nothing).
  int Write(const CString& target, AMapHeader& header, const TMinMax& range, AMatrix<float>& pixels);
  int Write(const CString& target, AMapHeader& header, const TMinMax& range, AMatrix<float>& pixels,
            const AMatrixRect& rect);
  int Write(const CString& target, AMapHeader& header, const TMinMax& range, AMatrix<std::complex<float>>& pixels);
  int WriteText(const CString& target, const std::string& text);

  // The scratch file of a target written into the set (to read it back before the commit); empty when none.
  CString ScratchOf(const CString& target) const;
  bool Has(const CString& target) const { return !ScratchOf(target).IsEmpty(); }

  // Every scratch file moved over its target, then the files of `stale` that the set does not hold removed
  // (results of an earlier run that this one does not make). 0 with Error() when a write had failed or a move
  // fails (nothing of the set moved in the first case).
  int Commit(const std::vector<CString>& stale = {});
  void Discard();

  int Failed() const { return !error_.IsEmpty(); }
  const CString& Error() const { return error_; }
  int Count() const { return (int)pending_.size(); }

private:
  struct Pending {
    CString scratch;
    CString target;
  };
  // Opens a scratch file for target (a second write of a target replaces the first); 0 with Error().
  int Begin(const CString& target, AFile& file);
  // Closes the file and keeps the outcome; 0 with Error() naming target.
  int End(const CString& target, AFile& file, int written);
  void Fail(const CString& target, int error);

  std::vector<Pending> pending_;
  CString error_;
};
