// Opening, geometry, positioning, completion and refusal of ZID files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include <platcore/files.h>

#include "alloc_watch.h"
#include "foundation/AMemFile.h"
#include "test_util.h"
#include "zid/AUVXFreqs.h"
#include "zid_test_util.h"

namespace zid_zid_file_test {

using namespace zidtest;

namespace {
// Tests the life of one data file: a writer opens it, writes the header, then seeks to each record
// and stores a group followed by its visibilities, adds tables, and closes. Bytes 0 to 3 carry a
// completion mark that Close sets when the file is whole, and a reader's Open is refused without
// it. The tests therefore stop a writer at different points and look at that mark, and they damage
// finished files to see them refused untouched. Expected positions derive from the shape below: 2
// Stokes, 4 IFs, 16 channels, 10 records.
const Shape kShape{2, 4, 16, 10};
// 26 bytes of group plus 12 bytes for each of the 2 x 4 x 16 = 128 visibilities: 26 + 1536 = 1562.
constexpr int kRecSize = 1562;
// The table directory directly follows the last record: 481 bytes of preamble and header plus
// 15620 of records gives 16101.
constexpr int64_t kDir = 481 + 10 * kRecSize;
}  // namespace

// Nothing but the header is written here. Record size and seek positions follow from its geometry
// alone, so they can be checked before any record exists.
TEST(AUVXFile, GeometryAndPositions) {
  TempDir dir;
  AUVXFile f;
  ASSERT_EQ(f.Open(dir.path("g.zid").c_str(), 1), 1);
  AUVXHeader h = makeHeader(kShape);
  ASSERT_EQ(f.Write(h), 1);
  EXPECT_EQ(f.count(), 10);
  EXPECT_EQ(f.stokes(), 2);
  EXPECT_EQ(f.IFs(), 4);
  EXPECT_EQ(f.channels(), 16);
  EXPECT_EQ(f.freq0(), 1.4e9);
  EXPECT_EQ(f.freqs(), 64);
  EXPECT_EQ(f.recSize(), kRecSize);
  // Index 10 is one behind the last record (0 to 9) and is still a valid position, the place where
  // the directory would start.
  ASSERT_EQ(f.SeekUVGroup(10), 1);
  EXPECT_EQ(f.GetPos(), 481 + 15620);
  ASSERT_EQ(f.SeekUVVis(10), 1);
  EXPECT_EQ(f.GetPos(), 481 + 15620 + 26);
  ASSERT_EQ(f.SeekZIDComplex(3, 2, 5, 1), 1);  // IF 2, channel 5, Stokes 1
  // Frequency index 16 x 2 + 5 = 37, element 37 x 2 + 1 = 75, so the position is 481 + 4686 + 26 +
  // 900 = 6093.
  EXPECT_EQ(f.GetPos(), 481 + 3 * kRecSize + 26 + 12 * ((16 * 2 + 5) * 2 + 1));
  // The three-argument form takes IF and channel as one flat index; 37 must land on the same byte
  // as IF 2, channel 5.
  ASSERT_EQ(f.SeekZIDComplex(3, 37, 1), 1);
  EXPECT_EQ(f.GetPos(), 481 + 3 * kRecSize + 26 + 12 * (37 * 2 + 1));
  EXPECT_EQ(f.SeekUVGroup(-1), 0) << "before the file";

  // A file without an IF axis counts as having one IF for its sizes: 32 channels give 32
  // frequencies and records of 26 + 768 = 794 bytes. Writing the header again must replace the
  // derived sizes as well.
  h.IFs = 0;
  h.channels = 32;
  ASSERT_EQ(f.Write(h), 1);
  EXPECT_EQ(f.freqs(), 32);
  EXPECT_EQ(f.recSize(), 26 + 12 * 2 * 32);
  // The header promises ten records that are not there, so the writer is given up explicitly
  // instead of being left to close.
  f.Abandon();
}

TEST(AUVXFile, RecordsReadBackThroughTheRecordObjects) {
  TempDir dir;
  std::string p = dir.path("r.zid");
  ASSERT_EQ(writeSample(p, kShape), 1);
  AUVXFile f;
  ASSERT_EQ(f.Open(p.c_str(), 0), 1);
  EXPECT_TRUE(f.ErrorText().IsEmpty());
  AUVXVisibility vis(f);
  ASSERT_EQ(vis.count(), 128);
  // The order is deliberately not ascending: a reader that ignored the seek and simply read on
  // would deliver the wrong records.
  for (int n : {9, 0, 4}) {
    AUVXGroup g;
    ASSERT_EQ(f.SeekUVGroup(n), 1);
    // The group must be loaded before the visibilities. The seek goes to the start of the record,
    // and each load continues where the previous one stopped.
    ASSERT_EQ(g.load(f), 1);
    ASSERT_EQ(vis.load(f), 1);
    AUVXGroup want = sampleGroup(n);
    // 26 is the stored length of a group; bytes the object may have beyond that are not compared.
    EXPECT_EQ(std::memcmp(&g, &want, 26), 0) << n;
    // The arguments here run channel, IF, Stokes, unlike the seek above, which takes the IF before
    // the channel. Element (16 x 3 + 5) x 2 + 1 = 107.
    EXPECT_EQ(vis(5, 3, 1).im, sampleValue(n, (16 * 3 + 5) * 2 + 1).im);
  }
  AUVXHeader h(f);
  // The unary plus hands the macro a plain copy of the value instead of a reference to the
  // header's field.
  EXPECT_EQ(+h.count, 10);
  EXPECT_EQ(std::string(h.info.observer), "OBSERVER1");
  AUVXStokes st(f);
  EXPECT_EQ(st.count(), 2);
  EXPECT_EQ(st(1), -2);
  AUVXMinMax mm(f);
  EXPECT_EQ(mm.time().max, 90.0);
  // The seek behind the last record succeeds; it is the load that has to report that no data
  // follows.
  ASSERT_EQ(f.SeekUVGroup(10), 1);
  AUVXGroup past;
  EXPECT_EQ(past.load(f), 0) << "no record behind the last";
}

TEST(AUVXFile, WriterClosedWithNothingWrittenGetsNoMark) {
  TempDir dir;
  std::string p = dir.path("empty.zid");
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(p.c_str(), 1), 1);
    // No header was written, so the file cannot be complete and Close reports failure. The second
    // Close has nothing left to do and returns 1.
    EXPECT_EQ(f.Close(), 0);
    EXPECT_FALSE(f.ErrorText().IsEmpty());
    EXPECT_EQ(f.Close(), 1) << "closing a closed file does nothing";
  }
  std::string b = readAll(p);
  // Opening for writing already puts out the 16-byte preamble: mark 0, data start 481, directory
  // offset 0. The zero mark makes a file that is left at this point unreadable.
  ASSERT_EQ(b.size(), 16u);
  EXPECT_EQ(at<int32_t>(b, 0), 0);
  EXPECT_EQ(at<int32_t>(b, 4), 481);
  EXPECT_EQ(at<int64_t>(b, 8), 0);
  AUVXFile r;
  EXPECT_EQ(r.Open(p.c_str(), 0), 0);
}

