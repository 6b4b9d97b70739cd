// The simulated ZID file: records, header, tables, what other readers make of it, and stops.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include <fits/AIPSTables.h>
#include <foundation/TimeFunc.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>
#include <zid/CalculateUVW.h>

#include "model/AMTlscErrors.h"
#include "skysim_test_util.h"
#include "uv/AMCreateUVPane.h"
#include "uv/SimulatedZID.h"

namespace uv_simulated_zid_test {

using namespace skysimtest;

namespace {

// Each test takes an empty folder, runs the simulation into it through Run and reads the result
// back with the ZID readers. Messages of the run collect in one list, so a test can check both
// their text and that there were none.
class SimulatedZID : public plat::test::GuiTest {
protected:
  CString Folder(const char* name) {
    CString f = TempPath(name) + "/";
    // Files left by an earlier run would show up in the checks that list the folder. The slash
    // added to the name matters too, since tests build paths by plain concatenation.
    std::filesystem::remove_all(f.GetString());
    std::filesystem::create_directories(f.GetString());
    return f;
  }
  // The whole run, accepted; the scratch records seen at acceptance.
  int Run(const AMObsPar& o, std::vector<AMUVScratchRecord>* scratch = nullptr) {
    AMWorkLink link;
    link.message = [this](const CString& m) { messages.push_back(m); };
    AMCreateUVPane work(o, link, [&](const CString& path, const AMUVScratchHeader&) {
      // The scratch file has to be read inside this callback, because it is gone once the run
      // ends.
      if (scratch) *scratch = ReadScratch(path);
      // Returning true accepts the coverage and lets the run go on to write the ZID file.
      return true;
    });
    return work.Working();
  }
  // The caller owns the table. Where it is passed straight to a reader, as in nx(*Table(z, "NX")),
  // it is freed at the end of that statement, so the reader must not keep a reference to it.
  std::unique_ptr<AUVXTable> Table(AUVXFile& f, const char* code) { return std::unique_ptr<AUVXTable>(f.GetTable(code)); }
  std::vector<CString> messages;
};

}  // namespace

TEST_F(SimulatedZID, RecordsStartAtTheFirstEpochWithEmptyValues) {
  CString f = Folder("records");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork()});
  // Adds a second product to the default one, which gives each record two visibilities for its
  // single IF.
  o.products.Add(-2);
  std::vector<AMUVScratchRecord> scratch;
  ASSERT_EQ(Run(o, &scratch), 1);
  // 60 s by 20 s gives epochs at 20, 40 and 60 s, with one pair of antennas at each.
  ASSERT_EQ(scratch.size(), 3u);
  EXPECT_EQ(FilesIn(f), (std::vector<std::string>{"TestSrc_mdl.zid"}));

  AUVXFile z;
  ASSERT_EQ(z.Open(o.zidPath, 0), 1) << z.ErrorText().GetString();
  AUVXHeader h(z);
  EXPECT_EQ(val(h.count), 3);
  // The file's date is moved to the first epoch, 20 s after 0 h, and the record times count from
  // there: 20, 40 and 60 s become 0, 20 and 40 s.
  EXPECT_DOUBLE_EQ(val(h.info.obsDate), dateToJD(14, 12, 2026) + 20 / 86400.0);
  EXPECT_EQ(val(h.minTimeStep), 20.0);
  EXPECT_EQ(val(h.mnmx.time().min), 0.0);
  EXPECT_EQ(val(h.mnmx.time().max), 40.0);
  EXPECT_EQ(val(h.mnmx.weight().min), 1.0);
  double times[3] = {0, 20, 40};
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(z.SeekUVGroup(k));
    AUVXGroup g;
    ASSERT_TRUE(g.load(z));
    EXPECT_EQ(val(g.time), times[k]);
    // The coordinates are compared exactly, since the writer copies the scratch values without
    // recomputing them.
    EXPECT_EQ(val(g.U), scratch[(size_t)k].u);
    EXPECT_EQ(val(g.W), scratch[(size_t)k].w);
    EXPECT_EQ(val(g.fqSel), 1);
    EXPECT_EQ(val(g.source), 1);
    EXPECT_EQ(val(g.flags), 0);
    EXPECT_EQ(val(g.ant1), 1);
    EXPECT_EQ(val(g.ant2), 2);
    AUVXVisibility vis(z);
    ASSERT_TRUE(vis.load(z));
    ASSERT_EQ(vis.count(), 2);
    for (int i = 0; i < vis.count(); ++i) {
      EXPECT_EQ(vis.lpArray()[i].re, 0.0f);
      EXPECT_EQ(vis.lpArray()[i].im, 0.0f);
      // Empty means a zero amplitude with a weight of 1, so the records still count as data; the
      // header's lowest weight above agrees.
      EXPECT_EQ(vis.lpArray()[i].weight, 1.0f);
    }
  }
  AUVXPosition nx(*Table(z, "NX"));
  ASSERT_EQ(nx.count(), 1);
  // The index numbers records from 1, so one scan of three records runs from 1 to 3.
  EXPECT_EQ(val(nx(0).first), 1);
  EXPECT_EQ(val(nx(0).last), 3);
  AUVXBaseLines bl(*Table(z, "BL"));
  ASSERT_EQ(bl.count(), 1);
  EXPECT_EQ(val(bl(0).ant1), 1);
  EXPECT_EQ(val(bl(0).ant2), 2);
  std::unique_ptr<AUVXTable> fq = Table(z, "FQ");
  ASSERT_TRUE(fq);
  EXPECT_EQ(fq->id(), 0x215146);
}

