// The parameter file: a new file byte by byte, records rewritten in place, the times list, slots that never
// overflow, header lines of any length, files that are refused, and the fixed records byte by byte.
#include <foundation/AMemFile.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/files.h>

#include "iterimage_test_util.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFInitModelPar.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFSelfCalPar.h"
#include "project/ZorFFUVXTimes.h"

namespace project_parfile_test {

using namespace itertest;

namespace {

// Copies the bytes instead of casting the pointer, because an offset in the file need not be
// aligned for T. Nothing checks the range: offset + sizeof(T) must lie within the string.
template <class T>
T at(const std::string& bytes, size_t offset) {
  T v{};
  std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

// Serialises a record into memory, so that records can be compared with file slots, or with each
// other, without an equality operator. A failed Store marks the test as failed but still returns
// the bytes written so far.
template <class R>
std::string stored(R& record) {
  AMemFile m;
  EXPECT_EQ(record.Store(m), 1);
  return m.bytes();
}

bool allZero(const std::string& s) { return s.find_first_not_of('\0') == std::string::npos; }

// An input file, its project and a new parameter file in a folder of their own. ok stays 0 when
// any step of the setup fails, so a test asserts it before using the rest. The counter starts at
// 5, 5, 5 so that values set by CreateNewParFile can be told from leftovers.
struct Made {
  TempDir dir;
  std::string zid, sfp;
  ZorFFProject project;
  ZorFFIterCounter counter{5, 5, 5};
  int ok = 0;

  // unselected: source numbers left out of the project.
  explicit Made(const zidsim::Observation& o, std::set<int> unselected = {}) {
    zid = dir.path("in.zid");
    sfp = dir.path("p.sfp");
    if (!zidsim::writeZID(zid, o) || !buildProject(project, zid, dir.dir(), "P")) return;
    // The selection has to be made before the file is created, because the section counts are
    // taken from the selected sources.
    for (int k = 0; k < project.params.count(); ++k)
      if (unselected.count(project.params(k).Number())) project.params(k).selected = 0;
    ok = CreateNewParFile(sfp.c_str(), project, counter);
  }
  // Reads the file anew at each call, so a test sees what is on disk now and not what it was at
  // creation.
  std::string bytes() const { return bytesOf(sfp); }
};

// The file starts with the magic number and the three counter fields, 16 bytes in all. Eight
// directory entries of offset, count and slot size follow, 12 bytes each, so the first section
// starts at 16 + 8 * 12 = 112.
TEST(ParFile, NewFileLayoutByteByByte) {
  Made m(oneSource());
  ASSERT_EQ(m.ok, 1);
  const std::string b = m.bytes();
  const std::string header = stored(m.project);
  const int h = (int)header.size(), w = m.project.CountWorkItems();
  ASSERT_EQ(w, 2) << "RR and LL: one work item each";

  EXPECT_EQ(at<int32_t>(b, 0), 1100);
  EXPECT_EQ(at<int32_t>(b, 4), 0);
  EXPECT_EQ(at<int32_t>(b, 8), 10);
  EXPECT_EQ(at<int32_t>(b, 12), 0);
  EXPECT_EQ(m.counter.iteration, 0);
  EXPECT_EQ(m.counter.runUpTo, 10);
  EXPECT_EQ(m.counter.classic, 0);

  // Sections lie back to back, each taking count times slot size. With two work items, e3 is e2 +
  // 4096 and e4 is e3 + 264.
  const int e1 = 112 + h, e2 = e1 + 2480, e3 = e2 + w * 2048, e4 = e3 + w * 132, e5 = e4 + 56;
  // Entry 6, the times, starts 56 bytes after the switches although these take only 32, and has
  // size 0 in a new file. The file ends at e5 + 32, so that offset lies 24 bytes past its end.
  // Entry 7 is empty and points back to 112.
  const int want[8][3] = {{112, 1, h},   {e1, 1, 2480}, {e2, w, 2048},     {e3, w, 132},
                          {e4, 1, 56},   {e5, 1, 32},   {e5 + 56, 1, 0},   {112, 0, 0}};
  for (int s = 0; s < 8; ++s)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(at<int32_t>(b, 16 + 12 * s + 4 * j), want[s][j]) << "entry " << s << "." << j;
  EXPECT_TRUE(b.substr(112, h) == header);
  EXPECT_EQ((int)b.size(), e5 + 32);

  // Section 1: the make-map record of the source, then zeros to the end of the slot.
  AUVXFile zid;
  ASSERT_TRUE(zid.Open(m.zid.c_str(), 0));
  ZorFFMakeParameters make;
  // The expected record is what Setup gives for source 1 with the values below put over it; a
  // change to what a new file stores has to be repeated here.
  make.Setup(zid, 1);
  make.baselines = m.project.params(0).baselines;
  make.mapNX = make.mapNY = 256;
  make.snrWeight = 0;
  make.SetSourceName("SIM-SOURCE");
  EXPECT_TRUE(b.substr(e1, 2480) == stored(make));
  EXPECT_TRUE(allZero(b.substr(e1 + make.StoredSize(), 2480 - make.StoredSize())));
  // Sections 2 and 3: defaults.
  ZorFFCleanPar clean;
  for (int k = 0; k < w; ++k) {
    EXPECT_TRUE(b.substr(e2 + 2048 * k, 2048) == stored(clean)) << k;
    EXPECT_TRUE(allZero(b.substr(e3 + 132 * k, 132))) << k;
  }
  // Section 4: the file's span, a step of 300 s at most, intervals of that step.
  AUVXTIntervalPM span(zid, 1, 1);
  EXPECT_EQ(at<double>(b, e4 + 0), span.TSI);
  EXPECT_EQ(at<double>(b, e4 + 24), span.TS);
  EXPECT_EQ(at<double>(b, e4 + 32), span.TE);
  // The step is the whole span when that is shorter than 300 s: a span of 200 s gives 200, one of
  // 1000 s gives 300.
  EXPECT_EQ(at<double>(b, e4 + 40), std::min(300.0, span.TE - span.TS));
  EXPECT_EQ(at<int32_t>(b, e4 + 48), 0);
  // Section 5: the default switches.
  const int32_t switches[8] = {0, 1, 1, 1, 1, 0, 0, 0};
  EXPECT_EQ(b.substr(e5, 32), std::string((const char*)switches, 32));

  ZorFFParFile f;
  ASSERT_EQ(f.Open(m.sfp.c_str(), 0), 1);
  ZorFFProject back;
  ASSERT_EQ(f.ReadHeader(back), 1);
  EXPECT_TRUE(stored(back) == header);
  ZorFFUVXTimes times;
  // A times section of size 0 must read as an empty list and not as an error, even though its
  // offset lies behind the end of the file.
  EXPECT_EQ(f.ReadTimes(times), 1);
  EXPECT_EQ(times.count(), 0);
}

// Unselected sources have no records; their FQ IDs and groups are not counted.
TEST(ParFile, SectionCountsFollowTheSelectedSources) {
  struct Case {
    std::set<int> unselected;
    // The work items are pairs times groups times combinations: 4 * 2 * 2 = 16 for all sources, 3
    // * 4 = 12 without source 2, and 1 * 4 = 4 for source 2 alone.
    int sources, pairs, works;
  } cases[] = {
      // Source 1 has FQ IDs 1 and 2, sources 2 and 3 one each; 2 IFs are 2 groups; RR and LL two combinations.
      {{}, 3, 4, 16},
      {{2}, 2, 3, 12},
      {{1, 3}, 1, 1, 4},
  };
  for (const Case& c : cases) {
    Made m(threeSources(), c.unselected);
    ASSERT_EQ(m.ok, 1);
    ZorFFParFile f;
    ASSERT_EQ(f.Open(m.sfp.c_str(), 0), 1);
    // Section 1 has a record per source, sections 2 and 3 one per work item, and section 4 one per
    // pair of source and FQ ID.
    EXPECT_EQ(f.Entry(1).count, c.sources);
    EXPECT_EQ(f.Entry(2).count, c.works);
    EXPECT_EQ(f.Entry(3).count, c.works);
    EXPECT_EQ(f.Entry(4).count, c.pairs);
    EXPECT_EQ(m.project.CountSelectedSources(), c.sources);
    EXPECT_EQ(m.project.CountSourceFqPairs(), c.pairs);
    EXPECT_EQ(m.project.CountWorkItems(), c.works);
  }
}

// Each record rewritten at its slot changes no byte outside the slot; the times written later change only
// entry 6's size before the section.
TEST(ParFile, RecordsRewrittenInPlaceLeaveEveryOtherByte) {
  // Without source 2 there are 2 sources, 12 work items and 3 pairs. Records 1, 11 and 2 below are
  // thus the last of sections 1, 3 and 4, where a slot computed too far on would reach the next
  // section.
  Made m(threeSources(), {2});
  ASSERT_EQ(m.ok, 1);
  struct Case {
    const char* what;
    int section, record;  // section -1: the counter
    std::function<int(ZorFFParFile&)> write;
  } cases[] = {
      {"counter", -1, 0, [](ZorFFParFile& f) { return f.WriteCounter({3, 20, 1}); }},
      {"make-map record", 1, 1,
       [](ZorFFParFile& f) {
         ZorFFMakeParameters p;
         p.mapNX = p.mapNY = 512;
         p.SetSourceName("OTHER");
         return p.Store(f);
       }},
      {"CLEAN record", 2, 5,
       [](ZorFFParFile& f) {
         ZorFFCleanPar c;
         c.gain = 0.05;
         c.iterations = 77;
         auto* box = new ARectTrackerInAxis;
         box->rect = ARect<double>(-1, 1, 1, -1);
         c.boxes.Add(box, 0);
         return c.Store(f);
       }},
      {"initial model", 3, 11,
       [](ZorFFParFile& f) {
         ZorFFInitModelPar p;
         p.kind = 2;
         p.SetPath("/maps/start.exm");
         return p.Store(f);
       }},
      {"time intervals", 4, 2,
       [](ZorFFParFile& f) {
         AUVXTIntervalPM t;
         t.TD = 60;
         return t.Store(f);
       }},
      {"switches", 5, 0,
       [](ZorFFParFile& f) {
         ZorFFSelfCalPar p;
         p.amplitude = 1;
         return p.Store(f);
       }},
  };
  for (const Case& c : cases) {
    const std::string before = m.bytes();
    ZorFFParFile f;
    ASSERT_EQ(f.Open(m.sfp.c_str(), 0), 1);
    // The counter occupies bytes 4 to 15, so the default range leaves the magic number among the
    // bytes that must not change.
    size_t from = 4, to = 16;
    if (c.section >= 0) {
      // Store writes at the current position, so the seek has to come directly before it. The
      // counter needs no seek here.
      ASSERT_EQ(f.SeekRecord(c.section, c.record), 1) << c.what;
      from = (size_t)f.Entry(c.section).offset + (size_t)c.record * f.Entry(c.section).size;
      to = from + f.Entry(c.section).size;
    }
    ASSERT_EQ(c.write(f), 1) << c.what;
    // The file is closed before the bytes are read back through the path, so that no write is
    // still pending.
    f.Close();
    const std::string after = m.bytes();
    ASSERT_EQ(after.size(), before.size()) << c.what;
    EXPECT_TRUE(after.substr(0, from) == before.substr(0, from)) << c.what;
    EXPECT_TRUE(after.substr(to) == before.substr(to)) << c.what;
    // The slot itself must differ, otherwise a write that did nothing would pass the comparisons
    // above.
    EXPECT_FALSE(after.substr(from, to - from) == before.substr(from, to - from)) << c.what;
  }

  const std::string before = m.bytes();
  ZorFFUVXTimes times;
  AUVXGroup g;
  // Five different times, 100 down to 60, give five items, since groups are joined only when time,
  // source and FQ selector agree.
  for (int n = 0; n < 5; ++n) {
    g.time = 100.0 - 10 * n;
    g.source = 1;
    g.fqSel = 1;
    g.ant1 = 1;
    g.ant2 = (int8_t)(2 + n % 2);
    times.Add(g, n);
  }
  ZorFFParFile f;
  ASSERT_EQ(f.Open(m.sfp.c_str(), 0), 1);
  ASSERT_EQ(f.WriteTimes(times), 1);
  // The size is the third field of entry 6: 16 + 6 * 12 + 8 = 96. Only these 4 bytes of the old
  // file may change.
  const size_t e6 = (size_t)f.Entry(6).offset, sizeField = 16 + 6 * 12 + 8;
  f.Close();
  const std::string after = m.bytes();
  EXPECT_TRUE(after.substr(0, sizeField) == before.substr(0, sizeField));
  EXPECT_EQ(at<int32_t>(after, sizeField), 4 + 5 * 32);
  const size_t rest = before.size() - sizeField - 4;
  EXPECT_TRUE(after.substr(sizeField + 4, rest) == before.substr(sizeField + 4)) << "the sections before the times";
  // The old file ended with the switches, before entry 6's offset. The bytes skipped on writing
  // the times must read as zeros.
  EXPECT_TRUE(allZero(after.substr(before.size(), e6 - before.size()))) << "the gap behind the switches";
  // The section is a 4-byte count followed by items of 32 bytes, here 4 + 160 = 164.
  EXPECT_EQ(after.size(), e6 + 4 + 5 * 32);
  ZorFFParFile r;
  ASSERT_EQ(r.Open(m.sfp.c_str(), 0), 1);
  ZorFFUVXTimes back;
  ASSERT_EQ(r.ReadTimes(back), 1);
  ASSERT_EQ(back.count(), 5);
  EXPECT_EQ(std::memcmp(back.lpArray(), times.lpArray(), 5 * 32), 0);
}

// A record never runs past its slot: a refused record writes nothing and the slot keeps the old one.
TEST(ParFile, RecordsThatWouldOverflowTheirSlotAreRefused) {
  struct Case {
    const char* what;
    int items;
    int ok;
  } cases[] = {{"698 baselines", 698, 1}, {"699 baselines", 699, 0}, {"15 boxes", 15, 1}, {"16 boxes", 16, 0}};
  for (const Case& c : cases) {
    // The kind of record is chosen by the word "boxes" in the case's text, so a new case for CLEAN
    // boxes has to contain it.
    const bool boxes = std::strstr(c.what, "boxes") != nullptr;
    const int slot = boxes ? 2048 : 2480;
    // The slot is surrounded by 4 guard bytes on each side. The fill is not zero, so that zero
    // padding written outside the slot would show as well.
    AMemFile f(std::string(slot + 8, '\x5a'));
    f.Seek(4);
    int r;
    if (boxes) {
      ZorFFCleanPar p;
      for (int k = 0; k < c.items; ++k) {
        auto* box = new ARectTrackerInAxis;
        box->rect = ARect<double>(k, k + 1, k + 2, k - 1);
        p.boxes.Add(box, 0);
      }
      r = p.Store(f);
    } else {
      ZorFFMakeParameters p;
      // Gives a different pair for each k: k = 61 is 2-3 and k = 697 is 12-39.
      for (int k = 0; k < c.items; ++k) p.baselines.Add(ABaseLineItem(1 + k / 60, 2 + k % 60, false));
      r = p.Store(f);
    }
    EXPECT_EQ(r, c.ok) << c.what;
    const std::string b = f.bytes();
    EXPECT_EQ(b.substr(0, 4), std::string(4, '\x5a')) << c.what;
    EXPECT_EQ(b.substr(4 + slot), std::string(4, '\x5a')) << c.what;
    // A refused record must leave the slot as it was too, so the size has to be known before the
    // first byte is written. An accepted one may change everything between the guards.
    if (c.ok)
      EXPECT_EQ(b.back(), '\x5a') << c.what;
    else
      EXPECT_TRUE(b == std::string(slot + 8, '\x5a')) << c.what;
  }
}

// Lines of any length come back whole; a header cut before a line feed is refused with "---- rerr".
TEST(ParFile, HeaderLinesOfAnyLengthAndCutHeaders) {
  TempDir dir;
  const std::string zid = dir.path("in.zid");
  ASSERT_TRUE(zidsim::writeZID(zid, oneSource()));
  ZorFFProject p;
  ASSERT_TRUE(buildProject(p, zid, dir.dir(), "P"));
  // 127 and 128 lie on both sides of a 128-byte line buffer, and 5000 is far past it. For n = 1
  // the folder is a lone slash.
  for (int n : {1, 127, 128, 300, 5000}) {
    p.workFolder = CString(std::string("/") + std::string((size_t)n - 1, 'w'));
    p.prefix = CString(std::string((size_t)n, 'p'));
    AMemFile f(stored(p));
    ZorFFProject back;
    ASSERT_EQ(back.Load(f), 1) << n;
    EXPECT_EQ(back.workFolder.GetLength(), n);
    EXPECT_EQ(back.prefix.str(), p.prefix.str());
    EXPECT_EQ(back.zidPath.str(), zid);
    EXPECT_EQ(back.params.count(), 1);
  }
  p.workFolder = "/w";
  const std::string full = stored(p);
  // The last cut removes a single byte, so the header is refused even when only its end is
  // lacking.
  for (size_t cut : {(size_t)0, zid.size(), zid.size() + 3, full.size() - 1}) {
    // A new script for every cut makes the box count below that of one Load. It has to exist
    // before Load is called.
    plat::UiScript ui;
    AMemFile f(full.substr(0, cut));
    ZorFFProject back;
    // A refused header must not touch the project: the old prefix has to survive even when some
    // lines could be read.
    back.prefix = "kept";
    EXPECT_EQ(back.Load(f), 0) << cut;
    EXPECT_EQ(back.prefix.str(), "kept");
    ASSERT_EQ(ui.boxCount(), 1) << cut;
    EXPECT_EQ(ui.boxes()[0].text.str(), "---- rerr");
  }
  // A text with a line feed of its own would shift every line after it.
  p.prefix = "a\nb";
  AMemFile f;
  EXPECT_EQ(p.Store(f), 0);
}

TEST(ParFile, FilesOutOfFormAreRefused) {
  Made m(oneSource());
  ASSERT_EQ(m.ok, 1);
  const std::string good = m.bytes();
  // Every case overwrites one 32-bit field of a good file. Offset 44 is the count of section 2, 52
  // the offset of section 3, where 100 falls short of the directory's end at 112, and 36 the slot
  // size of section 1, one more than the 2480 expected.
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  } cases[] = {
      {"magic", 0, 1101},
      {"negative count", 16 + 2 * 12 + 4, -1},
      {"offset inside the directory", 16 + 3 * 12, 100},
      {"slot size", 16 + 1 * 12 + 8, 2481},
  };
  for (const Case& c : cases) {
    std::string b = good;
    std::memcpy(&b[c.offset], &c.value, 4);
    writeAll(m.sfp, b);
    ZorFFParFile f;
    EXPECT_EQ(f.Open(m.sfp.c_str(), 0), 0) << c.what;
  }
  // A times count larger than the section's size.
  std::string b = good;
  const int32_t size = 4 + 32, count = 2;
  std::memcpy(&b[16 + 6 * 12 + 8], &size, 4);
  const int32_t e6 = at<int32_t>(b, 16 + 6 * 12);
  // The size field leaves room for one item while the count says 2. The file is made long enough
  // for both, so the refusal must come from comparing count and size, not from reaching the end of
  // the file.
  b.resize((size_t)e6 + 4 + 64, '\0');
  std::memcpy(&b[(size_t)e6], &count, 4);
  writeAll(m.sfp, b);
  ZorFFParFile f;
  // Open still succeeds, because the count stands in the section and not in the directory;
  // ReadTimes has to find the mismatch.
  ASSERT_EQ(f.Open(m.sfp.c_str(), 0), 1);
  ZorFFUVXTimes times;
  EXPECT_EQ(f.ReadTimes(times), 0);
  EXPECT_EQ(times.count(), 0);
  // One source with RR and LL has two work items, so the valid records are 0 and 1. Likewise the
  // sections end at 7.
  EXPECT_EQ(f.SeekRecord(2, 2), 0) << "past the section's records";
  EXPECT_EQ(f.SeekRecord(8, 0), 0);

  ZorFFParFile none;
  EXPECT_EQ(none.Open(m.dir.path("missing.sfp").c_str(), 0), 0);
}

// The fixed records against bytes laid out by hand.
TEST(ParFile, FixedRecordsByteByByte) {
  // The width written is that of the argument's type, which is why the calls cast each integer to
  // the size of its field.
  auto put = [](std::string& s, size_t off, auto v) { std::memcpy(&s[off], &v, sizeof(v)); };
  {
    std::string want(32, '\0');
    put(want, 0, (int16_t)3);
    put(want, 2, (int16_t)2);
    put(want, 4, (int32_t)5);
    put(want, 8, (int32_t)9);
    put(want, 16, 1234.5);
    // Antenna a sets bit a - 1 of the mask. Antennas 1, 3 and 63 set bits 0, 2 and 62, which gives
    // this value.
    put(want, 24, (uint64_t)0x4000000000000005ull);
    AUVXGroup g;
    g.source = 3;
    g.fqSel = 2;
    g.time = 1234.5;
    g.ant1 = 1;
    g.ant2 = 63;
    ZorFFUVXTimes t;
    t.Add(g, 5);
    g.ant2 = 3;
    // Source, FQ selector and time equal those of the first group, so no item is added: the last
    // record moves from 5 to 9 and antenna 3 joins the mask.
    t.Add(g, 9);
    ASSERT_EQ(t.count(), 1);
    EXPECT_EQ(std::string((const char*)t.lpArray(), 32), want);
  }
  {
    ZorFFIterCounter c{7, 12, 1};
    std::string want(12, '\0');
    put(want, 0, (int32_t)7);
    put(want, 4, (int32_t)12);
    put(want, 8, (int32_t)1);
    // The counter is compared as raw memory, so it has to stay three 32-bit integers in this order
    // without padding.
    EXPECT_EQ(std::string((const char*)&c, 12), want);
  }
  {
    ZorFFSelfCalPar p;
    p.reserved = 9;
    p.secondDerivative = 1;
    std::string want(32, '\0');
    const int32_t v[8] = {0, 1, 1, 1, 1, 0, 0, 1};
    std::memcpy(&want[0], v, 32);
    EXPECT_EQ(stored(p), want) << "the reserved field is written as 0";
    AMemFile f(want);
    ZorFFSelfCalPar back;
    // The default is 1, so the field is cleared first; otherwise a Load that skipped it would
    // pass.
    back.phase = 0;
    ASSERT_EQ(back.Load(f), 1);
    EXPECT_EQ(back.phase, 1);
    EXPECT_EQ(back.secondDerivative, 1);
  }
  {
    ZorFFInitModelPar p;
    p.kind = 3;
    p.SetPath(std::string(200, 'm').c_str());
    std::string want(132, '\0');
    put(want, 0, (int32_t)3);
    // The path field has 128 bytes, the last one kept for the terminator, so 200 characters are
    // cut to 127.
    std::memset(&want[4], 'm', 127);
    EXPECT_EQ(stored(p), want);
    std::string full = want;
    full[131] = 'm';  // no terminator in the file
    AMemFile f(full);
    ZorFFInitModelPar back;
    ASSERT_EQ(back.Load(f), 1);
    // Load must end the text itself when the file holds no terminator, giving up the last
    // character.
    EXPECT_EQ(std::strlen(back.path), 127u);
  }
}

}  // namespace

}  // namespace project_parfile_test