TEST(AUVXFile, MarkOnlyWhenEveryRecordIsThere) {
  TempDir dir;
  std::string p = dir.path("half.zid");
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(p.c_str(), 1), 1);
    AUVXHeader h = makeHeader(kShape);
    ASSERT_EQ(f.Write(h), 1);
    AUVXVisibility vis(f);
    // Five of the ten announced records are stored. Every single store succeeds, so the missing
    // mark can come only from the count of records.
    for (int n = 0; n < 5; ++n) {
      AUVXGroup g = sampleGroup(n);
      ASSERT_TRUE(f.SeekUVGroup(n) && g.store(f) && vis.store(f));
    }
    // The destructor closes: a writer that stopped half-way is not made complete.
  }
  // The block above must end first: its destructor closes the file, and only then are the bytes on
  // disk final.
  EXPECT_EQ(at<int32_t>(readAll(p), 0), 0);
  AUVXFile r;
  EXPECT_EQ(r.Open(p.c_str(), 0), 0);

  // A file with no records at all is complete once its header is written.
  std::string q = dir.path("none.zid");
  // With a count of 0 there is nothing to wait for, so preamble and header, 16 + 465 = 481 bytes,
  // form a complete file.
  ASSERT_EQ(writeSample(q, Shape{1, 1, 8, 0}), 1);
  EXPECT_EQ(readAll(q).size(), 481u);
  EXPECT_EQ(r.Open(q.c_str(), 0), 1);
}

