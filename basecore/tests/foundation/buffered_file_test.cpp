#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/ABufferedFile.h"

namespace foundation_buffered_file_test {

namespace {

// A file in memory that counts the calls that would be system calls.
class MemoryFile : public ABFile {
public:
  std::string bytes;
  int64_t pos = 0;
  int writes = 0, seeks = 0;
  int failWrites = 0;
  int closed = 0;
  int Close() override { return ++closed; }
  int Seek(const int64_t& p) override {
    ++seeks;
    pos = p;
    return 1;
  }
  int64_t Tell() override { return pos; }
  int Read(void* buf, int n) override {
    if (pos + n > (int64_t)bytes.size()) return 0;
    std::memcpy(buf, bytes.data() + pos, (size_t)n);
    pos += n;
    return 1;
  }
  int Write(const void* buf, int n) override {
    ++writes;
    if (failWrites || n <= 0) return 0;
    if (pos + n > (int64_t)bytes.size()) bytes.resize((size_t)(pos + n));
    std::memcpy(bytes.data() + pos, buf, (size_t)n);
    pos += n;
    return 1;
  }
  int GetLine(char*, int, char) override { return 0; }
  int64_t GetFileSize() override { return (int64_t)bytes.size(); }
  int Trunc() override {
    bytes.resize((size_t)pos);
    return 1;
  }
};

// The writes of an export: a header, many small records, a patched header card, a large table, a
// read-back in the middle and the end rewritten.
void exportLike(ABFile& f) {
  std::string header(2880, 'H');
  ASSERT_TRUE(f.Write(header.data(), (int)header.size()));
  for (int r = 0; r < 5000; ++r) {
    char rec[37];
    std::memset(rec, 'a' + r % 26, sizeof rec);
    ASSERT_TRUE(f.Write(rec, 28));
    ASSERT_TRUE(f.Write(rec, 9));
  }
  int64_t end = f.Tell();
  ASSERT_TRUE(f.Seek(end - 20));  // inside the block
  ASSERT_TRUE(f.Write("0123456789", 10));
  ASSERT_TRUE(f.Seek(100));  // before the block
  ASSERT_TRUE(f.Write("GCOUNT", 6));
  ASSERT_TRUE(f.Seek(end));
  std::string table(70000, 'T');
  ASSERT_TRUE(f.WriteL(table.data(), (int64_t)table.size()));  // larger than the block
  ASSERT_TRUE(f.Write("tail", 4));
  char back[6];
  ASSERT_TRUE(f.Seek(100));
  ASSERT_TRUE(f.Read(back, 6));
  EXPECT_EQ(std::string(back, 6), "GCOUNT");
  ASSERT_TRUE(f.Seek(end + 70000));
  ASSERT_TRUE(f.Write("TAIL", 4));
  EXPECT_EQ(f.Tell(), end + 70004);
  EXPECT_EQ(f.GetFileSize(), end + 70004);
}

}  // namespace

TEST(ABufferedFile, GivesTheBytesOfDirectWritesInFewCalls) {
  MemoryFile direct;
  exportLike(direct);
  MemoryFile under;
  {
    ABufferedFile f(under, 64 * 1024);
    exportLike(f);
    EXPECT_EQ(f.Close(), 1);
  }
  EXPECT_EQ(under.bytes, direct.bytes);
  EXPECT_EQ(under.closed, 1);
  EXPECT_GT(direct.writes, 10000);
  EXPECT_LE(under.writes, 8);
  EXPECT_LE(under.seeks, 8);
}

// Blocks written by the thread give the same bytes, seeks into blocks already handed over included; rows
// made in place go where writes of them would.
TEST(ABufferedFile, BackgroundWritesAndRoomGiveTheSameBytes) {
  MemoryFile direct;
  exportLike(direct);
  MemoryFile under;
  {
    ABufferedFile f(under, 4096, true);
    exportLike(f);
    EXPECT_EQ(f.Close(), 1);
  }
  EXPECT_EQ(under.bytes, direct.bytes);

  MemoryFile rows, rowsDirect;
  {
    ABufferedFile f(rows, 8192, true);
    for (int r = 0; r < 3000; ++r) {
      char* at = f.Room(100);
      ASSERT_NE(at, nullptr);
      std::memset(at, 'a' + r % 26, 100);
      std::string same(100, (char)('a' + r % 26));
      ASSERT_TRUE(rowsDirect.Write(same.data(), 100));
    }
    EXPECT_EQ(f.Room(8193), nullptr);
    EXPECT_EQ(f.Tell(), 300000);
    EXPECT_EQ(f.GetFileSize(), 300000);
    EXPECT_EQ(f.Flush(), 1);
  }
  EXPECT_EQ(rows.bytes, rowsDirect.bytes);
}

TEST(ABufferedFile, AFailedWriteIsReportedByFlushAndClose) {
  MemoryFile under;
  under.failWrites = 1;
  ABufferedFile f(under, 4096);
  EXPECT_EQ(f.Write("abc", 3), 1);  // only in the block so far
  EXPECT_EQ(f.Flush(), 0);
  EXPECT_EQ(f.Good(), 0);
  EXPECT_EQ(f.Write("abc", 3), 0);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_TRUE(under.bytes.empty());

  // In the background form the failure of a block handed over is seen by the next call that waits.
  MemoryFile failing;
  failing.failWrites = 1;
  ABufferedFile g(failing, 4096, true);
  std::string block(5000, 'x');
  EXPECT_EQ(g.Write(block.data(), 3000), 1);
  EXPECT_EQ(g.Write(block.data(), 3000), 1);  // the first block goes to the thread
  EXPECT_EQ(g.Flush(), 0);
  EXPECT_EQ(g.Room(10), nullptr);
  EXPECT_EQ(g.Close(), 0);
}

TEST(ABufferedFile, StartsAtThePositionOfTheFile) {
  MemoryFile under;
  under.bytes = "0123456789";
  under.pos = 4;
  {
    ABufferedFile f(under);
    EXPECT_EQ(f.Tell(), 4);
    ASSERT_TRUE(f.Write("ab", 2));
    EXPECT_EQ(f.Tell(), 6);
    ASSERT_TRUE(f.Trunc());
  }
  EXPECT_EQ(under.bytes, "0123ab");
}

}  // namespace foundation_buffered_file_test
