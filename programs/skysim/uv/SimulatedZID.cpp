/*
 * Turns a finished UV scratch file into a ZID file. CreateSimulatedZID lets writeZID fill a
 * temporary file and renames it to the output path only after a successful close, so a failed or
 * stopped run does not replace an earlier output. writeZID copies the records in one pass, which
 * also gathers the value ranges, the baselines and the time index. It then stores the header again
 * and adds the frequency, source, antenna, index and baseline tables.
 */
#include "uv/SimulatedZID.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <fits/AIPSTables.h>
#include <foundation/AFile.h>
#include <platcore/files.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDLayout.h>
#include <zid/ZIDTransform.h>

#include "model/AMObsPar.h"
#include "uv/AMUVScratch.h"
#include "uv/AMWorkLink.h"

namespace {

constexpr double kSecondsToDaysExact = 1.1574074074074073e-05;

// The bytes are copied because row + at need not be aligned for T.
template <class T>
void put(char* row, int at, T v) {
  std::memcpy(row + at, &v, sizeof v);
}

// Pads with blanks and writes no terminator; longer text is cut at width.
void putText(char* row, int at, int width, const char* text) {
  std::memset(row + at, ' ', (size_t)width);
  size_t n = std::strlen(text);
  std::memcpy(row + at, text, n < (size_t)width ? n : (size_t)width);
}

CString fmtN(int n, const char* type) {
  CString s;
  s.Format("%d%s", n, type);
  return s;
}

// What the AIPS tables take from the header.
AIPSTableInfo TableInfo(const AUVXHeader& h) {
  AIPSTableInfo info;
  info.IFs = h.IFs > 0 ? h.IFs : 1;
  info.channels = h.channels > 0 ? h.channels : 1;
  info.refFreq = h.freq0;
  info.obsDate = h.info.obsDate;
  info.stokes = h.stokes.nStokes < 8 ? h.stokes.nStokes : 8;
  for (int k = 0; k < info.stokes; ++k) info.codes[k] = h.stokes.codes[k];
  info.arrayName = "VLBI";
  return info;
}

// Adds the table and deletes it; 0 when the file refused it.
int addTable(AUVXFile& out, AUVXTable* t) {
  std::unique_ptr<AUVXTable> own(t);
  if (!t) return 0;
  out.AddTable(*t);
  return !out.Failed() && out.ErrorText().IsEmpty();
}

}  // namespace

AUVXTable* MakeSUTable(const AUVXHeader& header, const AUVXSources& sources, double bandwidth) {
  AIPSTableInfo info = TableInfo(header);
  info.bandwidth = bandwidth;
  std::unique_ptr<AUVXTable> t = AIPSSourceTable(sources, info, nullptr);
  if (t) t->SetID(AUVXTable::toHash("SU", 0) | zid::kA3DTable);
  return t.release();
}

AUVXTable* MakeANTable(const AMObsPar& obs, const AUVXHeader& header) {
  auto* t = new AUVXTable;
  t->SetID(AUVXTable::toHash("AN", 0) | zid::kA3DTable);
  t->AddColumn("ANNAME", "", "8A");
  t->AddColumn("STABXYZ", "METERS", "3D");
  t->AddColumn("ORBPARM", "", fmtN(0, "D"));
  t->AddColumn("NOSTA", "", "1J");
  t->AddColumn("MNTSTA", "", "1J");
  t->AddColumn("STAXOF", "METERS", "1E");
  t->AddColumn("POLTYA", "", "1A");
  t->AddColumn("POLAA", "DEGREES", "1E");
  t->AddColumn("POLCALA", "", "2E");
  t->AddColumn("POLTYB", "", "1A");
  t->AddColumn("POLAB", "DEGREES", "1E");
  t->AddColumn("POLCALB", "", "2E");
  t->SetRows(obs.tlscs.count());
  const AIPSTableInfo info = TableInfo(header);
  // The feeds of the observation's products.
  char feedA, feedB;
  AIPSFeedsOf(info, feedA, feedB);
  for (int r = 0; r < obs.tlscs.count(); ++r) {
    const AMTlscItem& a = obs.tlscs(r);
    char* row = t->row(r);
    // The offsets are sums of the widths of the columns before: ANNAME 0, STABXYZ 8, NOSTA 32,
    // MNTSTA 36, POLTYA 44, POLTYB 57. ORBPARM takes no bytes. A change to the columns above must
    // be carried over to these numbers.
    putText(row, 0, 8, CString(a.idName).Left(8));
    for (int k = 0; k < 3; ++k) put<double>(row, 8 + 8 * k, a.ground ? a.par[k] : 0.0);
    // The list position counted from 1, the same numbering as ant1 and ant2 in the records.
    put<int32_t>(row, 32, r + 1);
    // AIPS mount codes: 0 is alt-azimuth, 2 is an orbiting antenna.
    put<int32_t>(row, 36, a.ground ? 0 : 2);
    row[44] = feedA;
    row[57] = feedB;
  }
  // The catalogue's stations are left-handed (Y towards the west); the feed terms are not known.
  const double centre[3] = {0, 0, 0};
  AIPSAntennaKeywords(*t, info, centre, false, 0, 0, nullptr);
  return t;
}