TEST(AUVXFile, AbandonedAndFailedWritesGetNoMark) {
  TempDir dir;
  std::string p = dir.path("abandon.zid");
  {
    AUVXFile f;
    ASSERT_EQ(f.Open(p.c_str(), 1), 1);
    // A count of 0 makes the file complete as soon as the header is out. A plain close would mark
    // it, so the zero mark below is the effect of Abandon alone.
    AUVXHeader h = makeHeader(Shape{1, 1, 4, 0});
    ASSERT_EQ(f.Write(h), 1);
    f.Abandon();
  }
  EXPECT_EQ(at<int32_t>(readAll(p), 0), 0);

  // A full disk half-way through the records: the records held back cannot go out when the file
  // is closed, and a later write does not make up for them.
  std::string q = dir.path("full.zid");
  AUVXFile f;
  ASSERT_EQ(f.Open(q.c_str(), 1), 1);
  AUVXHeader h = makeHeader(kShape);
  ASSERT_EQ(f.Write(h), 1);
  AUVXVisibility vis(f);
  // The budget of 3 x 1562 + 100 = 4786 bytes runs out inside the fourth record, far short of the
  // 15620 bytes the ten records need.
  plat::setWriteBudget(3 * kRecSize + 100);
  for (int n = 0; n < 10; ++n) {
    AUVXGroup g = sampleGroup(n);
    // All ten stores still report success because the records are held back in memory; the
    // shortage shows up at the next step that has to write them out.
    ASSERT_TRUE(f.SeekUVGroup(n) && g.store(f) && vis.store(f));
  }
  EXPECT_EQ(f.Write(h), 0) << "the header goes out after the records, which do not";
  // -1 lifts the limit again, so the failures checked from here on come from the remembered error
  // and not from a disk that is still full.
  plat::setWriteBudget(-1);
  EXPECT_NE(f.Failed(), 0);
  // Writing works again, yet the lost records are still lost. Close must go by the earlier
  // failure, not by the success of the latest write.
  EXPECT_EQ(f.Write(h), 1);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_FALSE(f.ErrorText().IsEmpty());
  EXPECT_EQ(at<int32_t>(readAll(q), 0), 0);
}

TEST(AUVXFile, HeaderWithImpossibleGeometryIsRefused) {
  TempDir dir;
  AUVXFile f;
  std::string p = dir.path("geo.zid");
  ASSERT_EQ(f.Open(p.c_str(), 1), 1);
  AUVXHeader good = makeHeader(Shape{1, 1, 4, 1});
  // This valid header sets the state that the refused ones must not change: one Stokes product and
  // four channels, records of 74 bytes.
  ASSERT_EQ(f.Write(good), 1);
  struct Case { const char* what; std::function<void(AUVXHeader&)> spoil; };
  // Each entry spoils a fresh copy of the good header. 40000 IFs exceed the 16-bit maximum of
  // 32767. The last case has fields that are each within range, but their product gives a record
  // of 26 + 12 x 8 x 30000 x 4096 = 11796480026 bytes.
  const Case cases[] = {
      {"9 Stokes", [](AUVXHeader& h) { h.stokes.nStokes = 9; }},
      {"negative Stokes", [](AUVXHeader& h) { h.stokes.nStokes = -1; }},
      {"negative IFs", [](AUVXHeader& h) { h.IFs = -2; }},
      {"IFs beyond 16 bits", [](AUVXHeader& h) { h.IFs = 40000; }},
      {"negative channels", [](AUVXHeader& h) { h.channels = -1; }},
      {"negative count", [](AUVXHeader& h) { h.count = -5; }},
      {"record beyond 2 GiB", [](AUVXHeader& h) { h.stokes.nStokes = 8; h.IFs = 30000; h.channels = 4096; }},
  };
  std::string before = readAll(p);
  for (const Case& c : cases) {
    AUVXHeader h = good;
    c.spoil(h);
    EXPECT_EQ(f.Write(h), 0) << c.what;
    EXPECT_FALSE(f.ErrorText().IsEmpty()) << c.what;
    // A refused header must not be taken over in part: the record size stays at 74, the value of
    // the last accepted one.
    EXPECT_EQ(f.recSize(), 26 + 12 * 4) << c.what;
  }
  EXPECT_EQ(readAll(p), before) << "nothing written";
  f.Abandon();
}

