// Record writes held in the file object's window: every read sees them, the file ends byte for byte as
// when each write goes out at once, the window makes few system calls, and a write that fails on its
// way out fails the save.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include <platcore/files.h>

#include "test_util.h"
#include "zid_test_util.h"

namespace zid_record_window_test {

using namespace zidtest;

namespace {

// 1562-byte records, 2000 of them: three windows' worth; the comparisons take a window and a half.
const Shape kShape{2, 4, 16, 2000};
const Shape kSmall{2, 4, 16, 800};

// A descriptor file that counts its writes and seeks.
class CountingFile : public AFile {
public:
  int writes = 0, seeks = 0;
  int Write(const void* buf, int count) override {
    ++writes;
    return AFile::Write(buf, count);
  }
  int Seek(const int64_t& pos) override {
    ++seeks;
    return AFile::Seek(pos);
  }
};

// The same calls on a file through the window and on a copy through a borrowed descriptor, which goes
// to the file at each call; every read must give both the same bytes.
struct Pair {
  AUVXFile buffered, plain;
  AFile raw;
  std::string bufferedPath, plainPath;

  Pair(TempDir& dir, const std::string& source) : bufferedPath(dir.path("b.zid")), plainPath(dir.path("p.zid")) {
    writeAll(bufferedPath, readAll(source));
    writeAll(plainPath, readAll(source));
    EXPECT_EQ(buffered.Open(bufferedPath.c_str(), 0), 1);
    EXPECT_EQ(raw.Open(plainPath.c_str(), 0x8001), 1);
    EXPECT_EQ(plain.Attach(&raw, 0, 0), 1);
  }
  template <class Op>
  void both(Op op) {
    op(buffered);
    op(plain);
  }
  void readBoth(std::function<int(AUVXFile&, std::string&)> read, const char* what, int n) {
    std::string a, b;
    int ra = read(buffered, a), rb = read(plain, b);
    EXPECT_EQ(ra, rb) << what << " " << n;
    EXPECT_TRUE(a == b) << what << " " << n << ": the read does not see what was written";
  }
};

int readGroup(AUVXFile& f, int n, std::string& out) {
  AUVXGroup g;
  int ok = f.SeekUVGroup(n) && g.load(f);
  out.assign((const char*)&g, sizeof g);
  return ok;
}

int readValues(AUVXFile& f, int n, std::string& out) {
  AUVXVisibility v(f);
  int ok = f.SeekUVVis(n) && v.load(f);
  out.assign((const char*)v.lpArray(), (size_t)v.count() * sizeof(AUVXComplex));
  return ok;
}

int writeGroup(AUVXFile& f, int n, int tag) {
  AUVXGroup g = sampleGroup(n);
  g.flags = (uint8_t)(tag & 1);
  g.time += tag;
  return f.SeekUVGroup(n) && g.store(f);
}

int writeValues(AUVXFile& f, int n, int tag) {
  AUVXVisibility v(f);
  fillSample(v, n + 7 * tag);
  return f.SeekUVVis(n) && v.store(f);
}

}  // namespace

TEST(RecordWindow, ReadsSeeTheWritesAndTheFileEndsAsWithWritesMadeAtOnce) {
  TempDir dir;
  const std::string source = dir.path("s.zid");
  ASSERT_EQ(writeSample(source, kSmall), 1);
  const int N = kSmall.count;
  struct Case {
    const char* what;
    std::function<void(Pair&)> run;
  };
  const Case cases[] = {
      {"values rewritten in order, each read back",
       [&](Pair& p) {
         for (int n = 0; n < N; ++n) {
           p.both([&](AUVXFile& f) { EXPECT_EQ(writeValues(f, n, 1), 1); });
           if (n % 97 == 0) p.readBoth([&](AUVXFile& f, std::string& s) { return readValues(f, n, s); }, "values", n);
         }
       }},
      {"each header read, changed and written back",
       [&](Pair& p) {
         for (int n = 0; n < N; ++n) {
           p.readBoth([&](AUVXFile& f, std::string& s) { return readGroup(f, n, s); }, "group", n);
           p.both([&](AUVXFile& f) { EXPECT_EQ(writeGroup(f, n, 3), 1); });
         }
       }},
      {"every 45th header, then blocks of records read",
       [&](Pair& p) {
         for (int n = 5; n < N; n += 45) p.both([&](AUVXFile& f) { EXPECT_EQ(writeGroup(f, n, 1), 1); });
         for (int first = 0; first + 40 <= N; first += 150)
           p.readBoth(
               [&](AUVXFile& f, std::string& s) {
                 s.resize((size_t)40 * f.recSize());
                 return f.ReadUVGroups(first, 40, s.data());
               },
               "block", first);
       }},
      {"blocks read ahead of the values written",
       [&](Pair& p) {
         for (int first = 0; first < N; first += 300) {
           const int count = std::min(300, N - first);
           p.readBoth(
               [&](AUVXFile& f, std::string& s) {
                 s.resize((size_t)count * f.recSize());
                 return f.ReadUVGroups(first, count, s.data());
               },
               "block", first);
           for (int n = first; n < first + count; ++n)
             p.both([&](AUVXFile& f) { EXPECT_EQ(writeValues(f, n, 2), 1); });
         }
       }},
      {"backwards, with the header written between",
       [&](Pair& p) {
         for (int n = N - 1; n >= 0; n -= 3) p.both([&](AUVXFile& f) { EXPECT_EQ(writeValues(f, n, 5), 1); });
         AUVXHeader h(p.plain);
         h.minTimeStep = 123;
         p.both([&](AUVXFile& f) { EXPECT_EQ(f.Write(h), 1); });
         for (int n = 1; n < N; n += 2) p.both([&](AUVXFile& f) { EXPECT_EQ(writeGroup(f, n, 2), 1); });
       }},
      {"records at random, the file handed out half-way",
       [&](Pair& p) {
         std::mt19937 rng(7);
         std::uniform_int_distribution<int> rec(0, N - 1), near(-3, 3), kind(0, 4);
         int n = 0;
         for (int step = 0; step < 1000; ++step) {
           n = kind(rng) == 0 ? rec(rng) : std::clamp(n + near(rng), 0, N - 1);
           switch (kind(rng)) {
             case 0: p.both([&](AUVXFile& f) { EXPECT_EQ(writeGroup(f, n, step), 1); }); break;
             case 1: p.both([&](AUVXFile& f) { EXPECT_EQ(writeValues(f, n, step), 1); }); break;
             case 2: p.readBoth([&](AUVXFile& f, std::string& s) { return readGroup(f, n, s); }, "group", n); break;
             default: p.readBoth([&](AUVXFile& f, std::string& s) { return readValues(f, n, s); }, "values", n);
           }
           if (step == 500) {
             // The bytes held back are there for the caller's own reads of the file underneath.
             p.both([&](AUVXFile& f) { EXPECT_EQ(f.SeekUVGroup(n), 1); });
             std::string a(26, '\0'), b(26, '\0');
             ASSERT_EQ(p.buffered.GetFile()->ReadL(a.data(), 26), 1);
             ASSERT_EQ(p.plain.GetFile()->ReadL(b.data(), 26), 1);
             EXPECT_TRUE(a == b);
           }
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pair p(dir, source);
    c.run(p);
    EXPECT_EQ(p.buffered.Failed(), 0);
    EXPECT_EQ(p.buffered.Close(), 1) << p.buffered.ErrorText().GetString();
    EXPECT_EQ(p.plain.Close(), 1);
    EXPECT_TRUE(readAll(p.bufferedPath) == readAll(p.plainPath));
  }

  // A new file written record by record, values before headers in every second record.
  std::string a = dir.path("new_b.zid"), b = dir.path("new_p.zid");
  AFile raw;
  ASSERT_EQ(raw.Open(b.c_str(), 0x8101), 1);
  AUVXFile fa, fb;
  ASSERT_EQ(fa.Open(a.c_str(), 1), 1);
  ASSERT_EQ(fb.Attach(&raw, 1, 0), 1);
  for (AUVXFile* f : {&fa, &fb}) {
    AUVXHeader h = makeHeader(kSmall);
    ASSERT_EQ(f->Write(h), 1);
    for (int n = 0; n < N; ++n) {
      const int valuesFirst = n % 2;
      ASSERT_EQ(!valuesFirst || writeValues(*f, n, 0), 1);
      ASSERT_EQ(writeGroup(*f, n, 0), 1);
      ASSERT_EQ(valuesFirst || writeValues(*f, n, 0), 1);
    }
    std::unique_ptr<AUVXTable> t(sampleTable("NX", 3));
    f->AddTable(*t);
    EXPECT_EQ(f->Close(), 1) << f->ErrorText().GetString();
  }
  EXPECT_TRUE(readAll(a) == readAll(b));
}

TEST(RecordWindow, RecordsWrittenOneByOneMakeFewSystemCalls) {
  TempDir dir;
  const std::string p = dir.path("c.zid");
  ASSERT_EQ(writeSample(p, kShape), 1);
  for (int owned : {1, 0}) {
    std::unique_ptr<CountingFile> kept(new CountingFile);
    CountingFile* raw = kept.get();
    ASSERT_EQ(raw->Open(p.c_str(), 0x8001), 1);
    AUVXFile f;
    ASSERT_EQ(f.Attach(raw, 0, owned), 1);
    if (owned) kept.release();
    raw->writes = raw->seeks = 0;
    for (int n = 0; n < kShape.count; ++n) ASSERT_EQ(writeValues(f, n, 1), 1);
    ASSERT_EQ(f.Flush(), 1);
    if (owned) {
      // 3 MB of records: a few windows, each a read of the bytes between the values and a write.
      EXPECT_LE(raw->writes, 6);
      EXPECT_LE(raw->seeks, 12);
    } else {
      EXPECT_EQ(raw->writes, kShape.count) << "a borrowed file is written at each call";
    }
  }
}

TEST(RecordWindow, AWriteThatFailsOnItsWayOutFailsTheSave) {
  TempDir dir;
  const std::string source = dir.path("s.zid");
  ASSERT_EQ(writeSample(source, kShape), 1);
  const std::string before = readAll(source);
  struct Case {
    const char* what;
    int write;  // a new file, else the complete one rewritten in place
    std::function<int(AUVXFile&)> last;  // the call that makes the window go out, and must fail
  };
  const Case cases[] = {
      {"a new file, at Close", 1, [](AUVXFile& f) { return f.Close(); }},
      {"a new file, at the last header", 1, [](AUVXFile& f) { AUVXHeader h = makeHeader(kShape); return f.Write(h); }},
      {"in place, at Flush", 0, [](AUVXFile& f) { return f.Flush(); }},
      {"in place, at Close", 0, [](AUVXFile& f) { return f.Close(); }},
      {"in place, at a read that needs what was written", 0, [](AUVXFile& f) {
         std::string s((size_t)3 * f.recSize(), '\0');
         return f.ReadUVGroups(kShape.count - 301, 3, s.data());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string p = dir.path("f.zid");
    writeAll(p, before);
    AUVXFile f;
    ASSERT_EQ(f.Open(p.c_str(), c.write), 1);
    if (c.write) {
      AUVXHeader h = makeHeader(kShape);
      ASSERT_EQ(f.Write(h), 1);
    }
    // Room for the first record only: the rest is held back in the window and cannot go out.
    plat::setWriteBudget(2 * 1562);
    int accepted = 1;
    for (int n = kShape.count - 300; n < kShape.count; ++n)
      accepted &= (c.write ? writeGroup(f, n, 0) : 1) && writeValues(f, n, 4);
    EXPECT_EQ(accepted, 1) << "the writes are held back";
    EXPECT_EQ(c.last(f), 0);
    plat::setWriteBudget(-1);
    EXPECT_NE(f.Failed(), 0);
    EXPECT_FALSE(f.ErrorText().IsEmpty());
    f.Close();
    if (c.write) {
      AUVXFile r;
      EXPECT_EQ(r.Open(p.c_str(), 0), 0) << "a new file stays without its mark";
    }
  }
}

}  // namespace zid_record_window_test
