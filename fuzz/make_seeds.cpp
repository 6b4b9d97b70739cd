// Writes the seed corpora of the fuzz targets under <testdata>/fuzz/<target>/: small files made
// by the suite's own writers, and the FITS, palette and picture fixtures cut small.
// Usage: make_fuzz_seeds <testdata folder>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sstream>
#include <sys/stat.h>
#include <vector>

#include <fits/AFITS.h>
#include <fits/AFITSRead.h>
#include <foundation/AArray.h>
#include <foundation/ABitArray.h>
#include <foundation/AMatrix.h>
#include <foundation/AMemFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <gains/AGainItem.h>
#include <gains/ZorFFYTNFile.h>
#include <imaging/ABMakeParameters.h>
#include <maps/ACMapFile.h>
#include <maps/AMapHeader.h>
#include <platgui/pictures.h>
#include <project/ZorFFParFile.h>
#include <project/ZorFFProject.h>
#include <project/ZorFFUVXTimes.h>
#include <results/Corrscope_CRValPosItem.h>
#include <steps/ZorFFGainInitParFile.h>
#include <steps/ZorFFGainStep.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDLayout.h>

#include <interaction/dialogs/ACleanAreaWnd.h>
#include <interaction/dialogs/AComponents.h>
#include <interaction/trackers/AAreaTracker.h>
#include <interaction/trackers/AEllipseTracker.h>
#include <interaction/trackers/ARPAreaTracker.h>
#include <interaction/trackers/ARPEllipseTracker.h>
#include <interaction/trackers/ARPRectTracker.h>
#include <interaction/trackers/ARPRotateRectTracker.h>
#include <interaction/trackers/ARPTrackerArray.h>
#include <interaction/trackers/ARectTracker.h>
#include <interaction/trackers/ARotateRectTracker.h>
#include <interaction/trackers/ATrackerArray.h>
#include <kit/ConvKit.h>

#include "app/AEditorState.h"
#include "engine/MultibandSettings.h"
#include "EntromapSettings.h"
#include "make/AIMMPar.h"
#include "maps/ACrossMapItem.h"
#include "model/AMObsPar.h"
#include "time/AETimeSelection.h"
#include "workspace/AIVisParam.h"

