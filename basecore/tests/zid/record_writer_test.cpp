// The buffered record output, written at once or by its thread: the same bytes, and a failed write
// reported.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDLayout.h"
#include "zid/ZIDTransform.h"

namespace zid_record_writer_test {

namespace {

class MemoryFile : public ABFile {
public:
  std::string bytes;
  int64_t pos = 0;
  int writes = 0;
  int failFrom = -1;  // the first write that fails (-1: none)
  int Close() override { return 1; }
  int Seek(const int64_t& p) override {
    pos = p;
    return 1;
  }
  int64_t Tell() override { return pos; }
  int Read(void*, int) override { return 0; }
  int GetLine(char*, int, char) override { return 0; }
  int64_t GetFileSize() override { return (int64_t)bytes.size(); }
  int Trunc() override {
    bytes.resize((size_t)pos);
    return 1;
  }
  int Write(const void* buf, int n) override {
    if (failFrom >= 0 && writes++ >= failFrom) return 0;
    if (pos + n > (int64_t)bytes.size()) bytes.resize((size_t)(pos + n));
    std::memcpy(bytes.data() + pos, buf, (size_t)n);
    pos += n;
    return 1;
  }
};

// Records of 1 to 12 values; record k holds k in every field.
std::string records(zid::RecordWriter& w, int& ok) {
  std::string want;
  ok = 1;
  for (int k = 0; k < 40; ++k) {
    AUVXGroup g;
    std::memset((void*)&g, 0, sizeof g);
    g.ant1 = (int8_t)k;
    g.time = k;
    AUVXVisibility v;
    v.GrowBy(1, 1 + k % 12, 1);
    for (int j = 0; j < v.count(); ++j) v.lpArray()[j] = AUVXComplex((float)k, (float)j, 1.0f);
    want.append((const char*)&g, zid::kGroupSize);
    want.append((const char*)v.lpArray(), (size_t)v.count() * sizeof(AUVXComplex));
    ok &= w.Append(g, v);
  }
  ok &= w.Flush();
  return want;
}

}  // namespace

TEST(RecordWriter, BackgroundFormWritesTheSameBytes) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "at once");
    MemoryFile file;
    AUVXFile out;
    ASSERT_TRUE(out.Attach(&file, 1, 0));
    size_t start = file.bytes.size();
    file.pos = (int64_t)start;
    // 100 bytes: most records fill it up, the ones of more than 6 values go out on their own.
    zid::RecordWriter w(out, 100, background);
    int ok = 0;
    std::string want = records(w, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(file.bytes.substr(start), want);
    out.Abandon();
  }
}

TEST(RecordWriter, FailedWriteIsReported) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "at once");
    MemoryFile file;
    AUVXFile out;
    ASSERT_TRUE(out.Attach(&file, 1, 0));
    file.pos = (int64_t)file.bytes.size();
    file.writes = 0;
    file.failFrom = 3;
    zid::RecordWriter w(out, 400, background);
    int ok = 1;
    records(w, ok);
    EXPECT_EQ(ok, 0);
    out.Abandon();
  }
}

}  // namespace zid_record_writer_test
