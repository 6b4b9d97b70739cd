/*
 * Computes the (u, v, w) of each telescope pair over the schedule and passes the result on to
 * become a ZID file. Working drives the run: MakeScratch loads the orbit files, steps through the
 * intervals, places each telescope for the epoch and writes one record per pair in which both
 * observe. Working then reads the header back, asks the accept callback if there is one, and gives
 * the scratch path to CreateSimulatedZID. Once the scratch file is open, failures inside
 * MakeScratch go through Fail, which closes the file before deleting it.
 */
#include "uv/AMCreateUVPane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <foundation/TimeFunc.h>
#include <platcore/files.h>

#include "uv/SimulatedZID.h"
#include "uv/UVGeometry.h"

namespace {

// Right ascension is held in seconds of time: 43200 s, or 12 h, becomes pi.
constexpr double kRaToRad = 7.27220521664304e-5;
// Declination is held in arcseconds: 324000, or 90 degrees, becomes pi / 2.
constexpr double kDecToRad = 4.84813681109536e-6;
constexpr int kMaxTelescopes = 127;  // numbered by one signed byte

void setText(char* field, int size, const char* text) {
  std::memset(field, 0, (size_t)size);
  std::strncpy(field, text, (size_t)size - 1);
}

}  // namespace

int OpenUVScratch(const CString& zidPath, AFile& file, CString& path) {
  CString base = getfPath(zidPath) + GetNameAsDT();
  for (int attempt = 0; attempt < 100; ++attempt) {
    CString p = base;
    if (attempt) p.AppendFormat("_%d", attempt);
    p += ".$uv";
    if (file.Open(p, 0x8501)) {
      path = p;
      return 1;
    }
    // A failed open counts as a taken name only when that file exists, and the search goes on with
    // _1 up to _99. Any other cause, such as a missing folder, ends it at once.
    if (!plat::fileExists(p)) return 0;
  }
  return 0;
}

int AMCreateUVPane::Fail(AFile& f, const CString& path) {
  f.Close();
  plat::removeFile(path);
  return 0;
}

int AMCreateUVPane::ReadOrbits() {
  double JD0 = dateToJD(obs_.day, obs_.month, obs_.year);
  orbits_.Free();
  for (int j = 0; j < obs_.tlscs.count(); ++j) {
    // Ground stations get an entry too, so that orbits_ and tlscs share the index j.
    orbits_.Add(AMOrbTXYZArray());
    const AMTlscItem& t = obs_.tlscs(j);
    if (!t.useOrbFile) continue;
    AStreamFile f;
    if (!f.Open(t.orbFile, "rb", 1 << 16)) {
      link_.Message(CString("Can`t open orbit fule: ") + t.orbFile);
      return 0;
    }
    // An orbit file without points does not end the run: Interpolate then finds no segment and the
    // telescope joins no pair.
    if (orbits_(j).ReadEphemeris(f, JD0) == 0) link_.Message(CString("Orbit file without data: ") + t.orbFile);
  }
  return 1;
}