namespace {

// Builds small input files in memory or by the library's own writers and saves each under its
// target's folder below this root, which main sets before any other function runs. The ZID and EXM
// seeds must be written first, because later steps read them back as raw material for other
// targets. A step that cannot open its fixture or finish its file returns early, and the remaining
// steps still run.
std::string top;

// Makes the two levels below the root, not the root itself, and returns the path. The mkdir
// results are not looked at, so a folder that already exists is no obstacle.
std::string folder(const char* target) {
  std::string d = top + "/fuzz/" + target;
  mkdir((top + "/fuzz").c_str(), 0755);
  mkdir(d.c_str(), 0755);
  return d;
}

// Replaces a seed of the same name. Binary mode keeps line ends and zero bytes as given, and the
// length comes from the string, so embedded zeros do not end the data.
void save(const char* target, const char* name, const std::string& bytes) {
  std::string p = folder(target) + "/" + name;
  std::ofstream(p, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
  std::printf("%-40s %6zu bytes\n", (std::string(target) + "/" + name).c_str(), bytes.size());
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A ZID file of the first records of a UV-FITS fixture, its tables, and an index of them.
void zidFromFits(const char* fixture, const char* name, int records, bool tables) {
  AFITS fits;
  if (!fits.Open((top + "/fits/" + fixture).c_str()) || !fits.ReadHeaders()) return;
  AUVXHeader h(fits);
  std::vector<AUVXGroup> groups;
  std::vector<AUVXVisibility> values;
  {
    AFITSRead reader(&fits, nullptr);
    AUVXGroup g;
    AUVXVisibility vis(fits);
    int n = 0;
    // The count is tested first, so with records = 0 the reader is never asked and the seed holds
    // no records.
    while ((int)groups.size() < records && reader.GetUVGVis(g, vis, n)) {
      groups.push_back(g);
      values.push_back(vis);
    }
  }
  // The midnight at or before the first record, as Julian days begin at noon: 2451545.25 gives
  // floor(2451544.75) + 0.5 = 2451544.5. Without records a fixed date stands in.
  double obsDate = groups.empty() ? 2451545.0 : std::floor(groups[0].time - 0.5) + 0.5;
  h.info.obsDate = obsDate;
  h.count = (int)groups.size();
  h.mnmx.init();
  AUVXPosition index;
  for (size_t k = 0; k < groups.size(); ++k) {
    // Days become seconds from obsDate: 0.75 day is 64800 s. This must come before check and
    // CheckUVGroup, so that the ranges and the index are made from the times that get stored.
    groups[k].time = (groups[k].time - obsDate) * 86400.0;
    groups[k].check(h.mnmx);
    values[k].check(h.mnmx);
    index.CheckUVGroup(groups[k], (int)k);
  }
  AMemFile mem;
  AUVXFile f;
  // The header is written once, before the records, so its count and ranges had to be complete by
  // now.
  if (!f.Attach(&mem, 1, 0) || !f.Write(h)) return;
  for (size_t k = 0; k < groups.size(); ++k)
    if (!f.SeekUVGroup((int)k) || !groups[k].store(f) || !values[k].store(f)) return;
  if (tables) {
    for (int e = 0; e < fits.GetExtCount(); ++e) {
      std::unique_ptr<AUVXTable> t(fits.GetExt(e)->ToZIDTable());
      if (t) f.AddTable(*t);
    }
    // The index made here goes in behind the tables converted from the fixture.
    std::unique_ptr<AUVXTable> nx(index.ToZIDTable());
    if (nx) f.AddTable(*nx);
  }
  // The bytes are taken only after a successful Close, so an unfinished file is never saved as a
  // seed.
  if (!f.Close()) return;
  save("zid_file", name, mem.bytes());
}

// A small pulsar ON/OFF file: three antennas, every pair with its autocorrelations at four time
// stamps, RR LL RL LR of one IF of four channels, with antenna, source and index tables; behind the
// byte of the engine's choices (calibrate type, intervals).
void phasebinSeeds() {
  // Four time stamps of six pairs (three antennas with themselves and with each other) give 24
  // records, 20 s apart from stamp to stamp.
  AUVXHeader h;
  h.info.obsDate = 2460000.5;
  h.stokes.nStokes = 4;
  const int16_t codes[4] = {-1, -2, -3, -4};
  for (int j = 0; j < 4; ++j) h.stokes.codes[j] = codes[j];
  h.IFs = 1;
  h.channels = 4;
  h.freq0 = 1.6e9;
  h.mnmx.init();
  std::vector<AUVXGroup> groups;
  std::vector<AUVXVisibility> values;
  for (int t = 0; t < 4; ++t)
    for (int a = 1; a <= 3; ++a)
      for (int b = a; b <= 3; ++b) {
        AUVXGroup g;
        g.source = 1;
        g.fqSel = 1;
        g.time = 20.0 * t;
        g.ant1 = (int8_t)a;
        g.ant2 = (int8_t)b;
        AUVXVisibility v(1, 4, 4);
        // Autocorrelations are real and strong in the first two products, 1.0 + 0.1 * a + 0.05 *
        // c, which is 1.35 for antenna 2 in channel 3, and 0.01 in the other two. Cross pairs get
        // values that change with antenna, channel and time.
        for (int c = 0; c < 4; ++c)
          for (int j = 0; j < 4; ++j)
            v(c, 0, j) = a == b ? AUVXComplex(j < 2 ? 1.0 + 0.1 * a + 0.05 * c : 0.01, 0, 1)
                                : AUVXComplex(0.3 * a - 0.1 * c, 0.2 * b + 0.01 * t, 1);
        groups.push_back(g);
        values.push_back(v);
      }
  h.count = (int)groups.size();
  AUVXPosition index;
  // The ranges go into the header and the record numbers into the index, so this loop must run
  // before the header is written and before the index becomes a table.
  for (size_t k = 0; k < groups.size(); ++k) {
    groups[k].check(h.mnmx);
    values[k].check(h.mnmx);
    index.CheckUVGroup(groups[k], (int)k);
  }
  AUVXAntenns an;
  for (int a = 1; a <= 3; ++a) {
    AUVXTlscItem it;
    // Clears the whole item, padding and unused name bytes too, so nothing undefined reaches the
    // seed.
    std::memset((void*)&it, 0, sizeof(it));
    std::snprintf(it.name, sizeof(it.name), "ANT%d", a);
    it.number = a;
    an.Add(it);
  }
  AMemFile mem;
  AUVXFile f;
  if (!f.Attach(&mem, 1, 0) || !f.Write(h)) return;
  for (size_t k = 0; k < groups.size(); ++k)
    if (!f.SeekUVGroup((int)k) || !groups[k].store(f) || !values[k].store(f)) return;
  std::unique_ptr<AUVXTable> anT(an.ToZIDTable()), nx(index.ToZIDTable());
  if (anT) f.AddTable(*anT);
  if (nx) f.AddTable(*nx);
  if (!f.Close()) return;
  // One finished file serves all the seeds below; they differ in the byte put in front and, in one
  // case, in a cut end.
  const std::string file = mem.bytes();
  save("phasebin_engine", "type0_one_interval.zid", std::string(1, '\0') + file);
  // The byte 5 is 1 + 4 and the 6 below is 2 + 4, in step with the types and interval counts in
  // the names.
  save("phasebin_engine", "type1_two_intervals.zid", std::string(1, '\5') + file);
  save("phasebin_engine", "type2_one_interval.zid", std::string(1, '\2') + file);
  // Lacks the last 100 bytes, so the file ends before its stored end.
  save("phasebin_engine", "type2_two_intervals_cut.zid", std::string(1, '\6') + file.substr(0, file.size() - 100));
  save("phasebin_intervals", "input_step_601.zid", std::string(1, '\2') + file);
  // The first scan starts ten minutes before midnight and the second on the next day, so the list
  // crosses a date.
  save("phasebin_intervals", "scans_two_days.zfx",
       std::string(1, '\3') + "[$SKAN]\nSTART = 24.02.2023 23:50:10.5, 1200\n[$END]\n"
                               "[$SKAN]\nSTART = 25.02.2023 00:20:00, 900\n[$END]\n");
}

// The FITS fixtures cut to their first kilobytes, and each extension behind its primary header.
void fitsSeeds(const char* fixture, const char* stem) {
  std::string all = readFile(top + "/fits/" + fixture);
  // FITS is laid out in blocks of 2880 bytes; eight of them are 23040. A shorter fixture is kept
  // whole.
  save("fits_file", (std::string(stem) + "_head.fits").c_str(), all.substr(0, 8 * 2880 < all.size() ? 8 * 2880 : all.size()));
  AFITS fits;
  if (!fits.Open((top + "/fits/" + fixture).c_str()) || !fits.ReadHeaders()) return;
  // Everything before the main data: the header alone, so each extension can follow it without the
  // bulk of the groups.
  std::string primary = all.substr(0, (size_t)fits.GetMain()->GetDataStart());
  for (int e = 0; e < fits.GetExtCount(); ++e) {
    AFITSxtbl* x = fits.GetExt(e);
    size_t from = (size_t)x->GetHeaderStart(), to = (size_t)x->GetNextStart();
    // The next start is worked out from the headers, so it is held to the bytes really read.
    if (to > all.size()) to = all.size();
    std::string unit = all.substr(from, to - from);
    // Extensions above 17280 bytes are left out, but the loop goes on. The names keep the
    // extension's own number, so gaps in the numbering are normal.
    if (unit.size() > 6 * 2880) continue;
    save("fits_file", (std::string(stem) + "_ext" + std::to_string(e + 1) + ".fits").c_str(), primary + unit);
  }
}

// Writes a map with header, ranges and matrix into a memory file and returns its bytes. T must be
// the element type that Map stores. Zero rows and columns are allowed and give a map without
// elements.
template <class T, class Map>
std::string mapBytes(int rows, int columns, bool withBeam) {
  TMemFile<Map> f;
  AMapHeader h;
  h.SetSource("3C84");
  h.SetUnit("JY/BEAM");
  h.epoch = 2000;
  h.ra = 49.95;
  h.dec = 41.51;
  h.freq = 1.4e9;
  if (withBeam) h.beam.bmaj = h.beam.bmin = 2.5;
  h.Store(f);
  TMinMax r;
  r.x.min = -10;
  r.x.max = 10;
  r.y.min = -5;
  r.y.max = 5;
  f.PutMinMax(r);
  AMatrix<T> m((unsigned)rows, (unsigned)columns);
  // Values count up along the rows from -2.5, so a 4 x 3 map ends at 3 * 3 + 2 - 2.5 = 8.5 and
  // holds both signs.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m((unsigned)i, (unsigned)j) = T((float)(i * columns + j) - 2.5f);
  f.PutMatrix(m);
  return f.bytes();
}

void gainSeeds() {
  AGainArray gains(2, 2);
  // Added antenna by antenna, so the times run 0, 600, 0, 600 and so on; the array is not in time
  // order until a reader sorts it.
  for (int a = 1; a <= 3; ++a)
    for (int t = 0; t < 2; ++t) {
      AGainArrayItem item;
      item.time = 600.0 * t;
      item.length = 600.0;
      item.source = (int16_t)(1 + t % 2);
      // The first interval carries the frequency selection -1 and the second a real number, so
      // both kinds are in one file.
      item.freqSel = t ? (int16_t)1 : (int16_t)-1;
      item.antenna = (int16_t)a;
      item.model = (int16_t)(a - 1);
      item.refAnt = 1;
      // Four parameter sets match the array's 2 x 2 shape, with c[0] running 1.0, 1.1, 1.2, 1.3.
      for (int p = 0; p < 4; ++p) {
        AGainParItem par;
        par.t0 = item.time;
        par.f0 = 1.4e9;
        par.c[0] = 1.0f + 0.1f * (float)p;
        par.c[2] = 1e-4f;
        item.pars.Add(par);
      }
      gains.Add(item);
    }
  AGainFileHdr hdr;
  hdr.stokes.nStokes = 2;
  hdr.stokes.codes[0] = -1;
  hdr.stokes.codes[1] = -2;
  hdr.date = 2451545.5;
  // Takes the sources from the solutions, so it must follow the loop that adds them.
  hdr.SetSrcs(gains);
  AMemFile f;
  hdr.Store(f);
  gains.Store(f);
  save("gnd_gains", "three_antennas.gnd", f.bytes());

  // A single solution stored with no header, the form the gnd_gains target tries second on the
  // same bytes.
  AGainItem one;
  one.time = 30;
  one.length = 60;
  one.source = 1;
  one.freqSel = 1;
  one.antenna = 2;
  one.refAnt = 1;
  one.stokes = 1;
  for (int i = 0; i < 2; ++i) {
    AGainParItem par;
    par.t0 = 30;
    par.f0 = 1.4e9;
    par.c[0] = 0.5f;
    one.pars.Add(par);
  }
  // K must agree with the number of parameter sets and is set only once they are all added.
  one.K = one.pars.count();
  AMemFile w;
  one.Store(w);
  save("gnd_gains", "solution.work", w.bytes());

  // No solutions under a header of the most IFs and Stokes products: nothing to average may size anything.
  AGainArray none(zid::kMaxIFs, zid::kMaxStokes);
  AMemFile e;
  // The header is reused unchanged, so it still lists the sources of the three-antenna file
  // although no solution follows.
  hdr.Store(e);
  none.Store(e);
  save("gnd_gains", "no_solutions_widest.gnd", e.bytes());
}

void arraySeeds() {
  {
    AArray<double> a;
    for (int k = 0; k < 5; ++k) a.Add(0.5 * k);
    AMemFile f;
    a.Store(f);
    save("stored_arrays", "array5.bin", f.bytes());
  }
  {
    // 21 bits fill two bytes and five bits of a third, so a partly used last byte is stored. Bits
    // 0, 3, up to 18 are set.
    ABitArray b(21);
    for (int k = 0; k < 21; k += 3) b(k, 1);
    AMemFile f;
    b.Store(f);
    save("stored_arrays", "bits21.bin", f.bytes());
  }
  {
    // 5 x 11 is 55 bits, again no whole number of bytes.
    ABitMatrix m(5, 11);
    AMemFile f;
    m.Store(f);
    save("stored_arrays", "bitmatrix5x11.bin", f.bytes());
  }
  {
    AMatrix<float> m(3, 4);
    for (unsigned i = 0; i < 3; ++i)
      for (unsigned j = 0; j < 4; ++j) m(i, j) = (float)(i + j);
    AMemFile f;
    m.Store(f);
    save("stored_arrays", "matrix3x4.bin", f.bytes());
  }
  {
    // An AFreeMatrix<int> of 2 x 3 in its stored form: d, the sizes, N, the elements.
    std::string b;
    // Appends the raw bytes of a value in the byte order of the machine that runs this.
    auto put = [&](const void* p, size_t n) { b.append((const char*)p, n); };
    const int32_t d = 2;
    const uint32_t sizes[2] = {2, 3};
    // Must equal the product of the sizes, 2 * 3. The whole seed is 4 + 8 + 8 + 24 = 44 bytes.
    const uint64_t n = 6;
    put(&d, 4), put(sizes, 8), put(&n, 8);
    for (int32_t v = 0; v < 6; ++v) put(&v, 4);
    save("stored_arrays", "free_matrix2x3.bin", b);
  }
}

void pictureSeeds() {
  // Width, height, bits per pixel and colour table length. The small odd widths leave rows that
  // need padding to four bytes: 9 pixels of 1 bit take 2 bytes and are padded to 4.
  struct Shape {
    const char* name;
    int w, h, bpp, colors;
  } shapes[] = {{"gray8_5x3.bmp", 5, 3, 8, 16}, {"rgb24_3x2.bmp", 3, 2, 24, 0}, {"mono1_9x2.bmp", 9, 2, 1, 2},
                {"nibble4_3x3.bmp", 3, 3, 4, 16}, {"rgb32_2x2.bmp", 2, 2, 32, 0}};
  for (const Shape& s : shapes) {
    plat::PackedDib dib;
    if (!dib.Create(s.w, s.h, s.bpp, s.colors)) continue;
    // With at most 16 colours, c * 16 stays at or below 240 and fits a byte.
    for (int c = 0; c < s.colors; ++c) dib.Colors()[c] = RGBQUAD{(BYTE)(c * 16), (BYTE)(255 - c * 16), (BYTE)c, 0};
    // All bytes from the first pixel to the end of the buffer, row padding included.
    size_t bits = dib.Data().size() - (size_t)(dib.Bits() - dib.Data().data());
    // The pattern wraps at 256. In the 8-bit picture the second pixel is already 37, an index
    // above its 16 colours.
    for (size_t k = 0; k < bits; ++k) dib.Bits()[k] = (BYTE)(k * 37);
    // SaveDibFile writes the file itself, so save is bypassed and only its report line is
    // repeated.
    std::string p = folder("bmp_picture") + "/" + s.name;
    plat::SaveDibFile(p.c_str(), dib);
    std::printf("%-40s %6zu bytes\n", (std::string("bmp_picture/") + s.name).c_str(), readFile(p).size());
  }
}

// Parameter files of a project on the ZID seed with tables: as created, with a times list, and with a header
// of Windows paths as older files hold them.
void paramFileSeeds() {
  // Relies on the ZID seed with tables, so zidFromFits must have run.
  const std::string zid = top + "/fuzz/zid_file/multi_tables.zid";
  const std::string sfp = top + "/fuzz/iterimage_params/work.$$$";
  // Called for its side effect: the folder must exist before the work file is created in it.
  folder("iterimage_params");
  ZorFFProject p;
  p.zidPath = zid.c_str();
  p.workFolder = "/data/work";
  p.prefix = "P";
  {
    AUVXFile f;
    // The project's parameters are built from the ZID file, which closes with this block before
    // the parameter file is made.
    if (!f.Open(zid.c_str(), 0) || !p.params.Build(f)) return;
  }
  ZorFFIterCounter counter;
  if (!CreateNewParFile(sfp.c_str(), p, counter)) return;
  save("iterimage_params", "new.sfp", readFile(sfp));
  {
    ZorFFParFile f;
    ZorFFUVXTimes times;
    AUVXGroup g;
    for (int n = 0; n < 6; ++n) {
      // Integer division pairs the records: n = 0 to 5 gives the times 0, 0, 30, 30, 60, 60, while
      // ant2 runs 2, 3, 4, 2, 3, 4.
      g.time = 30.0 * (n / 2);
      g.source = 1;
      g.fqSel = 1;
      g.ant1 = 1;
      g.ant2 = (int8_t)(2 + n % 3);
      times.Add(g, n);
    }
    if (f.Open(sfp.c_str(), 0) && f.WriteTimes(times)) {
      // Closed before it is read back by path, so that buffered data is in the file.
      f.Close();
      save("iterimage_params", "with_times.sfp", readFile(sfp));
    }
  }
  // Only the stored text matters here: these paths are not opened, and the layout is written to
  // the same work file as before.
  p.zidPath = "D:\\data\\obs.zid";
  p.workFolder = "D:\\data\\work\\";
  ZorFFParFile f;
  if (f.Open(sfp.c_str(), 1) && f.WriteLayout(p)) {
    f.Close();
    save("iterimage_params", "windows_paths.sfp", readFile(sfp));
  }
  // The work file lies in the corpus folder and would otherwise remain there as one more seed.
  std::remove(sfp.c_str());
}

// A gain start file of three work items and a sub-gain file of two items, one of them a failed interval.
void gainFileSeeds() {
  folder("iterimage_gains");
  const std::string dir = top + "/fuzz/iterimage_gains/";
  ZorFFGainInitParFile init;
  if (!init.Create((dir + "start.$$$").c_str(), 3)) return;
  init.Close();
  save("iterimage_gains", "start.log", readFile(dir + "start.$$$"));
  std::remove((dir + "start.$$$").c_str());
  AMemFile sub;
  // The count precedes the items and must match the loop below.
  int32_t n = 2;
  sub.WriteL(&n, 4);
  for (int k = 0; k < 2; ++k) {
    AGainItem it;
    it.time = 100;
    it.length = 300;
    it.source = 1;
    it.freqSel = 1;
    it.antenna = 2 + k;
    it.refAnt = 2;
    it.stokes = k;
    // The first coefficient has modulus 1: 0.8 squared plus 0.6 squared.
    const std::complex<float> c[6] = {{0.8f, 0.6f}, {0.01f, 0}, 0, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
      AGainParItem p;
      // The last argument is false only for the second item's first interval (k = 1, i = 0); that
      // is the failed one.
      ZorFFGainParRecord(p, 100, 8.4e9, c, k == 0 || i == 1);
      it.pars.Add(p);
    }
    it.K = 2;
    it.Store(sub);
  }
  save("iterimage_gains", "sub_gains.gdt", sub.bytes());
  // A gain table of two antennas and one record of zeros.
  {
    // The block ends the table object before the file is read back by name.
    ZorFFYTNFile table((dir + "ynt.$$$").c_str(), 1);
    ZorFFYTNHeader h{};
    h.count = 2;
    for (int a = 0; a < 2; ++a) {
      h.numbers[a] = (int8_t)(a + 1);
      std::snprintf(h.names[a], sizeof h.names[a], "ANT%d", a + 1);
    }
    h.records = 1;
    h.mask = 1;
    // The record size depends on the antenna count, so the 2 here must match h.count, and the
    // single record must match h.records.
    const std::vector<char> record((size_t)ZorFFYTNFile::RecordSize(2), 0);
    if (!table.IsGood() || !table.WriteHeader(h) || !table.WriteL(record.data(), (int64_t)record.size())) return;
  }
  save("iterimage_gains", "ynt.dat", readFile(dir + "ynt.$$$"));
  std::remove((dir + "ynt.$$$").c_str());
}

// Observation files of the simulator, its catalogues and an ephemeris cut to its first kilobytes, and a ZID file.
void skysimSeeds() {
  AMObsPar o;
  o.day = 14;
  o.month = 12;
  o.year = 2026;
  o.zidPath = "Model_mdl.zid";
  // The plain observation is stored before any telescope, time or product is added; the same
  // object is then filled for the second seed.
  AMemFile plain;
  o.Store(plain);
  save("skysim_files", "default.obs", plain.bytes());
  AMTlscItem ground, orbit;
  ground.name = "Effelsberg";
  ground.idName = "EF";
  double g[8] = {4033947.2, -486990.5, 4900431.0, 100, 0, 360, 0, 85};
  // Copies 64 bytes, so par must have room for eight doubles.
  std::memcpy(ground.par, g, sizeof g);
  orbit.name = "Orbiter";
  orbit.idName = "RO";
  orbit.ground = 0;
  // This telescope takes its path from an orbit file instead of ground coordinates; the name is
  // that of an ephemeris seed saved below.
  orbit.useOrbFile = 1;
  orbit.orbFile = "orbit.org";
  o.tlscs.Add(ground);
  o.tlscs.Add(orbit);
  o.times.Add({0, 3600, 1, 0});
  o.freq.SetIFCount(2);
  o.freq.InsertFreqID(1);
  o.products.Add(-2);
  AMemFile full;
  o.Store(full);
  save("skysim_files", "two_telescopes.obs", full.bytes());
  // Cut at 2048 bytes whatever stands there, so the last line of a longer file may be incomplete.
  for (const char* name : {"Telescopes.dat", "Sources.dat", "orbit.org"})
    save("skysim_files", name, readFile(top + "/skysim/" + name).substr(0, 2048));
  // A ZID file with setups for the frequency dialog's loading.
  save("skysim_files", "multi_tables.zid", readFile(top + "/fuzz/zid_file/multi_tables.zid"));
}

// delayfit's temporary visibility file: the record length, then three records of two combinations and
// four channels; and one whose length no record can have. Its ZID seed is written by testdata/fringesim.
void delayfitSeeds() {
  // A record is an 8-byte time and 12 bytes for each of 2 * 4 values, 104 bytes. With the leading
  // length and three records the seed is 4 + 3 * 104 = 316 bytes.
  const int32_t L = 8 + 12 * 2 * 4;
  std::string b((const char*)&L, 4);
  for (int n = 0; n < 3; ++n) {
    const double t = 10.0 * n;
    b.append((const char*)&t, 8);
    for (int k = 0; k < 8; ++k) {
      // The fourth value of each record has a negative third number, the others a positive one.
      const float v[3] = {1.0f * k, -0.5f * n, k == 3 ? -1.0f : 1.0f};
      b.append((const char*)v, 12);
    }
  }
  save("delayfit_input", "vis_3records.tmp", b);
  // 13 - 8 leaves 5 bytes, less than the 12 of one value.
  const int32_t bad = 13;
  save("delayfit_input", "vis_bad_length.tmp", std::string((const char*)&bad, 4) + std::string(20, '\1'));
  // The model target: a ZID file with tables as a model file, and the EXM seed as a component map.
  save("delayfit_model", "multi_tables.zid", readFile(top + "/fuzz/zid_file/multi_tables.zid"));
  // This ZID seed is read from the delayfit_input folder but not written by this program, so it
  // must be there already.
  save("delayfit_model", "fringe_3ant.zid", readFile(top + "/fuzz/delayfit_input/fringe_3ant.zid"));
  save("delayfit_model", "real4x3.exm", readFile(top + "/fuzz/exm_map/real4x3.exm"));
}

void cleanAreaSeeds() {
  // An area file without boxes, the smallest the writer makes.
  ACleanAreaFile none;
  none.Save((folder("clean_area") + "/none.cma").c_str());
  ACleanAreaFile two;
  // Each box is a list of x and a list of y of the same length: four corners here, three in the
  // next.
  two.boxes.push_back({{-4, 4, 4, -4}, {-3, -3, 3, 3}});
  two.boxes.push_back({{10, 12.5, 11}, {0.25, 0.25, 2}});
  two.Save((folder("clean_area") + "/two_boxes.cma").c_str());
}

void trackerSeeds() {
  {
    // One tracker of each of the four shapes, in world coordinates, with the polygon added under 1
    // and the others under 0.
    ARPTrackerArray a;
    ARect<double> box(-3, 2, 3, -2);
    a.Add(new ARPRectTracker(box, TRK_DEFAULT_STYLE), 0);
    auto* rot = new ARPRotateRectTracker;
    rot->rect = ARect<double>(-1, 1, 2, -1);
    rot->angle = 0.5;
    a.Add(rot, 0);
    auto* ell = new ARPEllipseTracker;
    ell->rect = ARect<double>(-5, 3, 5, -3);
    ell->angle = -0.3;
    a.Add(ell, 0);
    auto* poly = new ARPAreaTracker;
    // Five corners on a circle of radius 4. The last angle, 4.8 rad, is short of a full turn, so
    // the outline does not run over its own start.
    for (int i = 0; i < 5; ++i) poly->corners.Add(APoint<double>(std::cos(1.2 * i) * 4, std::sin(1.2 * i) * 4));
    // Or-ed in, so the flags set by the constructor stay.
    poly->style |= TRK_READY;
    a.Add(poly, 1);
    AMemFile f;
    a.Store(f);
    save("tracker_arrays", "world4.trk", f.bytes());
  }
  {
    // The same four shapes in whole pixels. This array also stores the plot rectangle and the axis
    // ranges.
    ATrackerArray a;
    CRect r(2, 3, 12, 9);
    a.Add(new ARectTracker(r, TRK_DEFAULT_STYLE), 0);
    auto* rot = new ARotateRectTracker;
    rot->rect = CRect(1, 1, 8, 5);
    rot->angle = 0.7;
    a.Add(rot, 0);
    auto* ell = new AEllipseTracker;
    ell->rect = CRect(0, 0, 10, 6);
    a.Add(ell, 0);
    auto* area = new AAreaTracker;
    for (CPoint p : {CPoint(1, 1), CPoint(9, 2), CPoint(5, 8)}) area->points.Add(p);
    area->style |= TRK_READY;
    a.Add(area, 1);
    a.plotRect = CRect(0, 0, 16, 16);
    a.range.x = TMnMx(-8, 7);
    a.range.y = TMnMx(-8, 7);
    AMemFile f;
    a.Store(f);
    save("tracker_arrays", "screen4.trk", f.bytes());
  }
}

void modelSeeds() {
  AComponents m;
  // Columns in the order of the assignments below: type, flux, large axis, axis ratio,
  // inclination, angle, distance, width. Each type from 1 to 7 occurs once.
  const double shapes[][8] = {{1, 1.5, 0, 1, 0, 0, 0, 0},         {2, 0.8, 2e-3, 0.5, 30, 45, 3e-3, 0},
                              {3, 0.2, 4e-3, 1, 0, 120, 5e-3, 0}, {4, 0.1, 6e-3, 0.7, 10, 0, 0, 0},
                              {5, 0.3, 3e-3, 1, 0, 200, 1e-3, 0}, {6, 0.05, 5e-3, 0.2, 60, 0, 0, 0},
                              {7, 0.4, 8e-3, 1, 0, 0, 0, 0.3}};
  for (const auto& c : shapes) {
    ACompItem item;
    item.type = (int)c[0];
    item.flux = c[1];
    item.largeAxis = c[2];
    item.axisRatio = c[3];
    item.inclination = c[4];
    item.angle = c[5];
    item.distance = c[6];
    item.width = c[7];
    m.Add(item);
  }
  std::ostringstream text;
  m.Store(text);
  save("source_model", "seven.mdl", text.str());
  AMemFile bin;
  // The cast to the base array picks its binary Store; called on m directly, Store is the
  // component list's own text form.
  static_cast<const AArray<ACompItem>&>(m).Store(bin);
  save("source_model", "seven.bin", bin.bytes());
}

// The state names "cur.zid", which the target puts in its folder.
void datadeskSeeds() {
  for (int records : {0, 1}) {
    AEditorState s;
    s.lastFolder = "../fits/";
    s.currentFile = "cur.zid";
    s.editedFiles->Add(CString("cur.zid"));
    // The target puts only cur.zid in its folder, so this entry names a file that is not there.
    s.editedFiles->Add(CString("gone.zid"));
    s.sourceIndex = 0;
    s.setupIndex = 1;
    if (records) {
      // Only the second seed gets the two records; the first is written with the pointers as the
      // constructor leaves them.
      s.tableRecord = new AETimeSelection;
      s.graphRecord = new AETimeSelection;
    }
    WriteEditorState((folder("datadesk_state") + (records ? "/records.env" : "/plain.env")).c_str(), s);
  }
  // The largest indexes a state can hold.
  AEditorState big;
  big.currentFile = "cur.zid";
  big.editedFiles->Add(CString("cur.zid"));
  // 2147483647 is the largest 32-bit int; adding 1 would overflow, which is why the target passes
  // on each index separately.
  big.sourceIndex = 2147483647;
  big.setupIndex = 2147483647;
  WriteEditorState((folder("datadesk_state") + "/largest_indexes.env").c_str(), big);
}

void skymapSeeds() {
  AIMMPar par;
  WriteProjectParFile((folder("skymap_project") + "/01_make.mpr").c_str(), "../obs/cur.zid", par);
  AIVisParam vis;
  AMemFile side;
  const int32_t mark = 1000;
  // The order is fixed: the four-byte mark, then the visibility parameters, then the make
  // parameters.
  side.Write(&mark, 4);
  vis.Store(side);
  par.Store(side);
  save("skymap_side", "qelimage.bin", side.bytes());
}

void crossSeeds() {
  ACrossItems items(0, 0, 256);
  for (int s = 0; s < 2; ++s) {
    ACrossMapItem item;
    item.x1 = -5 + s;
    item.y1 = 1;
    item.x2 = 3;
    item.y2 = 4 - s;
    for (int k = 0; k < 6; ++k) {
      // The second segment's abscissae start at 3, past the 2.5 where the first ends, so the two
      // do not overlap. Each x gets exactly one y.
      item.xs.Add(0.5 * k + 3 * s);
      item.ys.Add(std::sin(0.7 * k) + s);
    }
    items.Add(item);
  }
  AMemFile f;
  items.Store(f);
  save("cross_section", "two_segments.cut", f.bytes());
}

// The image fixtures and a map written by the converter.
void imageSeeds() {
  for (const char* name : {"plain.fits", "cube.fits", "int_blank.fits", "no_dec.fits", "dec_first.fits", "ra_desc.fits", "obsra_only.fits"}) {
    std::string bytes = readFile(top + "/fits/images/" + name);
    // Fixtures that are absent, empty or above 24 KiB are passed over.
    if (!bytes.empty() && bytes.size() <= 24576) save("convkit_image", name, bytes);
  }
  AMapHeader h;
  h.SetSource("3C84");
  h.SetUnit("JY/BEAM");
  h.epoch = 2000;
  h.ra = 49.95;
  h.dec = 41.51;
  h.freq = 1.4e9;
  h.beam.bmaj = h.beam.bmin = 2.5;
  TMinMax r;
  r.x = TMnMx(-10, 10);
  r.y = TMnMx(-5, 5);
  AMatrix<float> m(6, 5);
  for (unsigned i = 0; i < 6; ++i)
    for (unsigned j = 0; j < 5; ++j) m(i, j) = (float)(i * 5 + j) - 2.5f;
  // The values run from -2.5 to 5 * 5 + 4 - 2.5 = 26.5, inside this range.
  r.z = TMnMx(-2.5, 27.5);
  const std::string p = folder("convkit_image") + "/written.fits";
  // Zero means success here; the converter has written the file itself, so only the report line is
  // printed.
  if (MTRXtoFTS(h, r, m, p.c_str(), nullptr, nullptr) == 0)
    std::printf("%-40s %6zu bytes\n", "convkit_image/written.fits", readFile(p).size());
}

// Correlator configurations: the sample job and small files of the rules a reader gets wrong.
void zfxSeeds() {
  save("zfx_config", "sample.zfx", readFile(top + "/zfx/sample.zfx"));
  // FILE3 comes before DATA_FILES = 2, indexes go past that count, IF is given twice, one clock
  // line lacks its numbers, and a comment end stands without a beginning.
  save("zfx_config", "station_errors.zfx",
       "[$tlsc]\nIAM_NAME = ef\nFILE3 = a\nDATA_FILES = 2\nFORMAT5 = VDIF_8000-512-4-2\nFORMAT** = ZPW_32000000-4-2-0\n"
       "FILE0 = %P:a, 1.1.2000 12:00:00\n%P = /d\nFILE1 = %P:b\nTIMEOFS9 = 1\nTIMEOFS1 = 1, 2\nIF = N\nIF = 1, U\n"
       "CLK_OFS = 1\n/* c */\nNAME = x\n*/ NAME = y\n[$END]\n[$CLOCK]\nCLOCK = EF, 1.1.2000 0:0:1, 1, 2, 3, 4, 5\n"
       "CLOCK = EF, 2.1.2000\n[$END]\n[$SKAN]\nSTART = 1.1.2000 10:00:00, 60\nTELESCOPES = EF, ZZ\n[$END]\n");
  // Has an end mark in lower case with keys behind it, zero channels, an unclosed bracket and a
  // byte that is not ASCII.
  save("zfx_config", "outpar.zfx",
       "  [$OUTPAR] # header\nCHANNELS = 0\nFFTSIZE = 4096\nSTOKES = rr, LR, XX\nOUT FILE = %w:a[$b, c # d\n%W = /w\n"
       "[$end]\nPULSAR BINNING = Yes\nFQRANGE = 1\nOBSERVER = Jos\xe9\n[$END]\n[$PULSAR BIN]\nNUM PULSAR BINS = 2\n"
       "BIN PHASE END2 = 1\nBIN WEIGHT-1 = 1\nNUM POLY FILES = 1\nPOLY FILE0 = p\nREF_ANT = EF\nODD = 1\n[$END]\n");
  // One line of more than 1500 characters between ordinary ones, for readers that take a line in a
  // fixed buffer.
  save("zfx_config", "long_line.zfx", "[$SOURCE]\nNAME = " + std::string(1500, 'N') + "\nRA = 1\n[$END]\n");
}

}  // namespace

// Needs exactly one argument and returns 2 without it. The order of the calls matters: the ZID
// seeds come first, the EXM seeds before delayfitSeeds, which copies one.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <testdata folder>\n", argv[0]);
    return 2;
  }
  top = argv[1];
  zidFromFits("uvfits_aips.fits", "aips_tables.zid", 6, true);
  zidFromFits("uvfits_multi.fits", "multi_tables.zid", 8, true);
  zidFromFits("uvfits_aips.fits", "no_tables.zid", 3, false);
  // Zero records with the tables kept: the header and tables must stand on their own.
  zidFromFits("uvfits_aips.fits", "no_records.zid", 0, true);
  phasebinSeeds();

