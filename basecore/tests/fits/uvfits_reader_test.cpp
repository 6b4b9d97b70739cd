// Random groups of UV-FITS files read as ZID headers and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fits/AFITS.h"
#include "fits/AFITSRead.h"
#include "fits_fixture.h"
#include "progress_spy.h"
#include "test_util.h"
#include "uvfits_groups.h"
#include "zid/AUVXComplex.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXStokes.h"
#include "zid/AUVXVisibility.h"

namespace fits_uvfits_reader_test {

namespace {

double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// A copy of a field of a packed record, for the comparison macros.
template <class T>
T cp(T v) {
  // Passing by value makes the copy, since the comparison macros bind references and a packed
  // field cannot be bound to one.
  return v;
}

// Counts the block reads of the group reader; reads at a place give no bytes from shortAt on.
class CountingFile : public AFile {
public:
  // Byte counts asked for through ReadL, in order of the calls. ReadAt adds nothing here, so an
  // empty list means that the file position was not used for reading. The list has no lock, so
  // ReadL must stay on one thread.
  std::vector<int64_t> reads;
  int64_t shortAt = -1;
  int ReadL(void* buf, int64_t count) override {
    reads.push_back(count);
    return AFile::ReadL(buf, count);
  }
  int64_t ReadAt(void* buf, int64_t count, int64_t pos) override {
    // With shortAt 100, a read of 40 bytes at 80 is cut to 20 and one at 120 to 0. Threads reading
    // ahead may come through here together, so shortAt has to be set before the reading starts.
    if (shortAt >= 0 && pos + count > shortAt) count = pos < shortAt ? shortAt - pos : 0;
    return AFile::ReadAt(buf, count, pos);
  }
};

// The caller takes over the object. It is returned even when opening failed, with the failure
// already recorded.
CountingFile* openCounting(const std::string& path) {
  CountingFile* f = new CountingFile;
  EXPECT_TRUE(f->Open(path.c_str(), 0x8000));
  return f;
}

// The order of the members matters: fits is built from file, and members are initialised in the
// order of their declaration.
struct Opened {
  CountingFile* file;  // owned by fits
  AFITS fits;
  explicit Opened(const std::string& path) : file(openCounting(path)), fits(file) {
    EXPECT_TRUE(fits.ReadHeaders());
    // Forgets the reads made for the headers, so that the list holds group reads alone.
    file->reads.clear();
  }
};

// The range and position messages of a bar in order: (message, range or position).
std::vector<std::pair<UINT, LPARAM>> progressLog(const spy::Bar& bar) {
  std::vector<std::pair<UINT, LPARAM>> log;
  for (const spy::Message& m : bar.messages) {
    // Windows carries the range in lParam and the position in wParam. Other messages to the bar
    // are left out.
    if (m.msg == PBM_SETRANGE) log.emplace_back(m.msg, m.lp);
    if (m.msg == PBM_SETPOS) log.emplace_back(m.msg, (LPARAM)m.wp);
  }
  return log;
}

// A text that fills its field may have no terminator, so the length is bounded by the field.
std::string cstr(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

// Every record of an astropy-written fixture equals what astropy read from it: headers, antennas,
// u, v, w and values bit-exact, times to 1e-9 day.
void expectFixtureRecords(const char* name) {
  SCOPED_TRACE(name);
  FitsExpect want(fitsFixture(std::string(name) + ".expect"));
  ASSERT_TRUE(want.loaded);
  Opened f(fitsFixture(std::string(name) + ".fits"));
  AUVXHeader h(f.fits);
  int gcount = (int)num(want.primary["GCOUNT"]);
  EXPECT_EQ(cp(h.count), gcount);
  EXPECT_EQ(cp(h.info.epoch), num(want.primary["EPOCH"]));
  EXPECT_EQ(cp(h.info.obsDate), 0.0);
  EXPECT_EQ(cstr(h.info.bunit, 10), want.primary["BUNIT"]);
  EXPECT_EQ(cstr(h.info.observer, 16), want.primary["OBSERVER"]);
  EXPECT_EQ(cstr(h.info.telescop, 16), want.primary["INSTRUME"]);
  EXPECT_EQ(h.stokes.count(), (int)num(want.primary["NAXIS3"]));
  // Codes run along the axis from CRVAL3 in steps of CDELT3: a start of -1 with step -1 gives -1,
  // -2, -3, -4.
  for (int k = 0; k < h.stokes.count(); ++k)
    EXPECT_EQ(cp(h.stokes(k)), (int)(num(want.primary["CRVAL3"]) + k * num(want.primary["CDELT3"])));
  EXPECT_EQ(cp(h.channels), (int)num(want.primary["NAXIS4"]));
  EXPECT_EQ(cp(h.IFs), (int)num(want.primary["NAXIS5"]));
  EXPECT_EQ(cp(h.freq0), num(want.primary["CRVAL4"]));
  // The header is built from the file's cards before a record has been read, so there is no range
  // of u yet.
  EXPECT_TRUE(h.mnmx.u().isEmpty());

  // Matches the beginning of the name, so "UU" also finds a parameter that carries a projection
  // suffix. The first match wins, and -1 means that the file has no such parameter.
  auto column = [&](const char* ptype) {
    for (size_t p = 0; p < want.pars.size(); ++p)
      if (want.pars[p].ptype.rfind(ptype, 0) == 0) return (int)p;
    return -1;
  };
  int iu = column("UU"), iv = column("VV"), iw = column("WW"), ib = column("BASELINE"), is = column("SOURCE"),
      ifq = column("FREQSEL");
  ASSERT_GE(iu, 0);
  ASSERT_GE(ib, 0);

  AFITSRead reader(&f.fits, nullptr);
  AUVXGroup g;
  AUVXVisibility vis(f.fits);
  // A value is three numbers in the file: real part, imaginary part and weight.
  ASSERT_EQ(vis.count() * 3, (int)want.groupData.begin()->second.size());
  int n = -1, delivered = 0;
  while (reader.GetUVGVis(g, vis, n)) {
    SCOPED_TRACE(n);
    // n must be set to the group's index, counting up from 0 without gaps.
    ASSERT_EQ(n, delivered++);
    const std::vector<double>& p = want.groupPars.at(n);
    EXPECT_EQ(cp(g.U), (float)p[iu]);
    EXPECT_EQ(cp(g.V), (float)p[iv]);
    EXPECT_EQ(cp(g.W), (float)p[iw]);
    // A baseline number is 256 times the first antenna plus the second: 258 is antennas 1 and 2.
    int bl = (int)p[ib];
    EXPECT_EQ(g.tlsc1(), bl / 256);
    EXPECT_EQ(g.tlsc2(), bl % 256);
    double jd = 0;
    // The date may be spread over several parameters named DATE, which are to be added up. The sum
    // here is formed in another way than in the reader, hence the tolerance of 1e-9 day.
    for (size_t k = 0; k < want.pars.size(); ++k)
      if (want.pars[k].ptype == "DATE") jd += p[k];
    EXPECT_NEAR(cp(g.time), jd, 1e-9);
    // Without a SOURCE or FREQSEL parameter the record gets number 1, not 0.
    EXPECT_EQ(g.sourceNo(), is >= 0 ? (int)p[is] : 1);
    EXPECT_EQ(g.freqSel(), ifq >= 0 ? (int)p[ifq] : 1);
    EXPECT_EQ(cp(g.flags), 0);
    // The expectation need not hold the values of each group. For the others the check ends with
    // the parameters above.
    auto d = want.groupData.find(n);
    if (d == want.groupData.end()) continue;
    for (int k = 0; k < vis.count(); ++k) {
      EXPECT_EQ(vis.lpArray()[k].re, (float)d->second[3 * k]) << k;
      EXPECT_EQ(vis.lpArray()[k].im, (float)d->second[3 * k + 1]) << k;
      EXPECT_EQ(vis.lpArray()[k].weight, (float)d->second[3 * k + 2]) << k;
    }
  }
  EXPECT_EQ(delivered, gcount);
  EXPECT_EQ(reader.Failed(), 0);
  // Once the walk has ended, another call must again say that there is no record.
  EXPECT_EQ(reader.GetUVGVis(g, vis, n), 0);
}

}  // namespace

TEST(UvFitsReader, AstropyFixturesGiveTheirRecords) {
  expectFixtureRecords("uvfits_aips");
  expectFixtureRecords("uvfits_multi");
}

// Follows through the recorded reads which call fetches a block and how large it is. A group of
// 412 bytes fits 2545 times into 1048576 bytes, so 6000 groups need blocks of 2545, 2545 and 910,
// fetched by calls 1, 2546 and 5091. With 65536 channels a single group is above a mebibyte and
// still has to be read whole.
TEST(UvFitsReader, BlocksOfAboutAMebibyte) {
  struct Case {
    int gcount, channels;
    std::vector<int64_t> blocks;  // groups per read
    std::vector<int> readAt;      // calls (1-based) that read a block
  };
  const Case cases[] = {
      {10, 16, {10}, {1}},
      {6000, 16, {2545, 2545, 910}, {1, 2546, 5091}},  // 412-byte groups, 2545 to the mebibyte
      {3, 1 << 16, {1, 1, 1}, {1, 2, 3}},              // groups above a mebibyte: one per block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gcount);
    TempDir dir;
    GroupsFile gf;
    gf.gcount = c.gcount;
    gf.channels = c.channels;
    writeAll(dir.path("g.fits"), gf.build([](int g, int p) { return p == 3 ? 258 : g; }, [](int, int k) { return k; }));
    Opened f(dir.path("g.fits"));
    AFITSRead reader(&f.fits, nullptr);
    EXPECT_EQ(reader.GroupsPerBlock(), (int)c.blocks[0]);
    AUVXGroup g;
    AUVXVisibility vis(f.fits);
    std::vector<int> readAt;
    int n = 0;
    for (int call = 1; call <= c.gcount; ++call) {
      // A longer list after the call shows that this very call had to read from the file.
      size_t before = f.file->reads.size();
      ASSERT_TRUE(reader.GetUVGVis(g, vis, n));
      EXPECT_EQ(n, call - 1);
      EXPECT_EQ(g.uvTime(), 2.0 * (call - 1));  // the two DATE parameters summed
      if (f.file->reads.size() != before) readAt.push_back(call);
    }
    EXPECT_FALSE(reader.GetUVGVis(g, vis, n));
    EXPECT_EQ(readAt, c.readAt);
    std::vector<int64_t> bytes;
    for (int64_t b : c.blocks) bytes.push_back(b * gf.groupBytes());
    // The last block asks for the remaining groups alone, not for a full block.
    EXPECT_EQ(f.file->reads, bytes);
  }
}

// Read ahead, blocks of about 2 MiB are read and decoded whole by several threads: every record is the one
// the reader in place gives, bit for bit, over several blocks, for every kind of value and a file cut short.
TEST(UvFitsReader, ReadAheadGivesThePlainRecords) {
  struct Case {
    const char* what;
    int bitpix, gcount;
    double bscale, bzero;
    int64_t cut;  // bytes of data kept (-1: all)
  };
  // At 412 bytes a group, 5090 groups fit into 2 MiB, so 25000 of them make five blocks. The cut
  // leaves 21000 whole groups and 100 bytes of the next; 21000 lies past four blocks of 5090,
  // hence in the fifth.
  const Case cases[] = {
      {"floats over five blocks", -32, 25000, 1, 0, -1},
      {"floats scaled", -32, 12000, 0.5, 2, -1},
      {"16-bit integers scaled", 16, 22000, 0.25, -1, -1},
      {"doubles", -64, 6000, 1, 0, -1},
      {"cut short in the fifth block", -32, 25000, 1, 0, 412LL * 21000 + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GroupsFile gf;
    gf.bitpix = c.bitpix;
    gf.gcount = c.gcount;
    gf.bscale = c.bscale;
    gf.bzero = c.bzero;
    // Parameters and values vary with the group, so a record delivered out of order would differ.
    // Parameter 3 is the baseline and stays at 258 to 260, and zeros are scattered among the
    // values.
    std::string bytes = gf.build([](int g, int p) { return p == 3 ? 258 + g % 3 : g * 0.5 + p; },
                                 [](int g, int k) { return (g * 7 + k) % 11 == 0 ? 0 : (g % 100) - k * 0.25; });
    // The header takes two FITS blocks of 2880 bytes; the cut is counted from the data behind
    // them.
    if (c.cut >= 0) bytes.resize((size_t)(2880 * 2 + c.cut));
    writeAll(dir.path("g.fits"), bytes);
    Opened plain(dir.path("g.fits")), ahead(dir.path("g.fits"));
    AFITSRead a(&plain.fits, nullptr), b(&ahead.fits, nullptr);
    // 0 threads makes the reader work in place, which gives the reference for the one reading
    // ahead with 3.
    a.SetReadThreads(0);
    b.SetReadThreads(3);
    AUVXGroup ga, gb;
    AUVXVisibility va(plain.fits), vb(ahead.fits);
    int na = 0, nb = 0, records = 0;
    for (;;) {
      int more = a.GetUVGVis(ga, va, na);
      // Both readers have to end at the same call, also in the file that is cut short.
      ASSERT_EQ(b.GetUVGVis(gb, vb, nb), more) << records;
      if (!more) break;
      ASSERT_EQ(nb, na);
      ASSERT_EQ(std::memcmp(&ga, &gb, sizeof ga), 0) << records;
      ASSERT_EQ(std::memcmp(va.lpArray(), vb.lpArray(), sizeof(AUVXComplex) * (size_t)va.count()), 0) << records;
      ++records;
    }
    // The division drops the 100 bytes of the broken group: 8652100 / 412 gives 21000.
    EXPECT_EQ(records, c.cut >= 0 ? (int)(c.cut / 412) : c.gcount);
    EXPECT_EQ(b.Failed(), a.Failed());
    EXPECT_EQ(b.Failed(), c.cut >= 0 ? 1 : 0);
    EXPECT_EQ(b.GroupsPerBlock(), std::min(c.gcount, (2 << 20) / gf.groupBytes()));
    // Read at their places: the file's position is not used.
    EXPECT_TRUE(ahead.file->reads.empty());
  }
}

// Whole blocks in file order, each with the work done on it by the thread that decoded it; a read that
// falls short ends the walk after the whole groups it gave.
TEST(UvFitsReader, BlocksReadAheadWithTheirWork) {
  struct Case {
    const char* what;
    int threads;
    int64_t shortAt;  // the data byte where reads stop giving bytes (-1: never)
  };
  // The last case stops the bytes 7 into group 13000, counted from 0, so exactly 13000 whole
  // groups can be handed out.
  const Case cases[] = {{"one thread", 1, -1}, {"four threads", 4, -1}, {"a read falls short", 3, 412LL * 13000 + 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GroupsFile gf;
    gf.gcount = 30000;
    writeAll(dir.path("g.fits"), gf.build([](int g, int p) { return p == 4 ? g : 0; }, [](int, int k) { return k; }));
    Opened f(dir.path("g.fits"));
    // shortAt in the case counts from the start of the data, the file object counts from the start
    // of the file, two header blocks earlier.
    f.file->shortAt = c.shortAt < 0 ? -1 : 2880 * 2 + c.shortAt;
    AFITSRead reader(&f.fits, nullptr);
    reader.SetReadThreads(c.threads);
    // The work has to be set before the first NextBlock. It marks each head with the slot of its
    // block, and the loop below finds the mark, which shows that the work is finished when a block
    // is handed over.
    reader.SetBlockWork([](AFITSRead::Block& b) {
      for (int k = 0; k < b.count; ++k) b.head(k).source = (int16_t)(b.slot + 1);
    });
    AFITSRead::Block b;
    int32_t next = 0;
    while (reader.NextBlock(b)) {
      // A block must begin where the one before ended, however the threads finished.
      ASSERT_EQ(b.first, next);
      ASSERT_GE(b.slot, 0);
      ASSERT_LT(b.slot, reader.Slots());
      for (int k = 0; k < b.count; ++k) {
        ASSERT_EQ(b.head(k).uvTime(), (double)(b.first + k));
        ASSERT_EQ(b.head(k).source, b.slot + 1);
        // The file holds k as its k-th number, so value 5 has its imaginary part at 3 * 5 + 1 =
        // 16, and the last weight is 3 * Values() - 1.
        ASSERT_EQ(b.values(k)[5].im, 16.0f);
        ASSERT_EQ(b.values(k)[reader.Values() - 1].weight, 3.0f * reader.Values() - 1);
      }
      next += b.count;
    }
    EXPECT_EQ(next, c.shortAt < 0 ? 30000 : 13000);
    EXPECT_EQ(reader.Failed(), c.shortAt < 0 ? 0 : 1);
    EXPECT_FALSE(reader.NextBlock(b));
  }
}

TEST(UvFitsReader, RandomParameters) {
  struct Case {
    const char* what;
    std::vector<std::string> ptypes;
    std::vector<double> pscal, pzero, raw;
    int ant1, ant2, source, setup, flags;
    double u, time;
  };
  // A parameter is raw * PSCAL + PZERO; empty lists leave the raw numbers as they are. 102701 *
  // 0.01 is 1027.01, whose fraction is dropped: 1027 = 4 * 256 + 3. UU becomes 0.25 * 2 + 1 = 1.5.
  // Antenna 200 comes back as -56, as a signed byte shows it. Source 2.6 and setup 3.4 are rounded
  // to 3, and a missing source or setup gives 1.
  const Case cases[] = {
      {"baseline 258", {"UU", "BASELINE"}, {}, {}, {0.5, 258}, 1, 2, 1, 1, 0, 0.5, 0},
      {"baseline 1027.01 scaled", {"BASELINE", "UU"}, {0.01, 2}, {0, 1}, {102701, 0.25}, 4, 3, 1, 1, 0, 1.5, 0},
      {"two dates", {"DATE", "DATE", "BASELINE"}, {}, {2451544.5, 0}, {0, 0.25, 780}, 3, 12, 1, 1, 0, 0, 2451544.75},
      {"antennas above 127", {"BASELINE"}, {}, {}, {256 * 200 + 3}, -56, 3, 1, 1, 0, 0, 0},
      {"source, setup, flag", {"SOURCE", "FREQSEL", "FLAG", "INTTIM", "BASELINE"}, {}, {}, {2.6, 3.4, 1, 10, 513},
       2, 1, 3, 3, 1, 0, 0},
      {"unknown parameters skipped", {"ELEVATION", "XX", "BASELINE"}, {}, {}, {45, 7, 257}, 1, 1, 1, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GroupsFile gf;
    gf.ptypes = c.ptypes;
    gf.pscal = c.pscal;
    gf.pzero = c.pzero;
    gf.gcount = 1;
    gf.channels = 1;
    gf.stokes = 1;
    writeAll(dir.path("g.fits"), gf.build([&](int, int p) { return c.raw[(size_t)p]; }, [](int, int) { return 1; }));
    Opened f(dir.path("g.fits"));
    AFITSRead reader(&f.fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(f.fits);
    int n = -1;
    ASSERT_TRUE(reader.GetUVGVis(g, vis, n));
    EXPECT_EQ(g.tlsc1(), c.ant1);
    EXPECT_EQ(g.tlsc2(), c.ant2);
    EXPECT_EQ(g.sourceNo(), c.source);
    EXPECT_EQ(g.freqSel(), c.setup);
    EXPECT_EQ(cp(g.flags), c.flags);
    EXPECT_EQ(cp(g.U), (float)c.u);
    EXPECT_EQ(cp(g.time), c.time);

    // The same through the file position.
    ASSERT_TRUE(f.fits.SeekToGroup(0));
    AUVXGroup h(f.fits);
    EXPECT_EQ(std::memcmp(&g, &h, sizeof(g)), 0);
  }
}

TEST(UvFitsReader, ValuesScaledInEveryBitpix) {
  // The raw numbers start at -20, so negative integers are covered. In group 1, number 3 is 83,
  // which as an integer becomes 83 * 0.5 - 1 = 40.5. Such halves are exact in a float, so the
  // comparisons need no tolerance.
  for (int bitpix : {-32, 16, 32}) {
    SCOPED_TRACE(bitpix);
    TempDir dir;
    GroupsFile gf;
    gf.bitpix = bitpix;
    gf.gcount = 3;
    gf.channels = 4;
    gf.IFs = 2;
    gf.stokes = 2;
    gf.bscale = bitpix == -32 ? 1.0 : 0.5;
    gf.bzero = bitpix == -32 ? 0.0 : -1.0;
    auto raw = [](int g, int k) { return (double)(g * 100 + k - 20); };
    writeAll(dir.path("g.fits"), gf.build([](int g, int p) { return p == 3 ? 258 + g : 0; }, raw));
    Opened f(dir.path("g.fits"));
    AUVXVisibility vis(f.fits);
    ASSERT_EQ(vis.IFs(), 2);
    ASSERT_EQ(vis.channels(), 4);
    ASSERT_EQ(vis.stokes(), 2);
    AFITSRead reader(&f.fits, nullptr);
    AUVXGroup g;
    int n = 0;
    for (int grp = 0; grp < 3; ++grp) {
      ASSERT_TRUE(reader.GetUVGVis(g, vis, n));
      EXPECT_EQ(g.tlsc2(), 2 + grp);
      // IF outermost, Stokes fastest, as the data array runs.
      for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 4; ++c)
          for (int s = 0; s < 2; ++s) {
            int k = 3 * vis.index(c, i, s);
            EXPECT_EQ(vis(c, i, s).re, (float)(raw(grp, k) * gf.bscale + gf.bzero));
            EXPECT_EQ(vis(c, i, s).im, (float)(raw(grp, k + 1) * gf.bscale + gf.bzero));
            EXPECT_EQ(vis(c, i, s).weight, (float)(raw(grp, k + 2) * gf.bscale + gf.bzero));
          }
    }
    // Through the file position: the values object and value by value.
    AUVXVisibility again(f.fits);
    // SeekToVis goes to the values of a group, past its parameters. Group 2 is the last one read
    // above, so vis still holds it.
    ASSERT_TRUE(f.fits.SeekToVis(2));
    again.load(f.fits);
    EXPECT_EQ(std::memcmp(again.lpArray(), vis.lpArray(), (size_t)vis.count() * 12), 0);
    // The load has moved the position on, so it is set again. The two objects then read one value
    // each, one after the other, which are the two Stokes of the first channel.
    ASSERT_TRUE(f.fits.SeekToVis(2));
    AUVXComplex first(f.fits), second(f.fits);
    EXPECT_EQ(std::memcmp(&first, &vis(0, 0, 0), 12), 0);
    EXPECT_EQ(std::memcmp(&second, &vis(0, 0, 1), 12), 0);
  }
}

TEST(UvFitsReader, StokesAxisAndHeader) {
  struct Case {
    int naxis;
    double crval, cdelt;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {4, -1, -1, {-1, -2, -3, -4}},
      {1, 1, 1, {1}},
      {4, 1, 1, {1, 2, 3, 4}},
      {10, -1, -1, {-1, -2, -3, -4, -5, -6, -7, -8}},  // at most eight
  };
  for (const Case& c : cases) {
    TempDir dir;
    GroupsFile gf;
    gf.stokes = c.naxis;
    gf.stokesStart = c.crval;
    gf.stokesStep = c.cdelt;
    // No IF axis is written, and the header must say 0 IFs rather than 1.
    gf.IFs = 0;
    gf.freq = 2.2e10;
    gf.gcount = 2;
    // The texts are longer than their fields: of 10 bytes 9 characters remain, of 16 bytes 15, the
    // last being the terminator. TELESCOP is given to show that the telescope field is filled from
    // INSTRUME.
    gf.extraCards = {FitsBuilder::card("EPOCH", "1950.0"), FitsBuilder::card("BUNIT", "'JANSKYS-ABCDEF'"),
                     FitsBuilder::card("OBSERVER", "'A-VERY-LONG-OBSERVER-NAME'"),
                     FitsBuilder::card("TELESCOP", "'NOTKEPT'"), FitsBuilder::card("INSTRUME", "'VLBA'")};
    writeAll(dir.path("g.fits"), gf.build([](int, int) { return 0; }, [](int, int) { return 0; }));
    Opened f(dir.path("g.fits"));
    AUVXStokes s(f.fits);
    ASSERT_EQ(s.count(), (int)c.codes.size());
    for (int k = 0; k < s.count(); ++k) EXPECT_EQ(cp(s(k)), c.codes[(size_t)k]);
    AUVXHeader h(f.fits);
    EXPECT_EQ(cp(h.count), 2);
    EXPECT_EQ(cp(h.IFs), 0);
    EXPECT_EQ(cp(h.channels), 16);
    EXPECT_EQ(cp(h.freq0), 2.2e10);
    EXPECT_EQ(cp(h.info.epoch), 1950.0);
    // Cut to the field and terminated inside it.
    EXPECT_EQ(cstr(h.info.bunit, 10), "JANSKYS-A");
    EXPECT_EQ(cstr(h.info.observer, 16), "A-VERY-LONG-OBS");
    EXPECT_EQ(cstr(h.info.telescop, 16), "VLBA");
    // The codes inside the header must be the same, byte for byte, as those of an object read on
    // its own.
    EXPECT_EQ(std::memcmp(&h.stokes, &s, sizeof(s)), 0);
  }
  // No STOKES axis: no codes.
  TempDir dir;
  FitsBuilder b;
  b.header({FitsBuilder::card("SIMPLE", "T"), FitsBuilder::card("BITPIX", "-32"), FitsBuilder::card("NAXIS", "0")});
  writeAll(dir.path("e.fits"), b.bytes);
  Opened f(dir.path("e.fits"));
  EXPECT_EQ(AUVXStokes(f.fits).count(), 0);
  EXPECT_EQ(cp(AUVXHeader(f.fits).freq0), 0.0);
}

TEST(UvFitsReader, ProgressOncePerPercentage) {
  struct Case {
    int gcount;
    std::vector<int> sent;
  };
  std::vector<int> hundred;
  // The position is the rounded percentage and is sent when it changes: three groups give 33, 67
  // and 100, and 200 groups still give no more than 100 messages.
  for (int k = 1; k <= 100; ++k) hundred.push_back(k);
  // 100 groups change it at every group, 200 at every other one.
  const Case cases[] = {{100, hundred}, {3, {33, 67, 100}}, {200, hundred}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gcount);
    TempDir dir;
    GroupsFile gf;
    gf.gcount = c.gcount;
    gf.channels = 1;
    gf.stokes = 1;
    writeAll(dir.path("g.fits"), gf.build([](int, int) { return 1; }, [](int, int) { return 1; }));
    Opened f(dir.path("g.fits"));
    spy::Bar bar;
    ASSERT_NE(bar.GetSafeHwnd(), nullptr);
    AFITSRead reader(&f.fits, &bar);
    AUVXGroup g;
    AUVXVisibility vis(f.fits);
    int n = 0;
    while (reader.GetUVGVis(g, vis, n)) {
    }
    EXPECT_EQ(reader.Delivered(), c.gcount);
    // The range is set once, before the first position.
    std::vector<std::pair<UINT, LPARAM>> want{{PBM_SETRANGE, MAKELPARAM(0, 100)}};
    for (int p : c.sent) want.emplace_back(PBM_SETPOS, p);
    EXPECT_EQ(progressLog(bar), want);
  }
}

// Files whose groups cannot be read as records deliver nothing, and a short block read ends
// the walk as a failure instead of handing out stale buffer bytes.
TEST(UvFitsReader, UnreadableGroupsDeliverNothing) {
  struct Case {
    const char* what;
    std::function<void(GroupsFile&)> change;
  };
  // Without parameters and with a Stokes axis of length 0 a group has no bytes, so no number of
  // groups per block can be formed from it. A COMPLEX axis of two numbers has no weight.
  const Case cases[] = {
      {"group size 0", [](GroupsFile& g) { g.ptypes.clear(); g.stokes = 0; }},
      {"two-number COMPLEX axis", [](GroupsFile& g) { g.complexLen = 2; }},
      {"BITPIX 8", [](GroupsFile& g) { g.bitpix = 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GroupsFile gf;
    c.change(gf);
    writeAll(dir.path("g.fits"), gf.build([](int, int) { return 1; }, [](int, int) { return 1; }));
    Opened f(dir.path("g.fits"));
    AFITSRead reader(&f.fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(f.fits);
    int n = -7;
    EXPECT_EQ(reader.GetUVGVis(g, vis, n), 0);
    // On failure n keeps what the caller had in it; -7 is no index the reader could have set.
    EXPECT_EQ(n, -7);
    EXPECT_EQ(reader.Failed(), 1);
  }
  {
    SCOPED_TRACE("no primary header");
    AFITS none;
    AFITSRead reader(&none, nullptr);
    AUVXGroup g;
    AUVXVisibility vis;
    int n = 0;
    EXPECT_EQ(reader.GetUVGVis(g, vis, n), 0);
    EXPECT_EQ(reader.Failed(), 1);
  }
  {
    SCOPED_TRACE("cut short inside group 46");
    TempDir dir;
    GroupsFile gf;
    gf.gcount = 50;  // one block of 50 groups of 412 bytes
    std::string bytes = gf.build([](int g, int p) { return p == 4 ? g : 0; }, [](int, int) { return 1; });
    // Leaves exactly 45 of the 50 groups. The reader asks for one block of 50 and gets fewer
    // bytes; it must hand out the whole groups it received and then report the failure.
    bytes.resize((size_t)(2880 * 2 + 412 * 45));
    writeAll(dir.path("g.fits"), bytes);
    Opened f(dir.path("g.fits"));
    ASSERT_GT(f.fits.GetMain()->GetDataStart(), 0);
    AFITSRead reader(&f.fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(f.fits);
    int n = 0, got = 0;
    while (reader.GetUVGVis(g, vis, n)) {
      EXPECT_EQ(g.uvTime(), got);
      ++got;
    }
    EXPECT_EQ(got, 45);  // every whole group, then the failure
    EXPECT_EQ(reader.Failed(), 1);
  }
}

TEST(UvFitsReader, ValuesObjectGetsTheFileShape) {
  TempDir dir;
  GroupsFile gf;
  gf.gcount = 2;
  writeAll(dir.path("g.fits"), gf.build([](int, int) { return 0; }, [](int, int k) { return k; }));
  Opened f(dir.path("g.fits"));
  AFITSRead reader(&f.fits, nullptr);
  AUVXGroup g;
  // The object starts with another shape than the file. The reader has to give it 16 channels
  // times 2 Stokes, 32 values, whose last weight is number 3 * 31 + 2 = 95.
  AUVXVisibility vis(0, 1, 1);
  int n = 0;
  ASSERT_TRUE(reader.GetUVGVis(g, vis, n));
  EXPECT_EQ(vis.count(), 32);
  EXPECT_EQ(vis.lpArray()[31].weight, 95.0f);
}

TEST(UvFitsReader, BaseReaderDeliversNothing) {
  AFITS none;
  ABaseFITSRead base(&none, nullptr);
  AUVXGroup g;
  AUVXVisibility vis;
  int n = 5;
  // The base class answers 1 without delivering a record: n stays 5. The answer alone therefore
  // does not prove that g and vis were filled.
  EXPECT_EQ(base.GetUVGVis(g, vis, n), 1);
  EXPECT_EQ(n, 5);
}

}  // namespace fits_uvfits_reader_test
