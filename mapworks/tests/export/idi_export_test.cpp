// The FITS-IDI export read back by astropy and checked by fitsverify: rows, the value fixes,
// the refused records, cancel, the band count 0 and the table headers.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "../../../basecore/tests/progress_spy.h"
#include "export/AUVXtoIDI.h"
#include "fits/AFITS.h"
#include "fits/AFITSxtbl.h"
#include "imaging/AStopFlag.h"
#include "foundation/AFile.h"
#include "zid/AUVXFile.h"
#include "export_test_util.h"
#include "casacore_read.h"
#include "zid_sim.h"

namespace export_idi_export_test {

namespace {

const char* kDump = R"(
import sys
from astropy.io import fits
h = fits.open(sys.argv[1])
for e in h[1:]:
    print("EXT", e.name, type(e).__name__, e.header["NAXIS1"], e.header["NAXIS2"])
uv = h["UV_DATA"]
print("NO_BAND", uv.header["NO_BAND"])
d = uv.data
print("BASELINE", int(d["BASELINE"][0]))
print("TIME", "%.9f" % d["TIME"][0])
print("FLUX0", " ".join("%g" % x for x in d["FLUX"][0]))
print("ZEROS", int((d["FLUX"][:, 2::3] == 0).sum()), d["FLUX"].shape[1])
print("SIDEBAND", " ".join(str(int(x)) for x in h["FREQUENCY"].data["SIDEBAND"].ravel()))
)";

std::map<std::string, std::string> astropy(const TempDir& dir, const std::string& file, std::string* text) {
  std::string script = dir.path("dump.py"), out = dir.path("dump.txt");
  std::ofstream(script) << kDump;
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + file + "' > '" + out + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(out);
  *text = slurp(out);
  std::map<std::string, std::string> m;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    size_t sp = line.find(' ');
    std::string key = line.substr(0, sp), rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (key == "EXT") {
      size_t s2 = rest.find(' ');
      key += " " + rest.substr(0, s2);
      rest = rest.substr(s2 + 1);
    }
    m[key] = rest;
  }
  return m;
}

// 12 antennas, 2 IFs x 4 channels x RR, LL; record 0 is baseline 3-12 at 43200 s with
// imaginary part 0.25 and weight 2.5, its channel 1 weight -0.5, its channel 2 imaginary part -0 and
// weight NaN.
zidsim::Observation sample(int records = 20) {
  zidsim::Observation s;
  s.IFs = 2;
  s.channels = 4;
  s.stokes = {-1, -2};
  s.antennas = 12;
  s.runs = {{1, 1, records}};
  s.tweak = [](int n, AUVXGroup& g, AUVXVisibility& v) {
    if (n != 0) return;
    g.ant1 = 3, g.ant2 = 12, g.time = 43200;
    v(0, 0, 0) = AUVXComplex(1.0f, 0.25f, 2.5f);
    v(1, 0, 0) = AUVXComplex(2.0f, 0.5f, -0.5f);
    v(2, 0, 0) = AUVXComplex(3.0f, -0.0f, std::nanf(""));
  };
  return s;
}

// The FQ table with SIDEBAND -1 in its first band and a three-letter string keyword.
void markFrequencyTable(const std::string& zid) {
  AUVXFile f;
  ASSERT_TRUE(f.Open(zid.c_str(), 0));
  std::unique_ptr<AUVXTable> fq(f.GetTable("FQ"));
  ASSERT_NE(fq, nullptr);
  int side = fq->FindColumn("SIDEBAND");
  ASSERT_GE(side, 0);
  fq->SetNumber(0, side, 0, -1);
  fq->AddKeyWord("OBSTYPE", "ABC", 0);
  fq->store(f);
  ASSERT_TRUE(f.Close());
}

struct Outcome {
  int result = 0;
  std::vector<std::string> messages;
};

Outcome exportIdi(const std::string& zid, const std::string& out, int32_t* stop = nullptr,
                  CProgressCtrl* bar = nullptr) {
  Outcome r;
  AUVXFile in;
  EXPECT_TRUE(in.Open(zid.c_str(), 0));
  AFWorkLink link;
  link.stop = stop;
  link.progress = bar;
  link.ask = [&](const CString& s, UINT) {
    r.messages.push_back(s.str());
    return 1;
  };
  r.result = WriteIDIFile(in, out.c_str(), link);
  return r;
}