  fitsSeeds("uvfits_aips.fits", "uvfits_aips");
  fitsSeeds("uvfits_multi.fits", "uvfits_multi");
  fitsSeeds("idi_small.fits", "idi_small");
  fitsSeeds("astropy_order.fits", "astropy_order");
  fitsSeeds("ascii_table.fits", "ascii_table");

  save("exm_map", "real4x3.exm", mapBytes<float, AMapFile>(4, 3, true));
  save("exm_map", "complex2x2.exm", mapBytes<std::complex<float>, ACMapFile>(2, 2, false));
  // No rows and no columns, so only the header and ranges carry content.
  save("exm_map", "empty0x0.exm", mapBytes<float, AMapFile>(0, 0, false));

  gainSeeds();
  arraySeeds();

  ABMakeParameters par;
  AMemFile mp;
  par.Store(mp);
  save("make_params", "default.mpar", mp.bytes());

  std::string pal = readFile(top + "/palettes/test236.pal");
  save("palette", "test236.pal", pal);
  if (pal.size() >= 4) {
    std::string small = pal;
    // Bytes 2 and 3 together are the number 16, low byte first.
    small[2] = 16;
    small[3] = 0;
    std::string par16(12, '\0');  // colour scale 0-9, grey scale 10-15, no zero entries
    const int16_t v[6] = {0, 9, -1, 10, 15, -1};
    std::memcpy(&par16[0], v, 12);
    // Twelve bytes give way to twelve, so the palette keeps its size and everything else its
    // place.
    small.replace(948, 12, par16);
    save("palette", "entries16.pal", small);
  }
  pictureSeeds();
  paramFileSeeds();
  gainFileSeeds();

