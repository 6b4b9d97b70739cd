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
#include <imaging/ABMakeParameters.h>
#include <maps/ACMapFile.h>
#include <maps/AMapHeader.h>
#include <platgui/pictures.h>
#include <project/ZorFFParFile.h>
#include <project/ZorFFProject.h>
#include <project/ZorFFUVXTimes.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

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
#include "make/AIMMPar.h"
#include "maps/ACrossMapItem.h"
#include "model/AMObsPar.h"
#include "time/AETimeSelection.h"
#include "workspace/AIVisParam.h"

namespace {

std::string top;

std::string folder(const char* target) {
  std::string d = top + "/fuzz/" + target;
  mkdir((top + "/fuzz").c_str(), 0755);
  mkdir(d.c_str(), 0755);
  return d;
}

void save(const char* target, const char* name, const std::string& bytes) {
  std::string p = folder(target) + "/" + name;
  std::ofstream(p, std::ios::binary).write(bytes.data(), (std::streamsize)bytes.size());
  std::printf("%-40s %6zu bytes\n", (std::string(target) + "/" + name).c_str(), bytes.size());
}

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
    while ((int)groups.size() < records && reader.GetUVGVis(g, vis, n)) {
      groups.push_back(g);
      values.push_back(vis);
    }
  }
  double obsDate = groups.empty() ? 2451545.0 : std::floor(groups[0].time - 0.5) + 0.5;
  h.info.obsDate = obsDate;
  h.count = (int)groups.size();
  h.mnmx.init();
  AUVXPosition index;
  for (size_t k = 0; k < groups.size(); ++k) {
    groups[k].time = (groups[k].time - obsDate) * 86400.0;
    groups[k].check(h.mnmx);
    values[k].check(h.mnmx);
    index.CheckUVGroup(groups[k], (int)k);
  }
  AMemFile mem;
  AUVXFile f;
  if (!f.Attach(&mem, 1, 0) || !f.Write(h)) return;
  for (size_t k = 0; k < groups.size(); ++k)
    if (!f.SeekUVGroup((int)k) || !groups[k].store(f) || !values[k].store(f)) return;
  if (tables) {
    for (int e = 0; e < fits.GetExtCount(); ++e) {
      std::unique_ptr<AUVXTable> t(fits.GetExt(e)->ToZIDTable());
      if (t) f.AddTable(*t);
    }
    std::unique_ptr<AUVXTable> nx(index.ToZIDTable());
    if (nx) f.AddTable(*nx);
  }
  if (!f.Close()) return;
  save("zid_file", name, mem.bytes());
}

// The FITS fixtures cut to their first kilobytes, and each extension behind its primary header.
void fitsSeeds(const char* fixture, const char* stem) {
  std::string all = readFile(top + "/fits/" + fixture);
  save("fits_file", (std::string(stem) + "_head.fits").c_str(), all.substr(0, 8 * 2880 < all.size() ? 8 * 2880 : all.size()));
  AFITS fits;
  if (!fits.Open((top + "/fits/" + fixture).c_str()) || !fits.ReadHeaders()) return;
  std::string primary = all.substr(0, (size_t)fits.GetMain()->GetDataStart());
  for (int e = 0; e < fits.GetExtCount(); ++e) {
    AFITSxtbl* x = fits.GetExt(e);
    size_t from = (size_t)x->GetHeaderStart(), to = (size_t)x->GetNextStart();
    if (to > all.size()) to = all.size();
    std::string unit = all.substr(from, to - from);
    if (unit.size() > 6 * 2880) continue;
    save("fits_file", (std::string(stem) + "_ext" + std::to_string(e + 1) + ".fits").c_str(), primary + unit);
  }
}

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
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) m((unsigned)i, (unsigned)j) = T((float)(i * columns + j) - 2.5f);
  f.PutMatrix(m);
  return f.bytes();
}

void gainSeeds() {
  AGainArray gains(2, 2);
  for (int a = 1; a <= 3; ++a)
    for (int t = 0; t < 2; ++t) {
      AGainArrayItem item;
      item.time = 600.0 * t;
      item.length = 600.0;
      item.source = (int16_t)(1 + t % 2);
      item.freqSel = t ? (int16_t)1 : (int16_t)-1;
      item.antenna = (int16_t)a;
      item.model = (int16_t)(a - 1);
      item.refAnt = 1;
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
  hdr.SetSrcs(gains);
  AMemFile f;
  hdr.Store(f);
  gains.Store(f);
  save("gnd_gains", "three_antennas.gnd", f.bytes());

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
  one.K = one.pars.count();
  AMemFile w;
  one.Store(w);
  save("gnd_gains", "solution.work", w.bytes());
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
    ABitArray b(21);
    for (int k = 0; k < 21; k += 3) b(k, 1);
    AMemFile f;
    b.Store(f);
    save("stored_arrays", "bits21.bin", f.bytes());
  }
  {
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
    auto put = [&](const void* p, size_t n) { b.append((const char*)p, n); };
    const int32_t d = 2;
    const uint32_t sizes[2] = {2, 3};
    const uint64_t n = 6;
    put(&d, 4), put(sizes, 8), put(&n, 8);
    for (int32_t v = 0; v < 6; ++v) put(&v, 4);
    save("stored_arrays", "free_matrix2x3.bin", b);
  }
}