namespace {

// The records and tables into out; 0 on a failed read or write or a stop.
int writeZID(const AMWorkLink& link, AFile& in, AUVXFile& out, const AMObsPar& obs) {
  AMUVScratchHeader head;
  if (!in.ReadL(&head, sizeof head)) return 0;
  AUVXHeader& h = head.h;
  int64_t size = in.GetFileSize();
  // Rejects a negative count, or one the file is too short for: 36 records need 466 + 36 * 32 =
  // 1618 bytes.
  if (h.count < 0 || (int64_t)h.count > (size - (int64_t)sizeof head) / (int64_t)sizeof(AMUVScratchRecord)) return 0;
  // Written now and again after the loop, when the ranges and the shifted date are known.
  if (!out.Write(h)) return 0;

  AUVXVisibility vis;
  // One block of IFs * channels * products values is stored with every record; the loop does not
  // set its values.
  vis.GrowBy(h.IFs > 0 ? h.IFs : 1, h.channels, h.stokes.nStokes);
  AUVXPosition index;
  AUVXBaseLines baselines(0, 128);
  AMWorkProgress progress(link, h.count);
  link.Text(CString("Create file: ") + obs.zidPath + "...");
  if (!out.SeekUVGroup(0)) return 0;
  double tFirst = 0;
  for (int k = 0; k < h.count; ++k) {
    if (link.Stopped()) return 0;
    progress.SetPos(k + 1);
    AMUVScratchRecord r;
    if (!in.ReadL(&r, sizeof r)) return 0;
    if (k == 0) tFirst = r.t;
    AUVXGroup g;
    g.flags = 0;
    g.fqSel = (int8_t)(r.freqSetup & 0xFF);
    g.source = 1;
    g.U = r.u;
    g.V = r.v;
    g.W = r.w;
    // Times count from the first record, and obsDate moves by the same amount below. If the first
    // record is at 600 s, it gets 0 and the date grows by 600 / 86400 = 0.00694 days.
    g.time = r.t - tFirst;
    g.ant1 = r.ant1;
    g.ant2 = r.ant2;
    if (!g.store(out) || !vis.store(out)) return 0;
    g.check(h.mnmx);
    vis.check(h.mnmx);
    baselines.checkBase(AUVXBaseLineItem(g));
    index.CheckUVGroup(g, k);
  }
  h.info.obsDate += tFirst * kSecondsToDaysExact;
  if (!out.Write(h)) return 0;

  AUVXSources sources;
  AUVXSourceItem s{};
  s.ID = 1;
  std::strncpy(s.name, obs.source.name, sizeof s.name - 1);
  s.epoch = 2000.0;
  // Seconds of time to degrees, 15 / 3600: 43200 becomes 180. The apparent place is set equal to
  // the J2000 one.
  s.RAEpo = s.RAApp = obs.source.ra * 0.004166666666666667;
  s.DECEpo = s.DECApp = obs.source.dec * 0.0002777777777777778;
  sources.Add(s);
  double bandwidth = 0;
  if (obs.freq.rows() > 0 && obs.freq.columns() > 0) bandwidth = obs.freq.channels * obs.freq.width(0, 0);

  if (!addTable(out, obs.freq.MakeFQTable())) return 0;
  if (!addTable(out, MakeSUTable(h, sources, bandwidth))) return 0;
  if (!addTable(out, MakeANTable(obs, h))) return 0;
  // Must follow the change of obsDate, since the index took its times from groups already counted
  // from the first record.
  index.AddStartTime(h.info.obsDate);
  if (!addTable(out, index.ToZIDTable())) return 0;
  if (!addTable(out, baselines.ToZIDTable())) return 0;
  return 1;
}

}  // namespace

int CreateSimulatedZID(const AMWorkLink& link, const CString& scratchPath, const AMObsPar& obs) {
  AMWatchWrites();
  AFile in;
  if (!in.Open(scratchPath, 0x8000)) return 0;
  CString tmp;
  if (!zid::CreateScratch(obs.zidPath, 0, tmp)) {
    link.Message(AMCantWrite(obs.zidPath));
    return 0;
  }
  int ok;
  bool stopped = false;
  {
    // The scope ends before the rename and the removal, so out no longer exists when the file is
    // moved or deleted.
    AUVXFile out;
    ok = out.Open(tmp, 1);
    if (ok) ok = writeZID(link, in, out, obs);
    stopped = link.Stopped();
    if (ok)
      ok = out.Close();
    else
      out.Abandon();
  }
  in.Close();
  if (ok && plat::renameFile(tmp, obs.zidPath) != 0) ok = 0;
  if (!ok) {
    plat::removeFile(tmp);
    if (!stopped) link.Message(AMCantWrite(obs.zidPath));
  }
  return ok;
}