TEST(AUVXFile, RecordsAreNeverWrittenIntoTheTables) {
  TempDir dir;
  std::string p = dir.path("grow.zid");
  AUVXFile f;
  ASSERT_EQ(f.Open(p.c_str(), 1), 1);
  AUVXHeader h = makeHeader(Shape{1, 1, 4, 2});
  ASSERT_EQ(f.Write(h), 1);
  AUVXVisibility vis(f);
  for (int n = 0; n < 2; ++n) {
    AUVXGroup g = sampleGroup(n);
    ASSERT_TRUE(f.SeekUVGroup(n) && g.store(f) && vis.store(f));
  }
  std::unique_ptr<AUVXTable> t(sampleTable("NX", 2));
  // The first table fixes the place of the directory at 481 + 2 x 74 = 629. From here on the
  // record count can no longer change in either direction.
  f.AddTable(*t);
  ASSERT_EQ(f.Failed(), 0);
  EXPECT_EQ(f.tablesOffset(), 481 + 2 * f.recSize());
  std::string before = readAll(p);
  h.count = 3;
  EXPECT_EQ(f.Write(h), 0) << "a third record would overwrite the directory";
  EXPECT_EQ(f.count(), 2);
  h.count = 1;
  EXPECT_EQ(f.Write(h), 0) << "the directory would no longer follow the last record";
  EXPECT_NE(f.ErrorText().Find("before the table directory"), -1);
  EXPECT_EQ(f.count(), 2);
  h.count = 2;
  EXPECT_EQ(f.Write(h), 1) << "the same count may be written again";
  AUVXGroup g = sampleGroup(2);
  // Seeking to index 2 is allowed, since it is the end of the records, but that is also the first
  // byte of the directory. The store is what must be refused.
  ASSERT_EQ(f.SeekUVGroup(2), 1);
  EXPECT_EQ(g.store(f), 0);
  // Compared before Close, so the snapshot taken after AddTable shows that neither the refused
  // headers nor the refused record reached the file.
  EXPECT_EQ(readAll(p), before);
  EXPECT_EQ(f.Close(), 0) << "a refused record write leaves the file incomplete";
}

// Every record of in positioned with SeekUVGroup, read and written to out by itself.
void copyRecordByRecord(AUVXFile& in, AUVXFile& out) {
  AUVXGroup g;
  AUVXVisibility vis(in);
  for (int n = 0; n < in.count(); ++n) {
    ASSERT_TRUE(in.SeekUVGroup(n) && g.load(in) && vis.load(in));
    ASSERT_TRUE(out.SeekUVGroup(n) && g.store(out) && vis.store(out));
  }
}

