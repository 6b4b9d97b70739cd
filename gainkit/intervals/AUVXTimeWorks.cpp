/*
 * Reads a file's records in order, gathers them into time intervals and hands each interval to a
 * virtual hook, so that derived classes supply the work. IntervalsExec drives the sequence:
 * IntervalsExec_Init, then Filter for each record, with IntervalsExec_Calculate whenever a record
 * opens a new interval, and IntervalsExec_Finalize after the last one. WriteRecord sends records
 * to the output and widens the value ranges in m_header, which is why the header is written at the
 * start and again at the end.
 */
#include "intervals/AUVXTimeWorks.h"

#include <cerrno>

#include <cmath>
#include <memory>
#include <vector>

#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXTableHeader.h>

#include "io/AReadBuffer.h"

// The file pointers are shared with the source object, but the write buffer and m_writeErrno are
// not copied, so pending bytes stay with the object that took them.
AUVXTimeWorks::AUVXTimeWorks(const AUVXTimeWorks& o)
    : m_useScanList(o.m_useScanList), m_errMsg(o.m_errMsg), m_outFile(o.m_outFile), m_inFile(o.m_inFile),
      m_cancel(o.m_cancel), m_header(o.m_header) {}

AUVXTimeWorks& AUVXTimeWorks::operator=(const AUVXTimeWorks& o) {
  if (this == &o) return *this;
  m_useScanList = o.m_useScanList;
  m_errMsg = o.m_errMsg;
  m_outFile = o.m_outFile;
  m_inFile = o.m_inFile;
  m_cancel = o.m_cancel;
  m_header = o.m_header;
  return *this;
}

bool AUVXTimeWorks::Filter(AUVXVisibility&, AUVXGroup&, int) { return true; }
bool AUVXTimeWorks::IntervalsExec_Calculate(APtrArray<AUVXVisibility*>&, AArray<AUVXGroup>&, double, double) {
  return true;
}
bool AUVXTimeWorks::IntervalsExec_Init() { return true; }
bool AUVXTimeWorks::IntervalsExec_Finalize() { return true; }
void AUVXTimeWorks::ShowPercent(int) {}

bool AUVXTimeWorks::Fail(const char* text) {
  m_errMsg = text;
  return false;
}

bool AUVXTimeWorks::FailWrite(const char* text) {
  // EIO stands in when a write failed without setting errno. Callers clear errno before writing,
  // since a value left by an earlier call would be reported here otherwise.
  m_writeErrno = errno ? errno : EIO;
  return Fail(text);
}

bool AUVXTimeWorks::WriteRecord(AUVXGroup& group, AUVXVisibility& vis) {
  errno = 0;
  // The group goes before its values, the order in which IntervalsExec reads them back.
  if (m_writeBuf.Write(&group, (int)sizeof(AUVXGroup)) <= 0) return FailWrite("Error write UVG data");
  const int bytes = vis.count() * (int)sizeof(AUVXComplex);
  if (bytes > 0 && m_writeBuf.Write(vis.lpArray(), bytes) <= 0) return FailWrite("Error write Visibility data");
  // The record's own ranges first, then one widening each; a NaN takes the value-by-value path, where it
  // becomes the minimum as TMnMx makes it.
  const AUVXComplex* v = vis.lpArray();
  float rmin = INFINITY, rmax = -INFINITY, imin = INFINITY, imax = -INFINITY;
  bool nan = false;
  for (int k = 0; k < vis.count(); ++k) {
    const float re = v[k].re, im = v[k].im;
    nan |= re != re || im != im;
    rmin = re < rmin ? re : rmin, rmax = re > rmax ? re : rmax;
    imin = im < imin ? im : imin, imax = im > imax ? im : imax;
  }
  if (nan) {
    for (int k = 0; k < vis.count(); ++k) {
      m_header.mnmx.re().check(v[k].re);
      m_header.mnmx.im().check(v[k].im);
    }
  } else if (vis.count() > 0) {
    m_header.mnmx.re().check(rmin), m_header.mnmx.re().check(rmax);
    m_header.mnmx.im().check(imin), m_header.mnmx.im().check(imax);
  }
  return true;
}

// Records that come before the current interval are copied to the output unchanged, without
// passing through IntervalsExec_Calculate.
bool AUVXTimeWorks::DropTimeData(AUVXGroup& group, AUVXVisibility& vis, int) {
  if (!m_outFile) return true;
  return WriteRecord(group, vis);
}