TEST_F(SimulatedZID, SourceAndAntennaTablesByTheirBytes) {
  CString f = Folder("tables");
  AMObsPar o = Observation(f, {Effelsberg(), Orbiter(), Westerbork()});
  // The name has 24 characters and the source column keeps the first 16, as checked below.
  o.source.name = "A_source_name_of_24_chrs";
  o.zidPath = f + "out.zid";
  // With two IFs the columns that hold a value per IF become arrays of two, such as 2E and 2D.
  o.freq.SetIFCount(2);
  ASSERT_EQ(Run(o), 1);
  const std::string check = "/usr/bin/python3 '" SUITE_SOURCE_DIR "/scripts/check_zid.py' '" + o.zidPath.str() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);  // the bytes alone: mark, ranges, directory, table blocks
  AUVXFile z;
  ASSERT_EQ(z.Open(o.zidPath, 0), 1);
  AUVXHeader h(z);

  std::unique_ptr<AUVXTable> su = Table(z, "SU");
  ASSERT_TRUE(su);
  EXPECT_EQ(su->id(), AUVXTable::toHash("SU", 0) | 0x100000);
  EXPECT_EQ(su->rowSize(), 172);
  EXPECT_EQ(su->columns(), 19);
  EXPECT_EQ(su->ColumnFormat(su->FindColumn("IFLUX")).Trim(), "2E");
  EXPECT_EQ(su->ColumnFormat(su->FindColumn("FREQOFF")).Trim(), "2D");
  EXPECT_EQ(su->GetText(0, 1), "A_source_name_of");
  // RA 12 h is 180 degrees: the table is in degrees while the observation holds seconds of time
  // and of arc.
  EXPECT_EQ(su->Number(0, su->FindColumn("RAEPO")), 180.0);
  // The apparent declination column holds the catalogue value of 30 degrees exactly, with no
  // aberration or precession applied.
  EXPECT_EQ(su->Number(0, su->FindColumn("DECAPP")), 30.0);
  EXPECT_EQ(su->Number(0, su->FindColumn("BANDWIDTH")), 500000.0);
  EXPECT_EQ(su->Number(0, su->FindColumn("RESTFREQ"), 1), 1.665e9);
  EXPECT_EQ(su->KeyWordValue(su->FindKeyWord("VELTYP")).Trim(), "TOPOCENT");

  std::unique_ptr<AUVXTable> an = Table(z, "AN");
  ASSERT_TRUE(an);
  ASSERT_EQ(an->rows(), 3);
  EXPECT_EQ(an->rowSize(), 70);
  // The row is read by byte offsets: the name at 0, three doubles at 8, the station number at 32,
  // the mount at 36 and the feed letters at 44 and 57. Any change of the row layout has to be
  // followed here and in the feeds test.
  const char* r0 = an->row(0);
  EXPECT_EQ(std::string(r0, 8), "EF      ");
  double y;
  // Rows of 70 bytes cannot all be aligned for doubles, so the values are copied out instead of
  // read through a cast pointer.
  std::memcpy(&y, r0 + 16, 8);
  EXPECT_EQ(y, -486990.5);  // stored as the catalogue has it
  const char* r1 = an->row(1);
  double xyz[3];
  int32_t nosta, mnt;
  std::memcpy(xyz, r1 + 8, 24);
  std::memcpy(&nosta, r1 + 32, 4);
  std::memcpy(&mnt, r1 + 36, 4);
  // The orbiter has no fixed place, so its coordinates are zero and its mount code is 2. It still
  // takes station number 2, its place in the list, so antenna numbers in the records stay valid.
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_EQ(xyz[1], 0.0);
  EXPECT_EQ(xyz[2], 0.0);
  EXPECT_EQ(nosta, 2);
  EXPECT_EQ(mnt, 2);
  EXPECT_EQ(r1[44], 'R');
  EXPECT_EQ(r1[57], 'L');
  const char* keys[] = {"ARRAYX", "ARRAYY", "ARRAYZ", "GSTIA0", "DEGPDY", "FREQ",    "RDATE",
                        "POLARX", "POLARY", "UT1UTC", "DATUTC", "TIMSYS", "ARRNAM",  "NUMORB",
                        "NOPCAL", "FREQID", "IATUTC", "XYZHAND", "NO_IF"};
  // The order is checked as well as the names, because the lines below fetch values by index.
  ASSERT_EQ(an->keyWords(), 19);
  for (int k = 0; k < 19; ++k) EXPECT_EQ(an->KeyWordName(k).Trim(), keys[k]);
  // Degrees at 0 h of the reference date; the observation starts 20 s later.
  EXPECT_NEAR(std::atof(an->KeyWordValue(3)), AIPSSiderealDegrees(dateToJD(14, 12, 2026)), 1e-12);
  EXPECT_EQ(an->KeyWordValue(6).Trim(), "2026-12-14");
  EXPECT_EQ(std::atof(an->KeyWordValue(15)), -1);  // every setup
  EXPECT_EQ(std::atof(an->KeyWordValue(16)), 37);
  // Y is stored left-handed as in the catalogue, and this keyword tells readers so. Changing one
  // without the other would mirror the stations.
  EXPECT_EQ(an->KeyWordValue(17).Trim(), "LEFT");
  EXPECT_EQ(std::atof(an->KeyWordValue(18)), 2);
  AUVXAntenns ants(*an);
  EXPECT_FALSE(ants.IsRight());

  // The frequency setup read back from the file, with its lowest channel as the reference.
  AUVXFqTbl table(z);
  AMFreqSetup back(table, -1);
  EXPECT_EQ(back.refFreq, 1.665e9);
  EXPECT_EQ(back.offset(0, 0), 0.0);
  // The second IF lies one bandwidth of 500 kHz above the first.
  EXPECT_EQ(back.offset(0, 1), 500000.0);
  EXPECT_TRUE(back == o.freq);

  // The error and sensitivity lists follow the antennas by position.
  AMTlscErrors errs;
  AMTlscErrItem e;
  e.phaseErr = 5;
  errs.Add(e);
  // The list had one entry; it grows to the three antennas, keeps the entry at position 0 and
  // fills the rest with defaults under the antennas' names.
  errs.Update(z);
  ASSERT_EQ(errs.count(), 3);
  EXPECT_EQ(errs(0).phaseErr, 5);
  EXPECT_EQ(errs(1).name, "RO");
  EXPECT_EQ(errs(2).phaseErr, 0);
  AMTlscSfd sfd;
  sfd.Update(z);
  ASSERT_EQ(sfd.count(), 3);
  EXPECT_EQ(sfd(2).sefd.count(), 2);
  // The scan duration is the time step of 20 s, not the 60 s the observation spans.
  EXPECT_EQ(sfd.scanDuration, 20.0);
  EXPECT_EQ(sfd.bandwidth, 500000.0);
}