TEST(AUVXFile, AttachedFilesAndBufferedFiles) {
  TempDir dir;
  std::string p = dir.path("a.zid"), q = dir.path("b.zid");
  std::unique_ptr<AUVXTable> t1(sampleTable("NX", 4)), t2(sampleTable("AN", 2, 5));
  AUVXTable* tables[] = {t1.get(), t2.get()};
  ASSERT_EQ(writeSample(p, kShape, tables, 2), 1);

  // The same file through a buffered stream is byte-identical.
  {
    AUVXFile f;
    ASSERT_EQ(f.OpenBuff(q.c_str(), 1, 1 << 16), 1);
    AUVXHeader h;
    AUVXFile in;
    ASSERT_EQ(in.OpenBuff(p.c_str(), 0, 1 << 20), 1);
    // The header is copied from the source instead of built anew, so the value ranges and record
    // count match and a byte comparison is possible.
    ASSERT_EQ(h.load(in), 1);
    ASSERT_EQ(f.Write(h), 1);
    ASSERT_NO_FATAL_FAILURE(copyRecordByRecord(in, f));
    // The tables are added in the source's order. The directory lists them in that order, and
    // swapping them would change the bytes.
    for (const char* code : {"NX", "AN"}) {
      std::unique_ptr<AUVXTable> t(in.GetTable(code));
      ASSERT_TRUE(t) << code;
      f.AddTable(*t);
    }
    EXPECT_EQ(f.Close(), 1) << f.ErrorText().GetString();
  }
  EXPECT_EQ(readAll(q), readAll(p));

  // Records positioned one by one through a buffered stream, no table: the buffer the seeks keep
  // counts when the file is closed.
  {
    AUVXFile f, in;
    ASSERT_EQ(in.Open(p.c_str(), 0), 1);
    // The target still holds the longer file with tables from the block above. The exact
    // comparison below also shows that opening for writing drops the old contents.
    ASSERT_EQ(f.OpenBuff(q.c_str(), 1, 1 << 16), 1);
    AUVXHeader h(in);
    ASSERT_EQ(f.Write(h), 1);
    ASSERT_NO_FATAL_FAILURE(copyRecordByRecord(in, f));
    EXPECT_EQ(f.Close(), 1) << f.ErrorText().GetString();
  }
  // Header and records as in the source (which has a directory behind them).
  EXPECT_TRUE(readAll(q).substr(16) == readAll(p).substr(16, 481 - 16 + 10 * kRecSize));
  // The comparison above skips the 16-byte preamble because the source's directory offset differs,
  // so the mark is checked by itself.
  EXPECT_EQ(at<int32_t>(readAll(q), 0), 1003);

  // A borrowed file is closed but not deleted.
  AFile own;
  ASSERT_EQ(own.Open(p.c_str(), 0x8001), 1);
  {
    AUVXFile f;
    // The arguments after the file are the writing flag and the ownership flag: here an existing
    // file is read and stays the caller's.
    ASSERT_EQ(f.Attach(&own, 0, 0), 1);
    EXPECT_EQ(f.count(), 10);
    EXPECT_EQ(f.GetFile(), &own);
  }
  // The object is still valid after the block because it was only borrowed, but its file has been
  // closed.
  EXPECT_EQ(own.IsOpen(), 0);

  // An owned one is deleted with the object (the sanitizer checks the leak).
  AFile* given = new AFile;
  ASSERT_EQ(given->Open(p.c_str(), 0x8001), 1);
  {
    AUVXFile f;
    EXPECT_EQ(f.Attach(given, 0, 1), 1);
  }

  // Rewriting a complete file in place: its old mark and directory do not survive a stop half-way.
  AFile again;
  ASSERT_EQ(again.Open(p.c_str(), 0x8001), 1);
  {
    AUVXFile f;
    ASSERT_EQ(f.Attach(&again, 1, 0), 1);
    AUVXHeader h = makeHeader(kShape);
    ASSERT_EQ(f.Write(h), 1);
    // The ten old records are still in place behind the new header, so without a cleared mark the
    // file would look complete.
    f.Abandon();
  }
  std::string b = readAll(p);
  EXPECT_EQ(at<int32_t>(b, 0), 0);
  EXPECT_EQ(at<int64_t>(b, 8), 0);
  AUVXFile r;
  EXPECT_EQ(r.Open(p.c_str(), 0), 0);
}

TEST(AUVXFile, ObjectsWithoutAFile) {
  // Calls on an object that never had a file must return their failure values, and closing it
  // counts as success because there is nothing to finish.
  AUVXFile never;  // destroyed without touching anything
  EXPECT_EQ(never.Close(), 1);
  EXPECT_EQ(never.GetTable("NX"), nullptr);
  AUVXHeader h;
  EXPECT_EQ(never.Write(h), 0);
  EXPECT_EQ(never.SeekUVGroup(0), 0);
  TempDir dir;
  AUVXFile missing;
  EXPECT_EQ(missing.Open(dir.path("nothing.zid").c_str(), 0), 0);
  EXPECT_FALSE(missing.ErrorText().IsEmpty());
}

TEST(AUVXFile, ReadOnlyFileCannotBeOpened) {
  // Permission bits do not stop root, so as root the open would succeed and the test would say
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  TempDir dir;
  std::string p = dir.path("ro.zid");
  ASSERT_EQ(writeSample(p, Shape{1, 1, 4, 1}), 1);
  std::filesystem::permissions(p, std::filesystem::perms::owner_read);
  AUVXFile f;
  EXPECT_EQ(f.Open(p.c_str(), 0), 0) << "reading opens for update too";
}