bool AUVXTimeWorks::WriteData(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups, double, double) {
  const int n = vis.count() < groups.count() ? vis.count() : groups.count();
  for (int i = 0; i < n; ++i)
    if (vis(i) && !WriteRecord(groups(i), *vis(i))) return false;
  return true;
}

bool AUVXTimeWorks::WriteTable(AUVXFile& in, AUVXFile& out) {
  if (!m_outFile) return true;
  AUVXTableHeader dir;
  dir.Load(in);
  for (int k = 0; k < dir.count(); ++k) {
    const AUVXTableItem item = dir(k);
    AUVXTable table;
    if (!in.Seek(item.offset()) || !table.Load(*in.GetFile(), item.size())) {
      m_errMsg.Format("Error SEEK to ZID-table #%d", k);
      return false;
    }
    errno = 0;
    out.AddTable(table);
  }
  errno = 0;
  // A zero from Close counts as a failed write. The output is closed here, so this has to be the
  // last step of a run.
  return out.Close() != 0 || FailWrite("Error write ZID-table");
}

bool AUVXTimeWorks::GetSkanList(AUVXFile& file, AUVXSkanList& list) {
  list.Free();
  std::unique_ptr<AUVXTable> table(file.GetTable("SL"));
  if (!table) return false;
  return list.Create(*table);
}

int AUVXTimeWorks::GetIndexFromSL(AUVXSkanList& list, double mjd, double t) {
  const double x = (mjd - list.GetStartMJD()) + t / 86400.0;
  // The ranges are half open: a time on the border of two adjoining scans belongs to the later
  // one.
  for (int k = 0; k < list.count(); ++k)
    if (list(k).tStart <= x && x < list(k).tStop) return k;
  return -1;
}

// Reverses the conversion in GetIndexFromSL: with a list start of 60000 and an mjd of 60001, day
// 1.5 becomes 43200 s.
double AUVXTimeWorks::ScanSeconds(const AUVXSkanList& list, double mjd, double days) {
  // Days near MJD 60000 carry about a microsecond of rounding: bounds are kept to 10 us, so that a record
  // stamped on a scan's start is not taken for one before it.
  return std::round((days + list.GetStartMJD() - mjd) * 86400.0 * 1e5) / 1e5;
}