TEST(IdiExport, RowsAndValueFixesPassTheValidators) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.idifits");
  ASSERT_TRUE(zidsim::writeZID(zid, sample()));
  markFrequencyTable(zid);
  Outcome r = exportIdi(zid, out);
  ASSERT_EQ(r.result, 1) << (r.messages.empty() ? "" : r.messages[0]);
  if (haveFitsverify()) {
    Verified v = fitsverify(dir.path("verify.txt"), out);
    EXPECT_EQ(v.errors, 0) << v.text;
  } else {
    std::cout << "[  SKIPPED ] fitsverify is not installed\n";
  }
  std::string text;
  auto m = astropy(dir, out, &text);
  SCOPED_TRACE(text);
  EXPECT_EQ(m["EXT UV_DATA"], "BinTableHDU " + std::to_string(48 + 12 * 2 * 4 * 2) + " 20");
  EXPECT_EQ(m["EXT ARRAY_GEOMETRY"].substr(0, 12), "BinTableHDU ");
  EXPECT_EQ(m["BASELINE"], "780");
  EXPECT_EQ(m["TIME"], "0.500000000");
  // RR of channel 0: re, -im, weight cut to 1; LL; then channel 1 with its weight -0.5; the NaN weight
  // of channel 2 stays.
  EXPECT_EQ(m["FLUX0"].rfind("1 -0.25 1 1.5 -0 1 2 -0.5 -0.5 ", 0), 0u);
  std::istringstream flux(m["FLUX0"]);
  std::vector<std::string> f{std::istream_iterator<std::string>(flux), std::istream_iterator<std::string>()};
  ASSERT_GE(f.size(), 15u);
  EXPECT_EQ(f[12] + " " + f[13] + " " + f[14], "3 0 nan");
  EXPECT_EQ(m["SIDEBAND"], "1 1");

  std::string bytes = slurp(out);
  EXPECT_NE(bytes.find("OBSTYPE = 'ABC     '"), std::string::npos);
  EXPECT_NE(bytes.find("EQUINOX =  2.00000000000000000E+03"), std::string::npos);
  EXPECT_NE(bytes.find("CDELT5  =  1.00000000000000000E+00"), std::string::npos);
  EXPECT_EQ(bytes.find("GCOUNT  =                    0"), std::string::npos);  // no groups
  EXPECT_EQ(bytes.size() % 2880, 0u);
}

// A record of setup 2 ends the export with its message; nothing is left, an older file stays.
TEST(IdiExport, RefusedRecordAndCancelLeaveTheOlderFile) {
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.idifits");
  zidsim::Observation s = sample();
  s.setups = 2;
  s.runs = {{1, 1, 5}, {1, 2, 5}};
  ASSERT_TRUE(zidsim::writeZID(zid, s));
  std::ofstream(out) << "older";
  Outcome r = exportIdi(zid, out);
  EXPECT_EQ(r.result, -1);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].rfind("Invalid UVG parameter. Num = 5, pos = ", 0), 0u) << r.messages[0];
  EXPECT_EQ(slurp(out), "older");

  int32_t stop = 1;
  r = exportIdi(zid, out, &stop);
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(slurp(out), "older");
  EXPECT_EQ(std::system(("test $(ls '" + dir.path("") + "' | wc -l) -eq 2").c_str()), 0);

  // Stopped when the bar passes half of the records of a file it would write.
  ASSERT_TRUE(zidsim::writeZID(zid, sample(100)));
  stop = 0;
  spy::Bar bar;
  bar.onMessage = [&](const spy::Message& m) {
    if (m.msg == PBM_SETPOS && m.wp >= 50) RaiseStop(&stop);
  };
  r = exportIdi(zid, out, &stop, &bar);
  EXPECT_EQ(r.result, 0);
  std::vector<int> at = bar.positions();
  ASSERT_FALSE(at.empty());
  EXPECT_GE(at.back(), 50);
  EXPECT_LT(at.back(), 100);
  EXPECT_EQ(slurp(out), "older");
  EXPECT_EQ(std::system(("test $(ls '" + dir.path("") + "' | wc -l) -eq 2").c_str()), 0);
}