// The feeds follow the products: linear products are seen by X and Y feeds, the others by R and L.
TEST_F(SimulatedZID, FeedsOfTheProducts) {
  const struct {
    std::vector<int16_t> codes;
    char a, b;
  } cases[] = {{{-1, -2}, 'R', 'L'}, {{-2}, 'R', 'L'}, {{-5, -6, -7, -8}, 'X', 'Y'}, {{1}, 'R', 'L'}};
  // No run is needed here: the table is built directly from the observation's antennas and a
  // header filled by hand, whose product codes decide the feeds.
  AMObsPar o = Observation(Folder("feeds"), {Effelsberg(), Westerbork()});
  for (const auto& c : cases) {
    AUVXHeader h;
    h.info.obsDate = dateToJD(14, 12, 2026);
    h.stokes.nStokes = (int16_t)c.codes.size();
    for (size_t k = 0; k < c.codes.size(); ++k) h.stokes.codes[k] = c.codes[k];
    std::unique_ptr<AUVXTable> an(MakeANTable(o, h));
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(an->row(r)[44], c.a) << c.codes[0];
      EXPECT_EQ(an->row(r)[57], c.b) << c.codes[0];
    }
  }
}

// GSTIA0 is ERFA's Greenwich mean sidereal time (IAU 1982) at 0 h of RDATE, in degrees.
TEST_F(SimulatedZID, SiderealTimeOfTheAntennaTableIsErfas) {
  if (std::system("/usr/bin/python3 -c 'import erfa' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "/usr/bin/python3 with erfa is not installed";
  CString f = Folder("gst");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork()});
  ASSERT_EQ(Run(o), 1);
  AUVXFile z;
  ASSERT_EQ(z.Open(o.zidPath, 0), 1);
  std::unique_ptr<AUVXTable> an = Table(z, "AN");
  ASSERT_TRUE(an);
  const CString rdate = an->KeyWordValue(an->FindKeyWord("RDATE")).Trim();
  const double gst = std::atof(an->KeyWordValue(an->FindKeyWord("GSTIA0")));
  const std::string out = (f + "erfa.txt").str();
  // The date comes from the file itself, so both sidereal times belong to the same day. Errors of
  // the Python program go into the same output file, which lets the check of rc below print them.
  const std::string cmd = "/usr/bin/python3 -c \"import erfa, math; y, m, d = map(int, '" + rdate.str() +
                          "'.split('-')); a, b = erfa.cal2jd(y, m, d); print('%.15f' % math.degrees(erfa.gmst82(a, b)))\" > '" +
                          out + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(rc, 0) << text;
  const double erfa = std::atof(text.c_str());
  // One millionth of a degree is 0.24 ms of sidereal time.
  EXPECT_NEAR(gst, erfa, 1e-6);
  std::printf("GSTIA0 of the simulated file %.12f deg, ERFA's GMST at 0 h of %s %.12f deg, difference %.2e deg\n", gst,
              rdate.GetString(), erfa, gst - erfa);
}