// Damaged files: refused by every way of opening, with a reason, and left untouched.
namespace {

// One way to spoil a good file. The function edits the file's bytes as a string; a null reason
// means that any non-empty error text will do.
struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
  const char* says = nullptr;  // a part of the reason given, where it matters
};

// Works on a copy of the good bytes, so cases do not add up. The path, buffered and attached ways
// of opening each get their own block, whose end closes the file before the next one opens it and
// before the final comparison.
void spoilAndCheck(const std::string& good, const Damage& d, const std::string& p) {
  std::string b = good;
  d.apply(b);
  writeAll(p, b);
  {
    AUVXFile f;
    EXPECT_EQ(f.Open(p.c_str(), 0), 0) << d.what;
    EXPECT_FALSE(f.ErrorText().IsEmpty()) << d.what;
    if (d.says) {
      EXPECT_NE(f.ErrorText().Find(d.says), -1) << d.what << ": " << f.ErrorText().GetString();
    }
    // After the refusal the object is used as if it had opened. A header write, a new table and a
    // table lookup must all come to nothing, or the damaged file would be altered.
    AUVXHeader h = makeHeader(kShape);
    std::unique_ptr<AUVXTable> t(sampleTable("XX", 1));
    EXPECT_EQ(f.Write(h), 0) << d.what;
    f.AddTable(*t);
    EXPECT_EQ(f.GetTable("NX"), nullptr);
    f.Close();
  }
  {
    AUVXFile f;
    EXPECT_EQ(f.OpenBuff(p.c_str(), 0, 4096), 0) << d.what;
  }
  {
    AFile raw;
    ASSERT_EQ(raw.Open(p.c_str(), 0x8001), 1);
    AUVXFile f;
    EXPECT_EQ(f.Attach(&raw, 0, 0), 0) << d.what;
  }
  EXPECT_EQ(readAll(p), b) << d.what << ": nothing is written to a refused file";
}

}  // namespace

