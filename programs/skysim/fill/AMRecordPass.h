// One pass over the records of a ZID file that changes values in place or writes a changed copy.
#pragma once
#include <functional>

#include <platcore/CString.h>
#include <zid/AWork2ZID.h>

class AUVXFile;
class AUVXGroup;
class AUVXVisibility;
struct AMWorkLink;

// Changes the values of one record; the header stays.
using AMRecordFn = std::function<void(const AUVXGroup& group, AUVXVisibility& vis)>;

// True when both paths name one existing file (same device and inode), whatever their spelling.
bool AMSameFile(const CString& a, const CString& b);

// Opens a fill's input (for update, as the file layer opens ZID files); when it does not open, one message: the
// write failure when the input is the output (a read-only file system), else that the input cannot be opened.
bool AMOpenFillInput(AUVXFile& file, const CString& input, const CString& output, const AMWorkLink& link);

// The copy of a pass: every record goes to the output through fn.
class AMFillCopyZID : public AWork2ZID {
public:
  AMFillCopyZID(AUVXFile* in, AUVXFile* out, const AMWorkLink& link, AMRecordFn fn);

protected:
  int IsCancel() override;
  int Working(AUVXGroup& group, AUVXVisibility& vis, int record) override;

private:
  const AMWorkLink& link_;
  AMRecordFn fn_;
  int record_ = 0;
  int count_ = 0;
};

// The copies of the three fills: model values, telescope errors, thermal noise.
class AMCopyZID final : public AMFillCopyZID {
  using AMFillCopyZID::AMFillCopyZID;
};
class AMP3CopyZID final : public AMFillCopyZID {
  using AMFillCopyZID::AMFillCopyZID;
};
class AMP4CopyZID final : public AMFillCopyZID {
  using AMFillCopyZID::AMFillCopyZID;
};

// How a pass copies input to output: runs its copy class over the two open files.
using AMCopyPass = std::function<int(AUVXFile& in, AUVXFile& out)>;

// Input and output the same file: every record is rewritten in place and then the header's real,
// imaginary and weight ranges. Else the copy goes to a scratch file beside the output that replaces it
// only when complete. 1 when done; 0 on a stop or failure: a copy leaves the output as it was, a stopped
// in-place pass keeps the records done and widens the header ranges by their new values. A failed write is told
// once through the link, with the output's name and the system's reason.
int AMRunRecordPass(const CString& input, const CString& output, const AMWorkLink& link, const AMRecordFn& fn,
                    const AMCopyPass& copy);

// The same with the copy class Copy.
template <class Copy = AMFillCopyZID>
int AMRunRecordPass(const CString& input, const CString& output, const AMWorkLink& link, const AMRecordFn& fn) {
  return AMRunRecordPass(input, output, link, fn, [&](AUVXFile& in, AUVXFile& out) {
    Copy c(&in, &out, link, fn);
    return c.Run();
  });
}
