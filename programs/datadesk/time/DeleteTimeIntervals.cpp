/*
 * Rewrites a data file with just the unflagged records that lie inside a kept interval.
 * RewriteKeptIntervals hands zid::RewriteThrough a body that copies records through a read and a
 * write buffer while it gathers the index, baselines and value ranges. The body then writes the
 * header again with the new count and has the tables copied, with KeptScans supplying the
 * shortened scan list.
 */
#include "time/DeleteTimeIntervals.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include <platcore/CProgressCtrl.h>
#include <platcore/CWnd.h>
#include <platcore/messages.h>
#include <platcore/uihooks.h>

#include "io/AReadBuffer.h"
#include "io/AWriteBuffer.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXMinMax.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSkanList.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDTransform.h"

namespace {

constexpr int kWriteBuffer = 0x400000;
constexpr double kDay = 86400;  // scan times are days

void SetStatus(CWnd* status, const char* text) {
  if (status && status->m_hWnd) status->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)text);
}

// Returns 0, the body's failure result, so the caller can report and give up in one statement.
int Fail(const char* format, int record) {
  CString s;
  s.Format(format, record);
  AfxMessageBox(s, MB_OK);
  return 0;
}

// The scan list keeps the scans that meet a kept interval.
class KeptScans : public zid::TransformHooks {
public:
  explicit KeptScans(const AETimeItems& kept) : kept_(kept) {}
  int Working(AUVXGroup&, AUVXVisibility&, AUVXVisibility&, int) override { return 1; }
  int ReplaceTable(AUVXTable& table, std::unique_ptr<AUVXTable>& replacement) override {
    replacement.reset();
    if (table.code() != AUVXTable::toHash("SL", 0)) return 1;
    AUVXSkanList scans;
    // A table that does not read as scans is copied as the other tables are.
    if (!scans.Create(table)) return 1;
    // Runs backwards so that a deletion does not shift scans still to be checked.
    for (int k = scans.count() - 1; k >= 0; --k) {
      double s = scans(k).tStart * kDay, e = scans(k).tStop * kDay;
      bool keep = false;
      for (int j = 0; j < kept_.count() && !keep; ++j) keep = ScanTouchesKept(s, e, kept_(j));
      if (!keep) scans.DeleteItems(k, 1);
    }
    replacement.reset(scans.ToZIDTable());
    return replacement != nullptr;
  }

private:
  const AETimeItems& kept_;
};

}  // namespace

// The casts cut off the fraction, which rounds down for times from 0 up: 123.4 to 187.2 becomes
// 120 to 190, while a last time of exactly 190 stays 190.
void TimeDialogRange(double first, double last, double& from, double& to) {
  from = 10.0 * (int32_t)(first / 10);
  int32_t up = 10 * (int32_t)(last / 10);
  to = up + (last > up ? 10 : 0);
}

// For a kept interval of 100 to 200, scans 50-150, 150-250 and 50-250 count, but 50-100 and
// 200-250, which only share an edge with it, do not.
bool ScanTouchesKept(double s, double e, const AETimeItem& kept) {
  double a = kept.start, b = kept.end();
  return (e > a && e <= b) || (s >= a && e < b) || (s < b && e >= b);
}

int RewriteKeptIntervals(const CString& path, const AETimeItems& kept, CProgressCtrl* progress, CWnd* status) {
  // An empty list is refused, as it would drop every record.
  if (kept.count() == 0) return 0;
  auto body = [&](AUVXFile& in, AUVXFile& out) -> int {
    AUVXHeader header;
    // This header holds the place before the records; its count and ranges are still the old ones
    // and are replaced after the loop.
    if (!header.load(in) || !out.Write(header)) return 0;
    SetStatus(status, "Reading data and delete time intervals. ");
    AUVXPosition index;
    AUVXBaseLines baselines(0, 128);
    AUVXMinMax ranges;
    ranges.init();
    AUVXVisibility vis(in);
    const int values = in.visSize();
    AReadBuffer reader;
    if (!in.SeekUVGroup(0) || !reader.Create(in.GetFile())) {
      AfxMessageBox("Can`t create read buffer.", MB_OK);
      return 0;
    }
    AWriteBuffer writer;
    if (!out.SeekUVGroup(0) || writer.Create(kWriteBuffer, out.GetFile()) <= 0) {
      AfxMessageBox("Can`t create write buffer.", MB_OK);
      return 0;
    }
    if (progress) progress->SetPos(0);
    const int count = in.count();
    int shown = 0, written = 0;
    AUVXGroup g;
    for (int r = 0; r < count; ++r) {
      int pct = (int)((r + 1) * 100.0 / count + 0.5);
      if (pct != shown && progress) progress->SetPos(shown = pct);
      if (!reader.Read(&g, (int)sizeof g)) return Fail("Error reading AUVXGroup #%d", r);
      // The values are read even for a record that is then dropped, because the reader runs
      // straight on and the next group follows them.
      if (values > 0 && !reader.Read(vis.lpArray(), values)) return Fail("Error reading Visibility #%d", r);
      if (g.flags != 0) continue;
      bool inside = false;
      for (int k = 0; k < kept.count() && !inside; ++k) inside = kept(k).Contains(g.uvTime());
      if (!inside) continue;
      g.check(ranges);
      zid::CheckValues(vis, ranges);
      baselines.checkBase(AUVXBaseLineItem(g));
      // The index needs the record's number in the new file: when records 0 and 1 are dropped,
      // record 2 is entered as 0.
      index.CheckUVGroup(g, written);
      if (writer.Write(&g, (int)sizeof g) <= 0) return Fail("Error writing AUVXGroup #%d", r);
      if (values > 0 && writer.Write(vis.lpArray(), values) <= 0) return Fail("Error writing Visibility #%d", r);
      ++written;
    }
    // Buffered records must be in the file before the header is written past the buffer through
    // out.
    if (writer.Flush() < 0) return Fail("Error writing Visibility #%d", count - 1);
    writer.Close();
    reader.Free();
    SetStatus(status, "Success ");
    header.count = written;
    header.mnmx = ranges;
    KeptScans hooks(kept);
    return out.Write(header) && zid::CopyTables(in, out, header, index, &baselines, &hooks);
  };
  return zid::RewriteThrough(path, path, 0, 0, nullptr, body);
}