TEST_F(SimulatedZID, AntennaTableGivesBackTheRecordsUVW) {
  CString f = Folder("calc");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork(), Onsala()}, {{0, 7200, 1, 0}}, 600);
  ASSERT_EQ(Run(o), 1);
  AUVXFile z;
  ASSERT_EQ(z.Open(o.zidPath, 0), 1);
  AUVXHeader h(z);
  AUVXAntenns ants(*Table(z, "AN"));
  AUVXSources src(*Table(z, "SU"));
  ASSERT_EQ(src.count(), 1);
  for (int k = 0; k < h.count; ++k) {
    ASSERT_TRUE(z.SeekUVGroup(k));
    AUVXGroup g;
    ASSERT_TRUE(g.load(z));
    AUVXGroup c = g;
    // CalculateUVW is given a full Julian date, while a record holds seconds from the file's date;
    // 600 s adds 600 / 86400 of a day.
    c.time = val(h.info.obsDate) + val(g.time) / 86400.0;
    ASSERT_EQ(CalculateUVW(c, ants, ants.IndexForID(g.ant1), ants.IndexForID(g.ant2), src(0), 0), 1);
    double len = std::sqrt((double)g.U * g.U + (double)g.V * g.V + (double)g.W * g.W);
    // The limit is 1 percent of the whole baseline, not of the component, because a component near
    // zero would otherwise get almost no tolerance.
    EXPECT_NEAR(val(c.U), val(g.U), 1e-2 * len) << k;
    EXPECT_NEAR(val(c.V), val(g.V), 1e-2 * len) << k;
    EXPECT_NEAR(val(c.W), val(g.W), 1e-2 * len) << k;
    // The sign is compared only where the component exceeds 5 percent of the baseline; a smaller
    // one could change sign within the tolerance.
    if (std::fabs(g.U) > 0.05 * len) { EXPECT_EQ(c.U > 0, g.U > 0) << k; }
    if (std::fabs(g.V) > 0.05 * len) { EXPECT_EQ(c.V > 0, g.V > 0) << k; }
  }
}