void pictureSeeds() {
  struct Shape {
    const char* name;
    int w, h, bpp, colors;
  } shapes[] = {{"gray8_5x3.bmp", 5, 3, 8, 16}, {"rgb24_3x2.bmp", 3, 2, 24, 0}, {"mono1_9x2.bmp", 9, 2, 1, 2},
                {"nibble4_3x3.bmp", 3, 3, 4, 16}, {"rgb32_2x2.bmp", 2, 2, 32, 0}};
  for (const Shape& s : shapes) {
    plat::PackedDib dib;
    if (!dib.Create(s.w, s.h, s.bpp, s.colors)) continue;
    for (int c = 0; c < s.colors; ++c) dib.Colors()[c] = RGBQUAD{(BYTE)(c * 16), (BYTE)(255 - c * 16), (BYTE)c, 0};
    size_t bits = dib.Data().size() - (size_t)(dib.Bits() - dib.Data().data());
    for (size_t k = 0; k < bits; ++k) dib.Bits()[k] = (BYTE)(k * 37);
    std::string p = folder("bmp_picture") + "/" + s.name;
    plat::SaveDibFile(p.c_str(), dib);
    std::printf("%-40s %6zu bytes\n", (std::string("bmp_picture/") + s.name).c_str(), readFile(p).size());
  }
}

// Parameter files of a project on the ZID seed with tables: as created, with a times list, and with a header
// of Windows paths as older files hold them.
void paramFileSeeds() {
  const std::string zid = top + "/fuzz/zid_file/multi_tables.zid";
  const std::string sfp = top + "/fuzz/iterimage_params/work.$$$";
  folder("iterimage_params");
  ZorFFProject p;
  p.zidPath = zid.c_str();
  p.workFolder = "/data/work";
  p.prefix = "P";
  {
    AUVXFile f;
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
      g.time = 30.0 * (n / 2);
      g.source = 1;
      g.fqSel = 1;
      g.ant1 = 1;
      g.ant2 = (int8_t)(2 + n % 3);
      times.Add(g, n);
    }
    if (f.Open(sfp.c_str(), 0) && f.WriteTimes(times)) {
      f.Close();
      save("iterimage_params", "with_times.sfp", readFile(sfp));
    }
  }
  p.zidPath = "D:\\data\\obs.zid";
  p.workFolder = "D:\\data\\work\\";
  ZorFFParFile f;
  if (f.Open(sfp.c_str(), 1) && f.WriteLayout(p)) {
    f.Close();
    save("iterimage_params", "windows_paths.sfp", readFile(sfp));
  }
  std::remove(sfp.c_str());
}

// Observation files of the simulator, its catalogues and an ephemeris cut to its first kilobytes.
void skysimSeeds() {
  AMObsPar o;
  o.day = 14;
  o.month = 12;
  o.year = 2026;
  o.zidPath = "Model_mdl.zid";
  AMemFile plain;
  o.Store(plain);
  save("skysim_files", "default.obs", plain.bytes());
  AMTlscItem ground, orbit;
  ground.name = "Effelsberg";
  ground.idName = "EF";
  double g[8] = {4033947.2, -486990.5, 4900431.0, 100, 0, 360, 0, 85};
  std::memcpy(ground.par, g, sizeof g);
  orbit.name = "Orbiter";
  orbit.idName = "RO";
  orbit.ground = 0;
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
  for (const char* name : {"Telescopes.dat", "Sources.dat", "orbit.org"})
    save("skysim_files", name, readFile(top + "/skysim/" + name).substr(0, 2048));
}