int AMCreateUVPane::MakeScratch(CString& path, int& records) {
  records = 0;
  link_.Text("Begin progess");
  AFile f;
  if (!OpenUVScratch(obs_.zidPath, f, path)) return 0;
  const int nT = obs_.tlscs.count();
  if (nT > kMaxTelescopes) {
    CString m;
    m.Format("Too many telescopes: %d (at most %d).", nT, kMaxTelescopes);
    link_.Message(m);
    return Fail(f, path);
  }
  if (!ReadOrbits()) return Fail(f, path);

  double JD0 = dateToJD(obs_.day, obs_.month, obs_.year);
  AMUVScratchHeader head;
  AUVXHeader& h = head.h;
  h.count = 0;
  h.info.epoch = 2000.0;
  h.info.obsDate = JD0;
  h.info.reserved = 1;
  setText(h.info.bunit, sizeof h.info.bunit, "Jy");
  setText(h.info.observer, sizeof h.info.observer, "Qel User");
  setText(h.info.telescop, sizeof h.info.telescop, "SKYSIM");
  h.mnmx.init();
  int np = obs_.products.count() < 8 ? obs_.products.count() : 8;
  h.stokes.nStokes = (int16_t)np;
  for (int k = 0; k < np; ++k) h.stokes.codes[k] = obs_.products(k);
  h.IFs = obs_.freq.IFs;
  h.channels = obs_.freq.channels;
  h.freq0 = obs_.freq.refFreq;
  h.minTimeStep = obs_.times.step;
  // Reserves the place of the header. Its count is still zero here; h refers into head, so the
  // write after the loop stores the final count and ranges.
  if (!f.Write(&head, sizeof head)) return Fail(f, path);

  AMTimeArray times = obs_.times;
  times.Sort();
  double dt = times.step;
  int n = 0;
  if (times.count() > 0 && dt > 0 && std::isfinite(dt)) {
    double first = times(0).start;
    AMWorkProgress progress(link_, times(times.count() - 1).stop - first);
    link_.Text("Calculate UV-Plane...");
    double ra = obs_.source.ra * kRaToRad, dec = obs_.source.dec * kDecToRad;
    std::vector<double> uvw((size_t)nT * 3);
    std::vector<char> observing((size_t)nT);
    double tLast = -1;
    int lost = 0;  // epochs of orbiters whose elements give no position
    CString lostName;
    for (int iv = 0; iv < times.count(); ++iv) {
      const AMTimeItem& it = times(iv);
      for (long long k = 0;; ++k) {
        // Computed from the index rather than summed, so rounding does not build up over a long
        // interval.
        double t = it.start + (double)k * dt;
        if (!(t <= it.stop)) break;
        if (link_.Stopped()) return Fail(f, path);
        // Overlapping or adjoining intervals thus give no epoch closer than dt to the last one
        // used. This also keeps t rising, which Interpolate needs because its cursor never moves
        // back.
        if (t - tLast < dt) continue;
        progress.SetPos(t - first);
        double jd = JD0 + t * kSecondsToDays;
        AMEpochGeometry g(ra, dec, jd);
        for (int j = 0; j < nT; ++j) {
          const AMTlscItem& tl = obs_.tlscs(j);
          double* r = &uvw[(size_t)j * 3];
          if (tl.useOrbFile) {
            double pos[3];
            observing[(size_t)j] = orbits_(j).Interpolate(t, pos[0], pos[1], pos[2]);
            if (observing[(size_t)j]) g.Space(pos, r);
          } else if (tl.ground) {
            // The catalogue's Y points west; the sign change makes the vector right-handed.
            double st[3] = {tl.par[0], -tl.par[1], tl.par[2]};
            observing[(size_t)j] = g.Ground(st, tl.par[6], tl.par[7], r);
          } else {
            double pos[3];
            observing[(size_t)j] = KeplerPosition(OrbElementsOf(tl.par), JD0, t * kSecondsToDays, pos);
            if (!observing[(size_t)j]) {
              if (lost++ == 0) lostName = tl.name;
              continue;
            }
            // Kilometres to metres, the unit of the ephemeris points that also go through Space.
            for (double& x : pos) x *= 1000.0;
            g.Space(pos, r);
          }
        }
        for (int j = 0; j < nT; ++j) {
          if (!observing[(size_t)j]) continue;
          // Three telescopes give the pairs 1-2, 1-3 and 2-3, so ant1 is below ant2 in each
          // record.
          for (int l = j + 1; l < nT; ++l) {
            if (!observing[(size_t)l]) continue;
            AMUVScratchRecord rec{};
            rec.u = (float)(uvw[(size_t)j * 3] - uvw[(size_t)l * 3]);
            rec.v = (float)(uvw[(size_t)j * 3 + 1] - uvw[(size_t)l * 3 + 1]);
            rec.w = (float)(uvw[(size_t)j * 3 + 2] - uvw[(size_t)l * 3 + 2]);
            rec.t = t;
            rec.freqSetup = (int16_t)it.freqSetup;
            rec.ant1 = (int8_t)(j + 1);
            rec.ant2 = (int8_t)(l + 1);
            if (!f.Write(&rec, sizeof rec)) return Fail(f, path);
            h.mnmx.u().check(rec.u);
            h.mnmx.v().check(rec.v);
            h.mnmx.w().check(rec.w);
            ++n;
          }
        }
        tLast = t;
      }
    }
    if (lost > 0) {
      CString m;
      m.Format("No orbit from the elements of %s (Kepler's equation not solved): %d epochs left out", lostName.GetString(),
               lost);
      link_.Message(m);
    }
  }
  h.count = n;
  if (!f.Seek(0) || !f.Write(&head, sizeof head) || !f.Close()) return Fail(f, path);
  records = n;
  return 1;
}

int AMCreateUVPane::Working() {
  CString scratch;
  int records = 0;
  AMWatchWrites();
  if (!MakeScratch(scratch, records)) {
    AMTellWriteFailure(link_, obs_.zidPath);
    return 0;
  }
  int result = 0;
  if (records == 0) {
    CString m;
    m.Format("Small points. Resulting UV-points < 1. (%d)", records);
    link_.Message(m);
  } else {
    AMUVScratchHeader head;
    AFile f;
    // Read back from disk, so accept_ judges the header as stored, and the file is closed again
    // before it is called.
    bool read = f.Open(scratch, 0x8000) && f.ReadL(&head, sizeof head);
    f.Close();
    if (read && (!accept_ || accept_(scratch, head))) result = CreateSimulatedZID(link_, scratch, obs_);
  }
  plat::removeFile(scratch);
  return result;
}