TEST_F(SimulatedZID, StopDuringTheRecordsKeepsTheOldOutput) {
  CString f = Folder("stopzid");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork(), Onsala()}, {{0, 2000, 1, 0}}, 20);
  CString scratch;
  int n = 0;
  AMWorkLink quiet;
  AMCreateUVPane work(o, quiet, nullptr);
  ASSERT_EQ(work.MakeScratch(scratch, n), 1);
  // 2000 s by 20 s gives 100 epochs, times three pairs. The one scratch file serves all the runs
  // below, as CreateSimulatedZID leaves it in place.
  ASSERT_EQ(n, 300);
  // A fixed seed makes the stop points the same in each run of the test.
  std::mt19937 rng(7);
  for (bool old : {false, true}) {
    // The first six runs have no earlier output and must not create one; the next six start with a
    // file that must survive.
    if (old) std::ofstream(o.zidPath.GetString()) << "old output";
    for (int run = 0; run < 6; ++run) {
      int polls = 0, stopAt = (int)(rng() % n);
      AMWorkLink link;
      // With stopAt = 0 the first poll already stops, and with 299 the 300th does.
      link.stopped = [&] { return ++polls > stopAt; };
      link.message = [this](const CString& m) { messages.push_back(m); };
      EXPECT_EQ(CreateSimulatedZID(link, scratch, o), 0) << stopAt;
      std::vector<std::string> files = FilesIn(f);
      std::sort(files.begin(), files.end());
      // The scratch file is the one extra file allowed, so an unfinished output left under another
      // name would fail the comparison. Both lists are sorted because a folder is read in no fixed
      // order.
      std::vector<std::string> want{scratch.Mid(f.GetLength()).GetString()};
      if (old) want.push_back("TestSrc_mdl.zid");
      std::sort(want.begin(), want.end());
      EXPECT_EQ(files, want) << stopAt;
    }
  }
  // A stop is not an error and gives no message.
  EXPECT_TRUE(messages.empty());
  std::ifstream in(o.zidPath.GetString());
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "old output");
  std::remove(scratch.GetString());
}

TEST_F(SimulatedZID, OutputThatCannotBeWrittenFailsWithItsMessage) {
  CString f = Folder("unwritable");
  AMObsPar o = Observation(f, {Effelsberg(), Westerbork()});
  // The output path is taken by a folder: the finished file cannot take its name.
  o.zidPath = f + "taken.zid";
  std::filesystem::create_directories(o.zidPath.GetString());
  EXPECT_EQ(Run(o), 0);
  // The folder that took the name stays, and neither the scratch file nor the unfinished output is
  // left beside it.
  EXPECT_EQ(FilesIn(f), (std::vector<std::string>{"taken.zid"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], CString("Can`t write file: ") + o.zidPath + " (Is a directory)");
}

}  // namespace uv_simulated_zid_test