TEST(IdiExport, NoAntennaTableIsRefusedBeforeWriting) {
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.idifits");
  {
    AUVXHeader h;
    h.count = 0;
    h.info.obsDate = 2460000.5;
    h.stokes.nStokes = 1;
    h.stokes.codes[0] = -1;
    h.channels = 1;
    AUVXFile f;
    ASSERT_TRUE(f.Open(zid.c_str(), 1));
    ASSERT_TRUE(f.Write(h));
    ASSERT_TRUE(f.Close());
  }
  Outcome r = exportIdi(zid, out);
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.messages, std::vector<std::string>{"File has no AN table"});
  EXPECT_NE(access(out.c_str(), F_OK), 0);
}

// Without an IF axis the row holds one band: every value is there.
TEST(IdiExport, IfCountZeroWritesOneBand) {
  if (!haveAstropy()) GTEST_SKIP() << "/usr/bin/python3 with astropy is not installed";
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.idifits");
  zidsim::Observation s = sample(10);
  s.IFs = 0;
  s.points = {{1.0, 0, 0}};
  ASSERT_TRUE(zidsim::writeZID(zid, s));
  Outcome r = exportIdi(zid, out);
  ASSERT_EQ(r.result, 1);
  std::string text;
  auto m = astropy(dir, out, &text);
  SCOPED_TRACE(text);
  EXPECT_EQ(m["EXT UV_DATA"], "BinTableHDU " + std::to_string(48 + 12 * 2 * 4) + " 10");
  EXPECT_EQ(m["NO_BAND"], "1");
  // No weight is left empty.
  EXPECT_EQ(m["ZEROS"], "0 24");
}