// delayfit's temporary visibility file: the record length, then three records of two combinations and
// four channels; and one whose length no record can have. Its ZID seed is written by testdata/fringesim.
void delayfitSeeds() {
  const int32_t L = 8 + 12 * 2 * 4;
  std::string b((const char*)&L, 4);
  for (int n = 0; n < 3; ++n) {
    const double t = 10.0 * n;
    b.append((const char*)&t, 8);
    for (int k = 0; k < 8; ++k) {
      const float v[3] = {1.0f * k, -0.5f * n, k == 3 ? -1.0f : 1.0f};
      b.append((const char*)v, 12);
    }
  }
  save("delayfit_input", "vis_3records.tmp", b);
  const int32_t bad = 13;
  save("delayfit_input", "vis_bad_length.tmp", std::string((const char*)&bad, 4) + std::string(20, '\1'));
void cleanAreaSeeds() {
  ACleanAreaFile none;
  none.Save((folder("clean_area") + "/none.cma").c_str());
  ACleanAreaFile two;
  two.boxes.push_back({{-4, 4, 4, -4}, {-3, -3, 3, 3}});
  two.boxes.push_back({{10, 12.5, 11}, {0.25, 0.25, 2}});
  two.Save((folder("clean_area") + "/two_boxes.cma").c_str());
}

void trackerSeeds() {
  {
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
    for (int i = 0; i < 5; ++i) poly->corners.Add(APoint<double>(std::cos(1.2 * i) * 4, std::sin(1.2 * i) * 4));
    poly->style |= TRK_READY;
    a.Add(poly, 1);
    AMemFile f;
    a.Store(f);
    save("tracker_arrays", "world4.trk", f.bytes());
  }
  {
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
    s.editedFiles->Add(CString("gone.zid"));
    s.sourceIndex = 0;
    s.setupIndex = 1;
    if (records) {
      s.tableRecord = new AETimeSelection;
      s.graphRecord = new AETimeSelection;
    }
    WriteEditorState((folder("datadesk_state") + (records ? "/records.env" : "/plain.env")).c_str(), s);
  }
}

void skymapSeeds() {
  AIMMPar par;
  WriteProjectParFile((folder("skymap_project") + "/01_make.mpr").c_str(), "../obs/cur.zid", par);
  AIVisParam vis;
  AMemFile side;
  const int32_t mark = 1000;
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
  r.z = TMnMx(-2.5, 27.5);
  const std::string p = folder("convkit_image") + "/written.fits";
  if (MTRXtoFTS(h, r, m, p.c_str(), nullptr, nullptr) == 0)
    std::printf("%-40s %6zu bytes\n", "convkit_image/written.fits", readFile(p).size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <testdata folder>\n", argv[0]);
    return 2;
  }
  top = argv[1];
  zidFromFits("uvfits_aips.fits", "aips_tables.zid", 6, true);
  zidFromFits("uvfits_multi.fits", "multi_tables.zid", 8, true);
  zidFromFits("uvfits_aips.fits", "no_tables.zid", 3, false);
  zidFromFits("uvfits_aips.fits", "no_records.zid", 0, true);

  fitsSeeds("uvfits_aips.fits", "uvfits_aips");
  fitsSeeds("uvfits_multi.fits", "uvfits_multi");
  fitsSeeds("idi_small.fits", "idi_small");
  fitsSeeds("astropy_order.fits", "astropy_order");
  fitsSeeds("ascii_table.fits", "ascii_table");

  save("exm_map", "real4x3.exm", mapBytes<float, AMapFile>(4, 3, true));
  save("exm_map", "complex2x2.exm", mapBytes<std::complex<float>, ACMapFile>(2, 2, false));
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
    small[2] = 16;
    small[3] = 0;
    std::string par16(12, '\0');  // colour scale 0-9, grey scale 10-15, no zero entries
    const int16_t v[6] = {0, 9, -1, 10, 15, -1};
    std::memcpy(&par16[0], v, 12);
    small.replace(948, 12, par16);
    save("palette", "entries16.pal", small);
  }
  pictureSeeds();
  paramFileSeeds();

  // Calibration texts of the amplitude calibration; the first byte picks the file's IFs and Stokes products.
  save("ampfix_caltext", "two_antennas.txt",
       "'4 IFs, 2 polarisations\nGAIN EF ELEV DPFU=0.12,0.11 POLY=0.9,1e-3,-2e-5\r\n"
       "GAIN WB ALTAZ DPFU = 0.1 , 0.1 POLY = 1\nGAIN ON GCNRAO DPFU=0.1,0.1 POLY=1,0.1,0.01\nBIF=1,EIF=4\n"
       "TSYS EF FT=1.0 TIMEOFF=0\n123 10:00 40 41 42 43 44 45 46 47\n123 10:10.5 50 51 52 53 54 55 56 57 ! c\n/\n"
       "TSYS WB\n123 10:00:30 60 61 62 63 64 65 66 67\n"
       "TSYS ON INDEX='R1:4','L1:4'\n123 10:00 70 71\n");
  save("ampfix_caltext", "polno.txt",
       "\x01GAIN EF EQUAT DPFU=1,1 POLY=1\nGAIN WB GCAREC DPFU=1,1 POLY=1\nGAIN ON ELEV DPFU=1,1 POLY=1\n"
       "BIF=1,EIF=1,POLNO=2\nBDEFAULT=0.5\nTSYS EF\n1 0:00 30\nTSYS WB\n366 23:59 31\nTSYS ON\n2 1:00 32\n");
  save("ampfix_caltext", "refused.txt", "GAIN EF ELEV DPFU=0.0005,0.1 POLY=1\n123 10:00 50\n");
  skysimSeeds();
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
  save("joiner_merge", "multi_twice_conjugate.zid", std::string(1, '\3') + readFile(zids + "multi_tables.zid"));
  save("joiner_merge", "no_records_twice.zid", std::string(1, '\2') + readFile(zids + "no_records.zid"));
  // Channel ranges of the bandpass task; the first byte picks the antenna.
  save("ampfix_bph", "ranges.bph", "3,10,20\n# a comment\n\na,b,c\n0,-1,0\n2,1,70\r\n-4,5,9 trailing\n");
  save("ampfix_bph", "long_line.bph", std::string(200, '7') + ",1,5\n1,2,6\n");
  // The averaging and the channel cut read the ZID files the generic target starts from.
  for (const char* n : {"aips_tables.zid", "multi_tables.zid"})
    save("zid_rebin_cut", n, readFile(zids + n));
  return 0;
}