  // Calibration texts of the amplitude calibration; the first byte picks the file's IFs and Stokes products.
  save("ampfix_caltext", "two_antennas.txt",
       "'4 IFs, 2 polarisations\nGAIN EF ELEV DPFU=0.12,0.11 POLY=0.9,1e-3,-2e-5\r\n"
       "GAIN WB ALTAZ DPFU = 0.1 , 0.1 POLY = 1\nGAIN ON GCNRAO DPFU=0.1,0.1 POLY=1,0.1,0.01\nBIF=1,EIF=4\n"
       "TSYS EF FT=1.0 TIMEOFF=0\n123 10:00 40 41 42 43 44 45 46 47\n123 10:10.5 50 51 52 53 54 55 56 57 ! c\n/\n"
       "TSYS WB\n123 10:00:30 60 61 62 63 64 65 66 67\n"
       "TSYS ON INDEX='R1:4','L1:4'\n123 10:00 70 71\n");
  // The first byte is 1. The hex escape ends there because the G that follows is no hex digit.
  save("ampfix_caltext", "polno.txt",
       "\x01GAIN EF EQUAT DPFU=1,1 POLY=1\nGAIN WB GCAREC DPFU=1,1 POLY=1\nGAIN ON ELEV DPFU=1,1 POLY=1\n"
       "BIF=1,EIF=1,POLNO=2\nBDEFAULT=0.5\nTSYS EF\n1 0:00 30\nTSYS WB\n366 23:59 31\nTSYS ON\n2 1:00 32\n");
  save("ampfix_caltext", "refused.txt", "GAIN EF ELEV DPFU=0.0005,0.1 POLY=1\n123 10:00 50\n");
  skysimSeeds();
  zfxSeeds();
  delayfitSeeds();
  cleanAreaSeeds();
  trackerSeeds();
  modelSeeds();
  datadeskSeeds();
  skymapSeeds();
  crossSeeds();
  imageSeeds();
  // The merge's seeds: the ZID seeds behind the byte of the merge's choices.
  const std::string zids = top + "/fuzz/zid_file/";
  save("joiner_merge", "aips_alone.zid", std::string(1, '\0') + readFile(zids + "aips_tables.zid"));
  // Bit 0 of the first byte asks for conjugation and bit 1 for the second copy, so 3 is both and
  // the 2 below is the copy alone.
  save("joiner_merge", "multi_twice_conjugate.zid", std::string(1, '\3') + readFile(zids + "multi_tables.zid"));
  save("joiner_merge", "no_records_twice.zid", std::string(1, '\2') + readFile(zids + "no_records.zid"));
  // multiband's seeds: ZID seeds imaged with one and two terms, an EXM seed read as every map.
  save("multiband_inputs", "aips_one_term.zid", std::string(1, '\0') + readFile(zids + "aips_tables.zid"));
  save("multiband_inputs", "multi_two_terms.zid", std::string(1, '\2') + readFile(zids + "multi_tables.zid"));
  save("multiband_inputs", "real4x3_maps.exm", std::string(1, '\1') + readFile(top + "/fuzz/exm_map/real4x3.exm"));
  save("multiband_areaflux", "real4x3.exm", readFile(top + "/fuzz/exm_map/real4x3.exm"));
  // multiband's settings file: two files' marks and the parameters, and the same cut short in a mark.
  {
    AObjArray<ABitArray> marks;
    ABitArray a(3), b(12);
    a(0, 1);
    a(2, 1);
    // The last of 12 bits, in the second byte of its mark.
    b(11, 1);
    marks.Add(a);
    marks.Add(b);
    ABMakeParameters par;
    par.mapNX = par.mapNY = 64;
    AMemFile bin;
    StoreMultibandSettings(bin, marks, par);
    save("multiband_settings", "two_files.bin", bin.bytes());
    save("multiband_settings", "short_mark.bin", bin.bytes().substr(0, 14));
  }
  // entromap's settings: a whole file and one cut inside the numbers.
  {
    EntromapSettings s = EntromapSettings::Defaults();
    s.zidPath = "two.zid";
    s.mapFolder = "work/";
    s.logPath = "work/MME.log";
    AMemFile env;
    s.Store(env);
    save("entromap_settings", "whole.env", env.bytes());
    save("entromap_settings", "cut_numbers.env", env.bytes().substr(0, 790));
  }
  // Channel ranges of the bandpass task; the first byte picks the antenna.
  save("ampfix_bph", "ranges.bph", "3,10,20\n# a comment\n\na,b,c\n0,-1,0\n2,1,70\r\n-4,5,9 trailing\n");
  // 200 digits are too many for an integer type; a line of normal length follows, to be read after
  // it.
  save("ampfix_bph", "long_line.bph", std::string(200, '7') + ",1,5\n1,2,6\n");
  // The bandpass task's "BP" table: two antennas' rows over 2 IFs x 4 channels, one refused for WEIGHT 1 = 0,
  // its columns unaligned.
  {
    AUVXTable t;
    t.SetID(AUVXTable::toHash("BP", 0));
    t.AddColumn("TIME", "DAYS", "1D");
    t.AddColumn("INTERVAL", "DAYS", "1E");
    t.AddColumn("SOURCE ID", "", "1J");
    t.AddColumn("ANTENNA", "", "1I");
    t.AddColumn("CHN_SHIFT", "", "2D");
    t.AddColumn("FREQ ID", "", "1J");
    // Eight values per cell, 2 IFs times 4 channels. The columns before take 8 + 4 + 4 + 2 bytes,
    // so CHN_SHIFT starts at byte 18, off an 8-byte boundary.
    for (const char* n : {"WEIGHT 1", "REAL 1", "IMAG 1", "WEIGHT 2", "REAL 2", "IMAG 2"}) t.AddColumn(n, "", "8E");
    // The rows are made only when all columns are known, and before a cell is set.
    t.SetRows(3);
    for (int r = 0; r < 3; ++r) {
      t.SetNumber(r, 0, 0, 0.01 * r);
      t.SetNumber(r, 1, 0, 0.02);
      t.SetNumber(r, 2, 0, 1);
      // Rows 0 and 2 are antenna 1 and row 1 is antenna 2; row 2 is the one whose first weight
      // becomes zero below.
      t.SetNumber(r, 3, 0, 1 + r % 2);
      t.SetNumber(r, 5, 0, 1);
      for (int p = 0; p < 8; ++p)
        for (int c = 6; c < 12; ++c) t.SetNumber(r, c, p, c == 6 && r == 2 ? 0 : 1 + 0.1 * p);
    }
    AMemFile m;
    t.store(m);
    save("ampfix_bptable", "two_antennas.tbl", m.bytes());
  }
  // ANTAB: both antennas with curves and Tsys, keywords in another order and in lower case, a hole in the
  // columns, and a block out of time order.
  save("gainkit_antab", "two_antennas.antab",
       "! two\nGAIN EF ELEV DPFU=0.1,0.12 FREQ=4000,9000 POLY=1.0,-2.0E-4 /\nTSYS EF FT=1.2 TIMEOFF=0 "
       "INDEX='R1:2','L1:2' /\n55 00:00.0 40 45\n55 10:10.5 50 55\n/\nGAIN ON ALTAZ DPFU=1.5 POLY=1.1,0.001,-1E-5 /\n"
       "TSYS ON INDEX='R1','L1','R2','L2' INDEX2='X','X','R1' /\n55 12:00 60 61 62 63\n55 01:00 70 71 72 73\n/\n");
  save("gainkit_antab", "equat_hole.antab",
       "bif=1, eif=2\ngain ef equat dpfu=0.2 poly=1,0.01 /\ntsys ef timeoff=0 ft=1 index='R1','L1:2' /\n"
       "56 23:59.99 30 31\n");
  {
    AUVXTable t;
    t.SetID(AUVXTable::toHash("AI", 0));
    t.AddColumn("TIME", "DAYS", "1D");
    t.AddColumn("TIME_INTERVAL", "DAYS", "1E");
    t.AddColumn("ANTENNA_NO", "", "1J");
    t.AddColumn("FREQID", "", "1I");
    t.AddColumn("NO_LEVELS", "", "1E");
    t.SetRows(4);
    const double levels[4] = {4, 2, 16, 3};
    // Antennas run 1, 2, 3, 1 and frequency selections 1, 1, 2, 2, with times 0.02 day apart, the
    // same as each row's interval.
    for (int r = 0; r < 4; ++r) {
      t.SetNumber(r, 0, 0, 0.01 + 0.02 * r);
      t.SetNumber(r, 1, 0, 0.02);
      t.SetNumber(r, 2, 0, 1 + r % 3);
      t.SetNumber(r, 3, 0, 1 + r / 2);
      t.SetNumber(r, 4, 0, levels[r]);
    }
    AMemFile m;
    t.store(m);
    save("gainkit_aitable", "levels.tbl", m.bytes());
  }
  // Flux calibrators: whole entries, one cut short, a name too long, a field that is no number.
  save("ampfix_vlasrc", "entries.dat", "1.0 0 0 0 FLUXCAL\n 1.2 -0.3\t0.05 -0.01  3C286\r\n0.5 0 0 0 ABCDEFGHIJKLMNOPQ\n");
  // 1e400 is beyond the range of a double, x is no number, and the last entry stops after two
  // values with no line end.
  save("ampfix_vlasrc", "broken.dat", "1 0 0 0 A 1e400 0 0 0 B 2 0 0 x C 3 0");
  // The delay and rate search reads the ZID seeds; its tables: a whole one, one with lines that do not parse.
  for (const char* n : {"aips_tables.zid", "multi_tables.zid", "no_records.zid"})
    save("ratehunt_input", n, readFile(zids + n));
  // corrscope's RR/LL, pulse and correlation readers read the same ZID seeds and delayfit's three antennas.
  for (const char* n : {"aips_tables.zid", "multi_tables.zid", "no_records.zid"})
    save("corrscope_views", n, readFile(zids + n));
  save("corrscope_views", "fringe_3ant.zid", readFile(top + "/fuzz/delayfit_input/fringe_3ant.zid"));
  save("ratehunt_table", "snr.txt",
       "/data/obs 1.zid\n  1.190000000000000e+02\t  2.468135711002350e+01\t\n"
       "  3.590000000000000e+02\t  2.468135711002350e+01\t\n  5.990000000000000e+02\t  2.511950378990172e+01\t\n");
  // Short lines, an empty one, nan, an overflowing number and a last line without an end.
  save("ratehunt_table", "broken.txt", "/d/x.zid\n1\n\nnan 2\n1e400 1\n  -5 x\n3\t-4e-9\r\n7 8");
  // Correlation values: two blocks behind the head, one of them empty; the same with a block past the end.
  {
    Corrscope_CRHead head{};
    head.source = 1, head.stokes = -1, head.fqId = 1, head.IFs = 2;
    std::snprintf(head.zid, sizeof head.zid, "%s", "/data/exp.zid");
    head.dir[0] = {0, 3, (int64_t)sizeof head};
    // The empty block's offset lies just behind the first block's three items, which is the end of
    // the file.
    head.dir[1] = {1, 0, (int64_t)(sizeof head + 3 * sizeof(Corrscope_CRValPosItem))};
    // Head and items are appended as raw memory, so the seed follows the struct layout of this
    // build.
    std::string bytes((const char*)&head, sizeof head);
    for (int k = 0; k < 3; ++k) {
      Corrscope_CRValPosItem it{{0.5f * k, -0.25f}, 1.25e-7f, 0, 4.0 * k};
      bytes.append((const char*)&it, sizeof it);
    }
    save("corrscope_crvalues", "two_blocks.crv", bytes);
    // Claims five items from the end of the head where only three were written, so the block runs
    // past the file.
    head.dir[1] = {1, 5, (int64_t)sizeof head};
    // Overwrites the head in place with the same number of bytes; the items behind it are
    // untouched.
    std::memcpy(bytes.data(), &head, sizeof head);
    save("corrscope_crvalues", "past_the_end.crv", bytes);
  }
  // gapfill fills the ZID seeds: the step from the file; Extra with amplitude and phase over two passes at 10 s.
  save("gapfill_input", "aips_file_step.zid", std::string(1, '\0') + readFile(zids + "aips_tables.zid"));
  // 0x17 is binary 10111: Extra on, amplitude and phase on, 1 + 1 = 2 passes, and step choice 2,
  // which is 10 s.
  save("gapfill_input", "multi_extra_phase.zid", std::string(1, '\x17') + readFile(zids + "multi_tables.zid"));
  // Its settings: two paths, and fields without terminators.
  {
    std::string bin(512, '\0');
    // Each replacement is as long as its text, 14 and 18 characters, so the buffer stays at 512
    // bytes and the second path at 256.
    bin.replace(0, 14, "/data/obs1.zid");
    bin.replace(256, 18, "/data/obs1_apx.zid");
    save("gapfill_settings", "two_paths.bin", bin);
    save("gapfill_settings", "no_terminators.bin", std::string(512, 'p'));
  }
  // Phase solutions of three antennas against antenna 1 for two sources, RR and LL, with delays.
  {
    AGainArray atm(2, 2);
    for (int s = 1; s <= 2; ++s)
      for (int t = 0; t < 3; ++t)
        for (int a = 1; a <= 3; ++a) {
          AGainArrayItem item;
          // Source 1 is seen at 600, 4200 and 7800 s, source 2 at 1200, 4800 and 8400 s, so the
          // sources alternate in time although they are added one after the other.
          item.time = 3600.0 * t + 600 * s, item.length = 120;
          item.source = (int16_t)s, item.freqSel = -1, item.antenna = (int16_t)a, item.model = 1, item.refAnt = 1;
          for (int p = 0; p < 4; ++p) {
            AGainParItem par;
            par.t0 = item.time + 60, par.f0 = 8.4e9;
            // The comma puts both assignments under the condition, so antenna 1, the reference,
            // keeps the default values. Antenna 3 gets c[0] = 0.9 and, for t = 2 and s = 2, c[4] =
            // 2e-8 * 7 = 1.4e-7.
            if (a != 1) par.c[0] = 0.3f * (float)a, par.c[4] = 2e-8f * (float)(a + t + s);
            item.pars.Add(par);
          }
          atm.Add(item);
        }
    AGainFileHdr hdr;
    hdr.stokes.nStokes = 2;
    hdr.stokes.codes[0] = -1;
    hdr.stokes.codes[1] = -2;
    hdr.date = 2460000.5;
    hdr.SetSrcs(atm);
    AMemFile m;
    hdr.Store(m);
    atm.Store(m);
    save("ampfix_atmosphere", "two_sources.gnd", m.bytes());
  }
  // The averaging and the channel cut read the ZID files the generic target starts from.
  for (const char* n : {"aips_tables.zid", "multi_tables.zid"})
    save("zid_rebin_cut", n, readFile(zids + n));
  return 0;
}
