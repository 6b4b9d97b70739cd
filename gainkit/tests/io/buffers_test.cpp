// The buffered record reader and writer: block boundaries, the end of the file and failed writes.
#include <gtest/gtest.h>

#include <io/AReadBuffer.h>
#include <io/AWriteBuffer.h>

#include <platcore/UiScript.h>

#include <string>
#include <vector>

#include "foundation/AFile.h"
#include "test_util.h"

namespace io_buffers_test {

namespace {

constexpr int kMB4 = 0x400000;

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = (char)(i * 131 + i / 7);
  return s;
}

// A file that refuses every write, as a full disk does.
class FullFile : public AFile {
public:
  int Write(const void*, int) override { return 0; }
};

}  // namespace

TEST(AReadBuffer, ExactlyOneBlockAfterThePositionIsOneFill) {
  TempDir dir;
  std::string data = pattern(16 + kMB4);
  writeAll(dir.path("f"), data);
  AFile f;
  ASSERT_TRUE(f.Open(dir.path("f").c_str(), 0x8000));
  ASSERT_TRUE(f.Seek(16));
  AReadBuffer rb;
  ASSERT_TRUE(rb.Create(&f));
  EXPECT_EQ(f.Tell(), 16 + kMB4) << "the whole rest was read by the first fill";
  std::vector<char> got(kMB4);
  ASSERT_TRUE(rb.Read(got.data(), kMB4));
  EXPECT_EQ(std::string(got.data(), got.size()), data.substr(16));
  char c;
  EXPECT_FALSE(rb.Read(&c, 1)) << "nothing is left behind the block";
}

// Records of an odd size cross the block boundary anywhere; every byte arrives in order.
TEST(AReadBuffer, RecordsAcrossBlocksArriveWhole) {
  TempDir dir;
  std::string data = pattern(2 * kMB4 + 1234);
  writeAll(dir.path("f"), data);
  AFile f;
  ASSERT_TRUE(f.Open(dir.path("f").c_str(), 0x8000));
  AReadBuffer rb;
  ASSERT_TRUE(rb.Create(&f));
  std::string got;
  std::vector<char> rec(26 + 12 * 7);
  size_t whole = data.size() / rec.size() * rec.size();
  while (got.size() < whole) {
    ASSERT_TRUE(rb.Read(rec.data(), (int)rec.size())) << got.size();
    got.append(rec.data(), rec.size());
  }
  EXPECT_EQ(got, data.substr(0, whole));
  EXPECT_FALSE(rb.Read(rec.data(), (int)rec.size())) << "the last record is short";
}

// Skips and reads in turn across the block boundaries: what is read is what follows what was passed over.
TEST(AReadBuffer, SkipsPassOverBytesAcrossBlocks) {
  TempDir dir;
  std::string data = pattern(2 * kMB4 + 999);
  writeAll(dir.path("f"), data);
  AFile f;
  ASSERT_TRUE(f.Open(dir.path("f").c_str(), 0x8000));
  AReadBuffer rb;
  ASSERT_TRUE(rb.Create(&f));
  size_t at = 0;
  std::vector<char> got(26);
  for (int skip : {100, kMB4 - 150, 7, kMB4 + 300}) {
    ASSERT_TRUE(rb.Skip(skip)) << at;
    at += (size_t)skip;
    ASSERT_TRUE(rb.Read(got.data(), 26)) << at;
    EXPECT_EQ(std::string(got.data(), 26), data.substr(at, 26)) << at;
    at += 26;
  }
  EXPECT_TRUE(rb.Skip((int)(data.size() - at)));
  EXPECT_FALSE(rb.Skip(1)) << "nothing is left";
}

TEST(AReadBuffer, FailsWithoutAFileAndOnAShortFile) {
  plat::UiScript ui;
  AReadBuffer rb;
  EXPECT_FALSE(rb.Create(nullptr));
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "bool AReadBuffer::Create( ABFile = NULL");
  TempDir dir;
  writeAll(dir.path("f"), "0123456789");
  AFile f;
  ASSERT_TRUE(f.Open(dir.path("f").c_str(), 0x8000));
  ASSERT_TRUE(rb.Create(&f));
  char buf[16];
  EXPECT_FALSE(rb.Read(buf, 16)) << "a file smaller than the request";
}

TEST(AWriteBuffer, AWriteOfExactlyTheFreeRoomFlushesAtOnce) {
  TempDir dir;
  AFile f;
  ASSERT_TRUE(f.Open(dir.path("o").c_str(), 0x8000 | 0x0100 | 0x0001));
  AWriteBuffer wb;
  ASSERT_EQ(wb.Create(100, &f), 100);
  std::string data = pattern(250);
  EXPECT_EQ(wb.Write(data.data(), 40), 40);
  EXPECT_EQ(f.GetFileSize(), 0);
  EXPECT_EQ(wb.Write(data.data() + 40, 60), 100) << "the bytes the flush passed on";
  EXPECT_EQ(f.GetFileSize(), 100);
  EXPECT_EQ(wb.Used(), 0);
  // A write of more than a buffer flushes once and keeps the rest: the flushed bytes and the kept ones.
  EXPECT_EQ(wb.Write(data.data() + 100, 150), 150);
  EXPECT_EQ(wb.Used(), 50);
  EXPECT_EQ(wb.Flush(), 50);
  EXPECT_EQ(wb.Flush(), 0) << "an empty buffer";
  wb.Close();
  f.Close();
  EXPECT_EQ(readAll(dir.path("o")), data);
}

TEST(AWriteBuffer, FailedWritesAreReported) {
  plat::UiScript ui;
  AWriteBuffer none;
  EXPECT_EQ(none.Create(10, nullptr), 0);
  ASSERT_EQ(ui.boxCount(), 1);
  EXPECT_EQ(ui.boxes()[0].text.str(), "int AWriteBuffer::Create( ABFile = NULL");
  EXPECT_EQ(none.Write("x", 1), -1) << "no buffer";
  TempDir dir;
  FullFile f;
  ASSERT_TRUE(f.Open(dir.path("o").c_str(), 0x8000 | 0x0100 | 0x0001));
  AWriteBuffer wb;
  ASSERT_EQ(wb.Create(8, &f), 8);
  EXPECT_EQ(wb.Write("abc", 3), 3);
  EXPECT_EQ(wb.Flush(), -3);
  EXPECT_EQ(wb.Used(), 0) << "the bytes of the failed flush are dropped";
  EXPECT_EQ(wb.Write("0123456789", 10), -1);
}

}  // namespace io_buffers_test