bool AUVXTimeWorks::IntervalsExec(AUVXFile* in, AUVXFile* out, double tStart, double tLength, int* cancel) {
  m_errMsg.Empty();
  m_writeErrno = 0;
  if (!in) return Fail("Can`t create read buffer.");
  m_header = AUVXHeader(*in);
  AArray<AUVXGroup> groups(0, 0, 256);
  APtrArray<AUVXVisibility*> vis(0, 0, 256);
  vis.SetItemAutoDelete(1);
  if (!IntervalsExec_Init()) return false;

  double start = tStart, end = tLength > 0 ? tStart + tLength : tStart, lastTime = -1, scanStart = tStart;
  bool first = true;
  AUVXSkanList list;
  if (m_useScanList && tLength > 0) GetSkanList(*in, list);
  // 2400000.5 is the offset between Julian Date and Modified Julian Date.
  const double mjd = m_header.info.obsDate - 2400000.5;

  AReadBuffer reader;
  if (!in->SeekUVGroup(0) || !reader.Create(in->GetFile())) return Fail("Can`t create read buffer.");
  m_inFile = in;
  m_outFile = out;
  m_cancel = cancel;
  if (out) {
    errno = 0;
    if (!out->Write(m_header) || !out->SeekUVGroup(0) || m_writeBuf.Create(AReadBuffer::kCapacity, out->GetFile()) <= 0)
      return FailWrite("Can`t create write buffer");
  }
  const int count = m_header.count;
  const int visBytes = in->visSize();
  // Records of finished intervals and left-out ones are read into again rather than made anew.
  std::vector<std::unique_ptr<AUVXVisibility>> spare;
  auto take = [&] {
    if (spare.empty()) return std::make_unique<AUVXVisibility>(*in);
    std::unique_ptr<AUVXVisibility> v = std::move(spare.back());
    spare.pop_back();
    return v;
  };
  auto recycle = [&] {
    for (int k = 0; k < vis.count(); ++k) {
      AUVXVisibility* v = vis(k);
      if (!v) continue;
      // A record is reused only while its shape still matches the file, because the hook could
      // have changed it and the next read puts visBytes bytes straight into its array.
      if (v->IFs() == in->IFs() && v->channels() == in->channels() && v->stokes() == in->stokes() &&
          v->count() * (int)sizeof(AUVXComplex) == visBytes)
        spare.emplace_back(v);
      else
        delete v;
    }
    // Each record is now either in spare or deleted, so ownership is switched off while the array
    // is emptied; otherwise they would be deleted a second time.
    vis.SetItemAutoDelete(0);
    vis.Free();
    vis.SetItemAutoDelete(1);
  };
  int shown = 0;
  for (int i = 0; i < count; ++i) {
    if (cancel && *cancel) return Fail("User abort");
    const int percent = (int)((i + 1) * 100.0 / count + 0.5);
    if (percent != shown) ShowPercent(shown = percent);
    AUVXGroup group;
    if (!reader.Read(&group, (int)sizeof group)) {
      m_errMsg.Format("Error reading AUVXGroup #%d", i);
      return false;
    }
    std::unique_ptr<AUVXVisibility> record = take();
    if (visBytes > 0 && !reader.Read(record->lpArray(), visBytes)) {
      m_errMsg.Format("Error reading Visibility #%d", i);
      return false;
    }
    if (!Filter(*record, group, i)) {
      spare.push_back(std::move(record));
      continue;
    }
    const double t = group.time;
    // start moves forward with the intervals, so a record that is out of time order lands here
    // too. NaN needs its own test because it compares false with everything and would otherwise
    // join the current interval.
    if (t < start || std::isnan(t)) {
      const bool ok = DropTimeData(group, *record, i);
      spare.push_back(std::move(record));
      if (!ok) return false;
      continue;
    }
    if (first) {
      first = false;
      // For the first record only the end is cut at the scan's stop; start stays at tStart.
      const int k = GetIndexFromSL(list, mjd, t);
      if (k >= 0) {
        scanStart = ScanSeconds(list, mjd, list(k).tStart);
        const double stop = ScanSeconds(list, mjd, list(k).tStop);
        if (stop < end) end = stop;
      }
    }
    // With a length, a record at or past the end opens a new interval. Without one, each change of
    // time does: times 5, 5, 7 make two intervals.
    const bool fresh = tLength > 0 ? t >= end : t != lastTime;
    if (fresh) {
      // groups is still empty if the first accepted record already lies past the first interval,
      // and the hook is not called for that.
      if (groups.count() > 0 && !IntervalsExec_Calculate(vis, groups, start, end)) return false;
      recycle();
      groups.Free();
      lastTime = t;
      if (tLength <= 0) {
        start = end = t;
      } else {
        // Intervals are counted from the scan's start, or from the last one known when the record
        // lies in no scan. With scanStart 100, length 30 and t 175, floor(75 / 30) = 2 gives 160
        // to 190, cut short if the scan stops earlier. Intervals without records are skipped.
        const int k = GetIndexFromSL(list, mjd, t);
        if (k >= 0) scanStart = ScanSeconds(list, mjd, list(k).tStart);
        // The interval's index stays a double: a tiny length must not overflow an int.
        start = scanStart + std::floor((t - scanStart) / tLength) * tLength;
        end = start + tLength;
        if (k >= 0) {
          const double stop = ScanSeconds(list, mjd, list(k).tStop);
          if (stop < end) end = stop;
        }
      }
    }
    // groups and vis grow together so that one index serves both; release hands the record over to
    // vis.
    groups.Add(group);
    vis.Add(record.release());
  }
  // No later record closes the last interval, so it is calculated here.
  if (groups.count() > 0 && !IntervalsExec_Calculate(vis, groups, start, end)) return false;
  vis.Free();
  groups.Free();
  if (!IntervalsExec_Finalize()) return false;
  if (out) {
    errno = 0;
    // The buffered records have to reach the file before the header and the tables are written
    // through out directly.
    if (m_writeBuf.Flush() < 0 || !out->Write(m_header)) return FailWrite("Error write ZID-table");
    if (!WriteTable(*in, *out)) {
      // A more exact message from WriteTable is kept.
      if (m_errMsg.IsEmpty()) m_errMsg = "Error write ZID-table";
      return false;
    }
  }
  return true;
}
