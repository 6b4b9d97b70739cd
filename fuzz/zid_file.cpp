// A ZID file from memory: header, directory, every table (generic and typed), every record
// through each reader, and the UV-FITS export of whatever opened.
#include <cmath>
#include <memory>

#include <export/IDITables.h>
#include <fits/AIPSTables.h>
#include <fits/FITSCard.h>
#include <foundation/AMemFile.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXAntennsEx.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFastRead.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFluxes.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXFreqs.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosIndex.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSkanList.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTIRead.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXTableHeader.h>
#include <zid/AUVXVisibility.h>

#include "fuzz_util.h"

namespace {

// Every cell of a generic table, as numbers and as text.
void touchTable(const AUVXTable& t) {
  // Keywords are read before the layout check, so a table with a bad layout still has them
  // exercised. The cells below are read only once the layout has passed.
  for (int k = 0; k < t.keyWords(); ++k) Sink(t.KeyWordName(k).GetLength() + t.KeyWordValue(k).GetLength());
  if (!t.CheckLayout()) return;
  for (int r = 0; r < t.rows() && r < 64; ++r)
    for (int c = 0; c < t.columns(); ++c) {
      // A text cell is fetched whole, while other types are read element by element up to 16. A
      // repeat of 0 reads nothing, and a repeat of 20 stops after element 15.
      AXTblFormat f = t.ParseFormat(c);
      if (f.type == 'A') Sink(t.GetText(r, c).GetLength());
      else
        for (int e = 0; e < f.repeat && e < 16; ++e) Sink(t.Number(r, c, e));
    }
}

void typedTables(AUVXFile& f) {
  std::unique_ptr<AUVXTable> an(f.GetTable("AN"));
  if (an) {
    AUVXAntenns a(*an);
    AUVXAntennsEx ax(*an);
    Sink(a.count() + ax.count());
  }
  std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
  if (su) Sink(AUVXSources(*su).count() + AUVXFluxes(*su).count());
  std::unique_ptr<AUVXTable> bl(f.GetTable("BL"));
  if (bl) Sink(AUVXBaseLines(*bl).count());
  std::unique_ptr<AUVXTable> nx(f.GetTable("NX"));
  if (nx) Sink(AUVXPosition(*nx).count());
  std::unique_ptr<AUVXTable> sl(f.GetTable("SL"));
  if (sl) {
    AUVXSkanList s;
    Sink(s.Create(*sl));
  }
  // The tables as the exports lay them out: the AIPS tables built from the lists, and the FITS-IDI form of
  // the stored tables and of the AIPS ones.
  IDITableShape shape;
  // The shape gets at least one band: a file reporting 0 or 1 IFs gives 1, and one with 4 gives 4.
  shape.bands = f.IFs() > 1 ? f.IFs() : 1;
  AIPSTableInfo info;
  const bool infoRead = AIPSTableInfoOf(f, info);
  // Pass 0 lays out the stored tables; pass 1 first replaces each with its AIPS form, and is
  // skipped table by table when the AIPS information could not be read.
  for (int pass = 0; pass < 2; ++pass) {
    for (const char* code : {"AN", "SU", "FQ"}) {
      std::unique_ptr<AUVXTable> t(f.GetTable(code));
      if (!t) continue;
      if (pass == 1) {
        // The stored table is still alive while AIPSStandardTable reads it; the assignment then
        // frees it and keeps the result. A null result skips this table.
        if (!infoRead || !(t = AIPSStandardTable(f, *t, info))) continue;
        touchTable(*t);
      }
      std::unique_ptr<AUVXTable> idi = code[0] == 'A' ? IDIArrayGeometry(*t, shape)
                                       : code[0] == 'S' ? IDISource(*t, shape)
                                                        : IDIFrequency(*t, shape);
      if (idi) Sink(idi->rows() + idi->CheckLayout());
      // Only the antenna table has a second FITS-IDI form, which takes the place of the first in
      // the same pointer.
      if (code[0] == 'A' && (idi = IDIAntennaFrom(*t, shape))) Sink(idi->rows() + idi->CheckLayout());
    }
  }
  AUVXFqTbl fq(f);
  // The index k runs through the channels of all IFs in one sequence: 2 IFs of 64 channels give 0
  // to 127. Each selection stops at 256.
  for (int s = 0; s < fq.GetFreqSels() && s < 4; ++s)
    for (int k = 0; k < fq.GetIFs() * fq.GetChannels() && k < 256; ++k) Sink(fq.GetFreq(k, s));
  AUVXFreqs freqs(f, 1);
  Sink(freqs.count());
}

// The records through the direct, the fast, the indexed and the interval readers.
void records(AUVXFile& f) {
  AUVXGroup g;
  AUVXVisibility vis(f);
  // The visibilities follow their group header in the file, so they are loaded only after the seek
  // and the header succeed. A record that fails is passed over and the loop continues.
  for (int n = 0; n < f.count() && n < 256; ++n)
    if (f.SeekUVGroup(n) && g.load(f)) vis.load(f);
  int record = 0;
  {
    AUVXFastRead fast(&f, nullptr);
    for (int k = 0; k < 256 && fast.GetUVGVis(g, vis, record); ++k) Sink(fast.GetFreqs());
  }
  {
    AUVXFastRead views(&f, nullptr);
    AUVXRecordView rec;
    float sum = 0;
    // Reading the last value reaches the far end of the record's data; the count test keeps an
    // empty record from being indexed at -1.
    for (int k = 0; k < 256 && views.GetView(rec, record); ++k)
      if (rec.count > 0) sum += rec.value(rec.count - 1).weight;
    Sink(sum);
  }
  std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
  // The readers below filter by source: the first ID in the source table is used, or 1 when the
  // table is absent or empty.
  int source = 1;
  if (su) {
    AUVXSources s(*su);
    if (s.count() > 0) source = s(0).ID;
  }
  {
    AUVXRead read(&f, source, nullptr);
    for (int k = 0; k < 256 && read.GetUVGVis(g, vis, record); ++k) Sink(read.GetFreqs());
  }
  {
    AUVXRead_FqS read(&f, source, 1, nullptr);
    for (int k = 0; k < 64 && read.GetUVGVis(g, vis, record); ++k) Sink(record);
  }
  {
    AUVXPosIndex index(&f, source, nullptr);
    for (int k = 0; k < 256 && index.GetIndex(record); ++k) Sink(record);
  }
  {
    AUVXRead read(&f, source, nullptr);
    // The interval reader pulls its records through the reader it is given, so that one is
    // declared first and destroyed last. The bounds are wide enough to take in any realistic
    // record time.
    AUVXTIRead ti(&read, -1e30, 1e30, 60.0, 0);
    for (int k = 0; k < 16 && ti.GetTimeInterval(); ++k) Sink(k);
  }
  {
    AUVXRead read(&f, source, nullptr);
    AArray<AStokesMix> mixes;
    mixes.Add(AStokesMix());
    AUVXTIRead_RL ti(&read, -1e30, 1e30, 60.0, &mixes, 1);
    for (int k = 0; k < 16 && ti.GetTimeInterval(); ++k) Sink(k);
  }
}

// The export as the exporter drives it, into memory.
void exportFits(AUVXFile& f) {
  AMemFile out;
  out.SetLimit(64 << 20);
  CString history[1] = {"FUZZ"};
  if (f.ToFITSHeader(out, history, 1, 0) <= 0) return;
  AUVXGroup g;
  AUVXVisibility vis(f);
  // Unlike in records(), a failure here ends the export, because the output is one continuous
  // stream and the tables must not follow a broken record.
  for (int n = 0; n < f.count() && n < 256; ++n) {
    if (!f.SeekUVGroup(n) || !g.load(f) || !vis.load(f)) return;
    if (!g.ToFITS(out, 0) || !vis.ToFITS(out)) return;
  }
  // FITS extensions begin on a 2880-byte block boundary, so the record data is filled up with zero
  // bytes before the tables are appended.
  if (fitscard::Pad(out, '\0')) f.ToFITSTables(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The memory file is declared before the ZID file attached to it, so it outlives it.
  AMemFile mem(data, size);
  AUVXFile f;
  if (!f.Attach(&mem, 0, 0)) return 0;
  AUVXHeader h(f);
  AUVXTableHeader dir(f);
  for (int k = 0; k < dir.count(); ++k) {
    const AUVXTableItem e = dir(k);
    // Seeking through the ZID file positions the memory file beneath it, which is where Load then
    // reads. An entry whose offset can't be reached is skipped without ending the loop.
    if (!f.Seek(e.offset())) continue;
    AUVXTable t;
    if (t.Load(mem, e.size())) touchTable(t);
  }
  typedTables(f);
  records(f);
  exportFits(f);
  return 0;
}