// The Stokes axis of UV_DATA starts at the first product and steps as the products do.
TEST(IdiExport, StokesAxisFollowsTheProducts) {
  struct Case {
    std::vector<int> codes;
    const char *crval, *cdelt;
  } cases[] = {{{1, 2, 3, 4}, " 1.00000000000000000E+00", " 1.00000000000000000E+00"},
               {{1}, " 1.00000000000000000E+00", " 1.00000000000000000E+00"},
               {{-1, -2}, "-1.00000000000000000E+00", "-1.00000000000000000E+00"},
               {{-2}, "-2.00000000000000000E+00", "-1.00000000000000000E+00"},
               {{-5, -6, -7, -8}, "-5.00000000000000000E+00", "-1.00000000000000000E+00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes.size() * 100 + c.codes[0]);
    TempDir dir;
    std::string zid = dir.path("in.zid"), out = dir.path("out.idifits");
    zidsim::Observation s = sample(4);
    s.stokes = c.codes;
    s.tweak = nullptr;
    ASSERT_TRUE(zidsim::writeZID(zid, s));
    Outcome r = exportIdi(zid, out);
    ASSERT_EQ(r.result, 1) << (r.messages.empty() ? "" : r.messages[0]);
    std::string bytes = slurp(out);
    size_t uv = bytes.find("EXTNAME = 'UV_DATA '");
    ASSERT_NE(uv, std::string::npos);
    auto card = [&](const char* key) {
      size_t at = bytes.find(std::string(key), uv);
      return at == std::string::npos ? std::string() : bytes.substr(at + 10, 24);
    };
    EXPECT_EQ(card("CRVAL2  ="), c.crval);
    EXPECT_EQ(card("CDELT2  ="), c.cdelt);
  }
}

// 36 cards fill one block exactly: no padding card, the data follows at byte 2880.
TEST(IdiExport, TableHeaderOfOneBlock) {
  TempDir dir;
  AUVXTable t;
  t.SetID(AUVXTable::toHash("SY", 0));
  t.AddColumn("TIME", "", "1J");  // TTYPE1, TFORM1: 12 cards with the fixed ten
  for (int k = 0; k < 23; ++k) t.AddKeyWord(("KEY" + std::to_string(k)).c_str(), "1", 1);
  t.SetRows(1);
  t.SetNumber(0, 0, 0, 7);
  AFile out;
  std::string path = dir.path("t.fits");
  ASSERT_TRUE(out.Open(path.c_str(), 0x8101));
  ASSERT_TRUE(writeTableHDU(out, t, "SYSTEM_TEMPERATURE"));
  out.Close();
  std::string bytes = slurp(path);
  ASSERT_EQ(bytes.size(), 5760u);
  EXPECT_EQ(bytes.substr(35 * 80, 3), "END");
  EXPECT_EQ(bytes.substr(2880, 4), std::string("\0\0\0\7", 4));
  // A one-digit value ends at byte 29.
  EXPECT_EQ(bytes.substr(12 * 80, 31), "KEY0    =                    1 ");
}

// casacore's FITS-IDI reader takes the export of a file with the correlator's tables: a row per
// record and band, the first record's (u, v, w) in metres and its values.
TEST(IdiExport, CasacoreReadsTheExport) {
  TempDir dir;
  std::string zid = dir.path("in.zid"), out = dir.path("out.idifits");
  zidsim::Observation s;
  s.IFs = 2;
  s.channels = 8;
  s.stokes = {-1, -2};
  s.antennas = 3;
  s.freq0 = 22e9;
  s.chanStep = 2e6;
  s.runs = {{1, 1, 12}};
  ASSERT_TRUE(zidsim::writeZID(zid, s));
  {
    // The tables of a FITS-IDI fixture of the same shape in place of the AIPS ones.
    AFITS fits;
    ASSERT_TRUE(fits.Open((std::string(SUITE_TESTDATA) + "/fits/idi_small.fits").c_str()) && fits.ReadHeaders());
    AUVXFile f;
    ASSERT_TRUE(f.Open(zid.c_str(), 0));
    for (auto [name, code] : {std::pair{"ARRAY_GEOMETRY", "AN"}, {"SOURCE", "SU"}, {"FREQUENCY", "FQ"}, {"ANTENNA", "AI"}}) {
      AFITSxtbl* ext = fits.HasExtTable(name);
      ASSERT_NE(ext, nullptr) << name;
      std::unique_ptr<AUVXTable> read(ext->ToZIDTable());
      ASSERT_NE(read, nullptr) << name;
      // The reader wants 32-bit integers where the fixture has 16-bit ones (NOSTA).
      std::unique_ptr<AUVXTable> t = reshapedCopy(*read, [&](int c, CString&, CString& format) {
        if (read->ParseFormat(c).type == 'I') format.Format("%dJ", (int)read->ParseFormat(c).repeat);
      });
      ASSERT_NE(t, nullptr) << name;
      t->SetID(AUVXTable::toHash(code, 0));
      t->store(f);
    }
    ASSERT_TRUE(f.Close());
  }
  Outcome r = exportIdi(zid, out);
  ASSERT_EQ(r.result, 1) << (r.messages.empty() ? "" : r.messages[0]);
  MSView ms = readThroughCasacore("idi", out, dir.dir());
  if (!ms.skip.empty()) GTEST_SKIP() << ms.skip;
  ASSERT_GE(ms.rows, 0) << ms.log;
  SCOPED_TRACE(ms.log);
  EXPECT_EQ(ms.rows, 12 * 2);
  AUVXFile f;
  ASSERT_TRUE(f.Open(zid.c_str(), 0));
  AUVXGroup g;
  AUVXVisibility v(f);
  ASSERT_TRUE(f.SeekUVGroup(0) && g.load(f) && v.load(f));
  const double c = 299792458.0, uvw[3] = {g.U * c, g.V * c, g.W * c};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(ms.uvw[k]), std::fabs(uvw[k]), 1e-6 * std::fabs(uvw[k]) + 1e-3) << k;
  ASSERT_GE(ms.data.size(), 2u);
  EXPECT_NEAR(ms.data[0], v(0, 0, 0).re, 1e-6);
  EXPECT_NEAR(std::fabs(ms.data[1]), std::fabs(v(0, 0, 0).im), 1e-6);
}

}  // namespace

}  // namespace export_idi_export_test
