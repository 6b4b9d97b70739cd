// The correlation-values file: one complex value per record and IF of a baseline with its position (a
// frequency offset or a delay) and time, in blocks per IF behind a 4368-byte head with the IF directory.
#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>

class ABFile;

struct Corrscope_CRValPosItem {
  std::complex<float> value;
  float pos;       // Hz offset or delay in seconds
  int32_t spare;   // padding, content undefined
  double time;     // seconds
};
static_assert(sizeof(Corrscope_CRValPosItem) == 24, "item size");
static_assert(offsetof(Corrscope_CRValPosItem, pos) == 8 && offsetof(Corrscope_CRValPosItem, time) == 16,
              "item layout");

class Corrscope_CRValPosItemArray : public AArray<Corrscope_CRValPosItem> {
public:
  Corrscope_CRValPosItemArray() : AArray<Corrscope_CRValPosItem>(0, 0, 256) {}
};

constexpr int kCRMaxIFs = 256;
constexpr int kCRPathBytes = 256;

struct Corrscope_CRDirEntry {
  int32_t IF;
  int32_t count;
  int64_t offset;
};
static_assert(sizeof(Corrscope_CRDirEntry) == 16, "directory entry size");

struct Corrscope_CRHead {
  int32_t source;
  int32_t stokes;  // code of the product
  int32_t fqId;
  int32_t IFs;     // blocks, at most 256
  char zid[kCRPathBytes];
  Corrscope_CRDirEntry dir[kCRMaxIFs];
};
static_assert(sizeof(Corrscope_CRHead) == 4368, "head size");
static_assert(offsetof(Corrscope_CRHead, zid) == 16 && offsetof(Corrscope_CRHead, dir) == 272, "head layout");

namespace corrscope {

// Stores path when it fits the field with its terminator, else an empty field; 1 when it fitted.
int SetHeadPath(Corrscope_CRHead& head, const CString& path);
// The head at offset 0, checked against the file: block count, a terminated path, each block inside the
// file. 0 for a short read or a head that fails a check.
int ReadCRHead(ABFile& file, Corrscope_CRHead& head);
// Block `block` of a checked head into out; 0 when it cannot be read whole.
int ReadCRBlock(ABFile& file, const Corrscope_CRHead& head, int block, Corrscope_CRValPosItemArray& out);
// Writes the blocks behind the head, then the head with their offsets, into a fresh scratch file beside path
// that replaces path only when complete; on failure nothing is left but what path was before.
int WriteCRFile(const CString& path, Corrscope_CRHead& head, Corrscope_CRValPosItemArray* const* blocks);

}  // namespace corrscope
