/*
 * Checks the file classes behind ABFile: how long blocks are split, what each open mode permits,
 * and what the return values mean for short reads, line ends and truncation. The real classes work
 * on files in a temporary folder, and the contents are often read back independently after Close,
 * because buffered data need not be on disk before that. AFile and AStreamFile differ in details
 * such as the newline at the end of a line, so each has its own cases.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/AFile.h"
#include "test_util.h"

namespace foundation_file_test {

namespace {

// Records the pieces that ReadL and WriteL hand to Read and Write, without moving any bytes.
class RecordingFile : public ABFile {
public:
  std::vector<int> reads, writes;
  int Seek(const int64_t&) override { return 1; }
  int64_t Tell() override { return 0; }
  // Reports success without touching the pointer, which lets the test ask for gigabytes with a
  // one-byte buffer.
  int Read(void*, int n) override { reads.push_back(n); return 1; }
  int Write(const void*, int n) override { writes.push_back(n); return 1; }
  int GetLine(char*, int, char) override { return 0; }
  int64_t GetFileSize() override { return 0; }
  int Trunc() override { return 1; }
};

}  // namespace

TEST(ABFile, LongBlocksGoInPiecesOfAtMostInt32Max) {
  RecordingFile f;
  char dummy;
  // The cast comes first because INT_MAX * 2 would overflow an int; the sum is 4294967299, which
  // splits into two full pieces and one of 5.
  const int64_t big = (int64_t)INT_MAX * 2 + 5;
  EXPECT_EQ(f.ReadL(&dummy, big), 1);
  EXPECT_EQ(f.WriteL(&dummy, big), 1);
  std::vector<int> expect{INT_MAX, INT_MAX, 5};
  EXPECT_EQ(f.reads, expect);
  EXPECT_EQ(f.writes, expect);
  f.reads.clear();
  // Lengths of zero or below count as success, and for the read no piece is handed on.
  EXPECT_EQ(f.ReadL(&dummy, 0), 1);
  EXPECT_EQ(f.WriteL(&dummy, -3), 1);
  EXPECT_TRUE(f.reads.empty());
  EXPECT_EQ(f.Close(), 1);
}

// As the steps show, 0x8000 opens an existing file for reading, 0x8001 for reading and writing,
// 0x8101 creates or empties it, and 0x8501 creates it only if it is not there. One object serves
// throughout, so it must be usable again after Close and after a failed Open.
TEST(AFile, OpenModes) {
  TempDir dir;
  std::string p = dir.path("a.bin");
  AFile f;
  EXPECT_EQ(f.Open(p.c_str(), 0x8001), 0) << "update of a missing file fails";
  EXPECT_EQ(f.Open(p.c_str(), 0x8000), 0);
  ASSERT_EQ(f.Open(p.c_str(), 0x8101), 1);
  EXPECT_EQ(f.Write("hello", 5), 1);
  EXPECT_EQ(f.Close(), 1);
  EXPECT_EQ(f.Close(), 0) << "closing a closed file";

  ASSERT_EQ(f.Open(p.c_str(), 0x8000), 1);
  EXPECT_EQ(f.Write("x", 1), 0) << "read-only";
  char buf[8] = {};
  // Only 5 of the 8 bytes asked for exist, and the result does not say so; a caller that needs the
  // full count has to use ReadL.
  EXPECT_EQ(f.Read(buf, 8), 1) << "a short read counts as success";
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(f.Read(buf, 8), 0) << "end of file";
  f.Close();

  // Update mode starts at the front and keeps the old bytes, so one written letter turns "hello"
  // into "Jello".
  ASSERT_EQ(f.Open(p.c_str(), 0x8001), 1);
  EXPECT_EQ(f.Write("J", 1), 1);
  EXPECT_EQ(f.GetFileSize(), 5);
  EXPECT_EQ(f.Write("x", 0), 0) << "a write of 0 bytes fails";
  f.Close();
  EXPECT_EQ(readAll(p), "Jello");

  ASSERT_EQ(f.Open(p.c_str(), 0x8101), 1);
  EXPECT_EQ(f.GetFileSize(), 0) << "create empties an existing file";
  f.Close();

  ASSERT_EQ(f.Open(p.c_str(), 0x8501), 0) << "exclusive create refuses an existing file";
}

TEST(AFile, ReadLRequiresTheWholeBlock) {
  TempDir dir;
  std::string p = dir.path("s.bin");
  writeAll(p, std::string(10, 'z'));
  AFile f;
  ASSERT_EQ(f.Open(p.c_str(), 0x8000), 1);
  char buf[16];
  EXPECT_EQ(f.ReadL(buf, 16), 0);
  // The failed read has moved the position, so it is set back before the next try.
  f.Seek(0);
  EXPECT_EQ(f.ReadL(buf, 10), 1);
}

TEST(AFile, GetLine) {
  TempDir dir;
  std::string p = dir.path("l.txt");
  writeAll(p, "abc\ndef");
  AFile f;
  ASSERT_EQ(f.Open(p.c_str(), 0x8000), 1);
  char buf[16];
  EXPECT_EQ(f.GetLine(buf, 16, '\n'), 1);
  EXPECT_STREQ(buf, "abc");
  // The last line has no newline: the result is 0, yet the buffer holds its text, so a reading
  // loop must look at the buffer before it stops.
  EXPECT_EQ(f.GetLine(buf, 16, '\n'), 0);
  EXPECT_STREQ(buf, "def");
  EXPECT_EQ(f.GetLine(buf, 0, '\n'), 1);
  f.Seek(0);
  // Room for two characters and the terminating zero, so "abc" comes back as "ab".
  char small[3];
  EXPECT_EQ(f.GetLine(small, 3, '\n'), 1);
  EXPECT_STREQ(small, "ab") << "a long line is cut and terminated inside the buffer";
}

// Trunc cuts at the current position, hence the Seek before it. Each block ends the life of its
// file object before the size on disk is checked.
TEST(FileKinds, TruncAtPosition) {
  TempDir dir;
  std::string p = dir.path("t.bin");
  {
    writeAll(p, std::string(1000, 'q'));
    AFile f;
    ASSERT_EQ(f.Open(p.c_str(), 0x8001), 1);
    ASSERT_EQ(f.Seek(100), 1);
    EXPECT_EQ(f.Trunc(), 1);
    EXPECT_EQ(f.GetFileSize(), 100);
  }
  EXPECT_EQ(std::filesystem::file_size(p), 100u);
  {
    writeAll(p, std::string(1000, 'q'));
    AStreamFile f;
    ASSERT_EQ(f.Open(p.c_str(), "rb+", 4096), 1);
    ASSERT_EQ(f.Seek(100), 1);
    EXPECT_EQ(f.Trunc(), 1);
    EXPECT_EQ(f.GetFileSize(), 100);
  }
  EXPECT_EQ(std::filesystem::file_size(p), 100u);
}

// Writers position before every record: a seek to where the stream stands keeps the buffered
// bytes, and reading and writing in turn still see each other's data.
TEST(AStreamFile, SeeksWhereTheStreamStandsKeepTheBuffer) {
  TempDir dir;
  std::string p = dir.path("seek.bin");
  AStreamFile f;
  // The buffer of 65536 bytes is far larger than the 1000 bytes written below, so its size alone
  // forces nothing out to disk.
  ASSERT_EQ(f.Open(p.c_str(), "wb+", 1 << 16), 1);
  for (int k = 0; k < 100; ++k) {
    ASSERT_EQ(f.Seek(10 * k), 1);
    ASSERT_EQ(f.Write("0123456789", 10), 1);
  }
  EXPECT_EQ(std::filesystem::file_size(p), 0u) << "nothing flushed by the seeks";
  EXPECT_EQ(f.Tell(), 1000);
  // The size has to include bytes still in the buffer; the file on disk is empty at this point.
  EXPECT_EQ(f.GetFileSize(), 1000);
  char buf[16] = {};
  ASSERT_EQ(f.Seek(1000), 1);
  EXPECT_EQ(f.Read(buf, 4), 0) << "at the end";
  ASSERT_EQ(f.Seek(995), 1);
  ASSERT_EQ(f.ReadL(buf, 5), 1);
  EXPECT_EQ(std::string(buf, 5), "56789");
  EXPECT_EQ(f.Tell(), 1000);
  // C streams require a positioning call between a read and a following write. The test makes
  // none, so the class has to take care of it.
  ASSERT_EQ(f.Write("ab", 2), 1) << "a write right after a read";
  // Position 998 straddles the old end: two bytes of the last record, then the two just appended.
  ASSERT_EQ(f.Seek(998), 1);
  ASSERT_EQ(f.ReadL(buf, 4), 1);
  EXPECT_EQ(std::string(buf, 4), "89ab");
  ASSERT_EQ(f.Seek(3), 1);
  ASSERT_EQ(f.Write("X", 1), 1);
  ASSERT_EQ(f.Seek(0), 1);
  ASSERT_EQ(f.ReadL(buf, 5), 1);
  EXPECT_EQ(std::string(buf, 5), "012X4");
  EXPECT_EQ(f.Close(), 1);
  std::string all = readAll(p);
  ASSERT_EQ(all.size(), 1002u);
  EXPECT_EQ(all.substr(0, 12), "012X45678901");
  EXPECT_EQ(all.substr(995), "56789ab");
}

TEST(AStreamFile, BufferedReadWriteAndLines) {
  TempDir dir;
  std::string p = dir.path("st.bin");
  AStreamFile f;
  ASSERT_EQ(f.Open(p.c_str(), "wb+", 1 << 16), 1);
  // Opening an object that is already open is refused, and the first file stays usable, as the
  // following writes show.
  EXPECT_EQ(f.Open(p.c_str(), "wb+", 1 << 16), 0) << "one buffer per object";
  EXPECT_EQ(f.Write("one\ntwo\n", 8), 1);
  EXPECT_EQ(f.GetFileSize(), 8) << "buffered bytes count";
  EXPECT_EQ(f.Tell(), 8);
  ASSERT_EQ(f.Seek(0), 1);
  char buf[16];
  // Unlike AFile::GetLine, this one leaves the newline in the buffer.
  EXPECT_EQ(f.GetLine(buf, 16, 0), 1);
  EXPECT_STREQ(buf, "one\n") << "the newline is kept";
  // Only the 4 bytes of "two" and its newline are left, fewer than the 10 requested.
  EXPECT_EQ(f.ReadL(buf, 10), 0) << "a short block read fails";
  EXPECT_EQ(f.Close(), 1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(readAll(p), "one\ntwo\n");
  AStreamFile g;
  // "rb+" needs an existing file and does not create one.
  EXPECT_EQ(g.Open((p + ".missing").c_str(), "rb+", 100), 0);
}

}  // namespace foundation_file_test