TEST(AUVXFile, DamagedFilesAreRefused) {
  TempDir dir;
  std::string p = dir.path("good.zid");
  std::unique_ptr<AUVXTable> t1(sampleTable("NX", 4)), t2(sampleTable("SU", 3, 9));
  AUVXTable* tables[] = {t1.get(), t2.get()};
  ASSERT_EQ(writeSample(p, kShape, tables, 2), 1);
  const std::string good = readAll(p);
  // The directory takes 2 + 128 x 16 = 2050 bytes, a count and 128 entries of id, offset and size,
  // whatever number of tables is in use. The blocks start right behind it.
  const size_t blocks = kDir + 2050;
  ASSERT_EQ(good.size(), blocks + t1->GetSize() + t2->GetSize());

  // Entry k of the directory starts at kDir + 2 + 16k, with the id at +0, the block offset at +4
  // and the size at +12. Cases that name a reason are those that another check might also catch,
  // so the text shows which check refused them.
  const Damage cases[] = {
      {"no completion mark", [](std::string& b) { put<int32_t>(b, 0, 0); }},
      {"another mark", [](std::string& b) { put<int32_t>(b, 0, 1002); }},
      {"shorter than the preamble", [](std::string& b) { b.resize(12); }},
      {"cut in the header", [](std::string& b) { b.resize(300); }},
      {"cut in the records", [](std::string& b) { b.resize(481 + 9 * kRecSize + 100); }},
      {"cut in the directory", [](std::string& b) { b.resize(kDir + 1000); }},
      {"cut in the last table block", [&](std::string& b) { b.resize(b.size() - 10); }},
      {"directory count 129", [](std::string& b) { put<int16_t>(b, kDir, 129); }},
      {"directory count -1", [](std::string& b) { put<int16_t>(b, kDir, -1); }},
      {"directory count beyond the entries", [](std::string& b) { put<int16_t>(b, kDir, 3); }},
      {"directory offset past the end", [](std::string& b) { put<int64_t>(b, 8, (int64_t)b.size() - 100); }},
      {"directory inside the records", [](std::string& b) { put<int64_t>(b, 8, 481 + kRecSize); }},
      {"table block past the end", [](std::string& b) { put<int64_t>(b, kDir + 6, (int64_t)b.size()); }},
      {"table block inside the directory", [](std::string& b) { put<int64_t>(b, kDir + 6, kDir + 20); }},
      {"table size below a block", [](std::string& b) { put<int32_t>(b, kDir + 14, 10); }},
      {"Stokes count 9", [](std::string& b) { put<int16_t>(b, 192, 9); }},
      {"negative Stokes count", [](std::string& b) { put<int16_t>(b, 192, -3); }},
      {"negative IFs", [](std::string& b) { put<int32_t>(b, 210, -4); }},
      {"negative record count", [](std::string& b) { put<int32_t>(b, 16, -1); }},
      {"record count beyond the file", [](std::string& b) { put<int32_t>(b, 16, 11); }},
      {"data start inside the header", [](std::string& b) { put<int32_t>(b, 4, 100); }},
      {"huge channel count", [](std::string& b) { put<int32_t>(b, 214, 1 << 30); }},
      // One Stokes product where the records hold two: 10 records of 794 bytes end long before
      // the directory, and the records would be misread.
      {"records shorter than written", [](std::string& b) { put<int16_t>(b, 192, 1); }, "does not follow the last record"},
      // A zero count there would have opened with no tables at all.
      {"directory inside the table area", [](std::string& b) { put<int64_t>(b, 8, kDir + 2050 + 18); },
       "does not follow the last record"},
      {"second block 4 bytes into the first", [](std::string& b) { put<int64_t>(b, kDir + 2 + 16 + 4, kDir + 2050 + 4); },
       "overlap"},
      {"first entry 40 bytes longer than its block",
       [](std::string& b) { put<int32_t>(b, kDir + 2 + 12, at<int32_t>(b, kDir + 2 + 12) + 40); }, "overlap"},
      {"last entry 40 bytes longer than its block",
       [](std::string& b) {
         // The file grows by the same 40 bytes, so the longer entry still ends inside it. What
         // gives the damage away is the block's own contents, which come to a smaller size than
         // the entry.
         put<int32_t>(b, kDir + 2 + 16 + 12, at<int32_t>(b, kDir + 2 + 16 + 12) + 40);
         b.append(40, '\0');
       },
       "its directory entry says"},
      {"entries swapped",
       [](std::string& b) {
         // Offsets and sizes stay right and only the ids change places. This can be noticed only
         // by comparing each entry with the id stored in its block.
         int32_t id0 = at<int32_t>(b, kDir + 2), id1 = at<int32_t>(b, kDir + 2 + 16);
         put<int32_t>(b, kDir + 2, id1);
         put<int32_t>(b, kDir + 2 + 16, id0);
       },
       "not the table"},
  };
  for (const Damage& d : cases) spoilAndCheck(good, d, dir.path("bad.zid"));
}

// A header whose frequencies could not fit its file: no Stokes products made records of 26
// bytes whatever the channels, and every frequency list was made at the claimed size.
TEST(AUVXFile, FrequenciesBeyondTheFileAreRefusedBeforeAnyList) {
  TempDir dir;
  std::string p = dir.path("none.zid");
  ASSERT_EQ(writeSample(p, Shape{1, 1, 8, 0}), 1);
  const std::string good = readAll(p);
  const Damage cases[] = {
      {"no Stokes products, 671088640 channels",
       [](std::string& b) {
         // Without Stokes products a record is 26 bytes for any channel count, so the record size
         // check alone cannot notice the huge channel count. At 8 bytes each, 671088640
         // frequencies would take 5 GiB.
         put<int16_t>(b, 192, 0);
         put<int32_t>(b, 214, 671088640);
       },
       "Stokes count 0"},
      {"one Stokes product, 100000000 channels", [](std::string& b) { put<int32_t>(b, 214, 100000000); },
       "frequencies"},
      {"30000 IFs of 1000 channels", [](std::string& b) {
         // Both numbers are acceptable on their own, 30000 being below 32767. It is their product
         // of 30 million frequencies that a file of 481 bytes cannot support.
         put<int32_t>(b, 210, 30000);
         put<int32_t>(b, 214, 1000);
       }, "frequencies"},
  };
  for (const Damage& d : cases) {
    // Created anew for each case and before the first open, so the largest allocation covers every
    // way of opening as well as the frequency list below.
    AllocWatch watch;
    spoilAndCheck(good, d, dir.path("bad.zid"));
    std::string b = good;
    d.apply(b);
    AMemFile mem(b);
    AUVXFile f;
    EXPECT_EQ(f.Attach(&mem, 0, 0), 0) << d.what;
    // Building a list from a refused file must not use the claimed sizes either; the object keeps
    // whatever geometry the failed Attach left.
    AUVXFreqs freqs(f, 1);
    if (AllocWatch::Works()) {
      // The bound is 1 MiB. 100 million frequencies at 8 bytes each would need 800 MB in one
      // piece.
      EXPECT_LT(watch.Largest(), 1u << 20) << d.what;
    }
  }
  // The fault as the fuzzer found it.
  AMemFile found(readAll(std::string(SUITE_TESTDATA) + "/fuzz/zid_file/fault_wide_no_stokes.zid"));
  AUVXFile f;
  EXPECT_EQ(f.Attach(&found, 0, 0), 0);
  EXPECT_FALSE(f.ErrorText().IsEmpty());
}

TEST(AUVXFile, FailedSeekForATableWritesNothing) {
  TempDir dir;
  std::string p = dir.path("seek.zid");
  // Handed over with the ownership flag set, so it is not deleted here.
  auto* file = new SeekFailFile;
  ASSERT_EQ(file->Open(p.c_str(), 0x8101), 1);
  file->failAt = kDir + 2050;  // where the first block goes
  AUVXFile f;
  ASSERT_EQ(f.Attach(file, 1, 1), 1);
  AUVXHeader h = makeHeader(kShape);
  ASSERT_EQ(f.Write(h), 1);
  AUVXVisibility vis(f);
  for (int n = 0; n < 10; ++n) {
    AUVXGroup g = sampleGroup(n);
    ASSERT_TRUE(f.SeekUVGroup(n) && g.store(f) && vis.store(f));
  }
  std::unique_ptr<AUVXTable> t(sampleTable("NX", 3));
  f.AddTable(*t);
  // The failure is read from the file object's error state after AddTable.
  EXPECT_NE(f.Failed(), 0);
  EXPECT_FALSE(f.ErrorText().IsEmpty());
  AUVXTableHeader d(f);
  EXPECT_EQ(d.count(), 0) << "the directory does not list the table";
  EXPECT_EQ(f.Close(), 0);
  std::string b = readAll(p);
  // The directory has been written, with a count of 0, and the file ends right behind it at 18151.
  // A block stored after the failed seek would have made it longer or changed its bytes.
  EXPECT_EQ(b.size(), (size_t)kDir + 2050) << "no block written anywhere";
  EXPECT_EQ(at<int32_t>(b, 0), 0);

  // The same on a complete file opened for update: the file stays as it was.
  std::string q = dir.path("upd.zid");
  ASSERT_EQ(writeSample(q, kShape, nullptr, 0), 1);
  std::unique_ptr<AUVXTable> first(sampleTable("AN", 2));
  {
    AUVXFile u;
    ASSERT_EQ(u.Open(q.c_str(), 0), 1);
    u.AddTable(*first);
    ASSERT_EQ(u.Failed(), 0);
  }
  const std::string before = readAll(q);
  auto* upd = new SeekFailFile;
  ASSERT_EQ(upd->Open(q.c_str(), 0x8001), 1);
  // The next block would go behind the first table's block. The directory is already there in this
  // file, so the failure hits an update and not a new file.
  upd->failAt = kDir + 2050 + first->GetSize();
  AUVXFile u;
  ASSERT_EQ(u.Attach(upd, 0, 1), 1);
  u.AddTable(*t);
  EXPECT_NE(u.Failed(), 0);
  // The explicit Close puts out anything still held back before the bytes are compared; the object
  // itself lives to the end of the test.
  u.Close();
  EXPECT_EQ(readAll(q), before);
}

}  // namespace zid_zid_file_test
