/*
 * Copies a ZID file while keeping S consecutive channels of each chosen IF. RunChanslice checks
 * the request, opens a scratch file and hands both files to ChansliceCut, which writes the header,
 * then the records, then the tables. Records and frequency table take their IFs from the same
 * ascending list, so output IF j means the same source IF in both. Start channels count from 1,
 * array indexes from 0. A failure or a stop at any step returns 0, and the scratch file is then
 * removed instead of renamed.
 */
#include "ChansliceCut.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <platcore/files.h>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXFqTbl.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXTable.h"
#include "zid/AUVXTableHeader.h"
#include "zid/AUVXVisibility.h"
#include "zid/ZIDProgress.h"
#include "zid/ZIDTransform.h"

namespace {

// Source IF indexes from 0 in ascending order; the position in the list is the IF's index in the
// output. With the first and third of three IFs in use it gives {0, 2}, and back() is the highest
// index needed.
std::vector<int> UsedIFs(const AArray<ChansliceItem>& items) {
  std::vector<int> used;
  for (int i = 0; i < items.count(); ++i)
    if (items(i).use) used.push_back(i);
  return used;
}

bool Contains(const CString& s, const char* part) { return s.Find(part) >= 0; }

// Names are matched by part, so a longer column name such as "TOTAL BANDWIDTH" is recognised too.
// A column matched here is resized to K elements; the rest are copied whole.
bool PerIF(const CString& name) {
  return Contains(name, "IF FREQ") || Contains(name, "BANDFREQ") || Contains(name, "BANDWIDTH") ||
         Contains(name, "SIDEBAND") || Contains(name, "BB_CHAN") || (Contains(name, "CH") && Contains(name, "WIDTH"));
}

}  // namespace

CString ChansliceCheck(int N, int S, const AArray<ChansliceItem>& items) {
  if (S <= 0) return "New band size mus be > 0";
  // A band as wide as the whole IF is refused as well: S must be at least 1 and at most N - 1.
  if (S >= N) return "Invalid new band size";
  bool any = false;
  for (int i = 0; i < items.count(); ++i) {
    if (!items(i).use) continue;
    any = true;
    // Widened to 64 bits so that b + S cannot overflow for a huge start. With N = 64 and S = 32
    // the last valid start is 33, as 33 + 32 = 65 = N + 1.
    const int64_t b = items(i).start;
    // The window b .. b + S - 1 may end on the IF's last channel.
    if (b < 1 || b + S > (int64_t)N + 1) {
      CString m;
      m.Format("Invalid start channel for IF#%d", i + 1);
      return m;
    }
  }
  return any ? CString() : CString("Not found selected IF");
}

void ChansliceKeywords(AUVXTable& table, int K, int S) {
  CString k, s;
  k.Format("%d", K);
  s.Format("%d", S);
  for (int i = 0; i < table.keyWords(); ++i) {
    CString name = table.KeyWordName(i);
    if (Contains(name, "NO_BAND") || Contains(name, "NO_IF")) table.SetKeyWordValue(i, k.GetString());
    else if (Contains(name, "NO_CHAN")) table.SetKeyWordValue(i, s.GetString());
  }
}

// The caller owns the returned table. Until release() the unique_ptr frees it on each early
// return.
AUVXTable* ChansliceFqTable(const AUVXTable& fq, const AUVXFqTbl& freqs, const AArray<ChansliceItem>& items, int S) {
  const std::vector<int> used = UsedIFs(items);
  const int K = (int)used.size();
  // Rows are copied below by raw offsets and sizes, so the layout has to hold before any of them
  // is used.
  if (!fq.CheckLayout()) return nullptr;
  auto out = std::make_unique<AUVXTable>();
  out->SetID(fq.id());
  for (int i = 0; i < fq.keyWords(); ++i)
    out->AddKeyWord(fq.KeyWordName(i).GetString(), fq.KeyWordValue(i).GetString(), fq.keyWord(i).type);
  for (int c = 0; c < fq.columns(); ++c) {
    AXTblFormat f = fq.ParseFormat(c);
    CString format = fq.ColumnFormat(c);
    // The used indexes ascend, so testing the last one covers them all; K > 0 comes first because
    // back() needs a non-empty list.
    if (PerIF(fq.ColumnName(c))) {
      // Every used IF must be an element of the column.
      if (f.repeat < 1 || AXTblFormat::ElementSize(f.type) < 1 || (K > 0 && used.back() >= f.repeat)) return nullptr;
      // Two kept IFs of type D give "2D". Later columns then start at other offsets than in the
      // input, hence the separate offsets for source and destination.
      format.Format("%d%c", K, f.type);
    }
    if (out->AddColumn(fq.ColumnName(c).GetString(), fq.ColumnUnit(c).GetString(), format.GetString()) < 0)
      return nullptr;
  }
  out->SetRows(fq.rows());
  // The channel step belongs to a frequency setup, which need not sit in the row of the same
  // number. Without a FRQSEL column, or when the setup is not found, the row's own number is used.
  const int setupCol = fq.FindColumn("FRQSEL");
  for (int r = 0; r < fq.rows(); ++r) {
    int setupRow = r;
    if (setupCol >= 0) {
      int n = freqs.GetFreqSelNum((int)fq.Number(r, setupCol));
      if (n >= 0) setupRow = n;
    }
    const char* src = fq.row(r);
    char* dst = out->row(r);
    for (int c = 0; c < fq.columns(); ++c) {
      const CString name = fq.ColumnName(c);
      const AXTblFormat f = fq.ParseFormat(c);
      const int size = AXTblFormat::ElementSize(f.type);
      const char* from = src + fq.ColumnOffset(c);
      char* to = dst + out->ColumnOffset(c);
      if (!PerIF(name)) {
        std::memcpy(to, from, (size_t)fq.ColumnSize(c));
        continue;
      }
      for (int j = 0; j < K; ++j) {
        const int i = used[j];
        const double step = freqs.GetDeltaIFFq(i, setupRow);
        if (Contains(name, "IF FREQ") || Contains(name, "BANDFREQ")) {
          // The frequency moves by the channels cut off in front: start 17 with a step of 500000
          // adds 16 x 500000 = 8000000, and start 1 adds nothing.
          double v = fq.Number(r, c, i) + step * (items(i).start - 1);
          out->SetNumber(r, c, j, v);
        } else if (Contains(name, "CH") && Contains(name, "WIDTH")) {
          // A cut does not change the width of a channel, so the bytes are copied. This case
          // stands before BANDWIDTH because a name holding both CH and BANDWIDTH would match that
          // one too.
          std::memcpy(to + j * size, from + i * size, (size_t)size);
        } else if (Contains(name, "SIDEBAND")) {
          std::memcpy(to + j * size, from + i * size, (size_t)size);
        } else if (Contains(name, "BANDWIDTH")) {
          out->SetNumber(r, c, j, step * S);
        } else {
          std::memcpy(to + j * size, from + i * size, (size_t)size);
        }
      }
    }
  }
  // The keywords were copied with their old counts and are brought in line only now.
  ChansliceKeywords(*out, K, S);
  return out.release();
}

int ChansliceCut(AUVXFile& in, AUVXFile& out, const AArray<ChansliceItem>& items, int S, CProgressCtrl* bar,
                 int* stop) {
  const std::vector<int> used = UsedIFs(items);
  const int K = (int)used.size();
  const int N = in.channels();
  // A file that reports no IFs is treated as having one, while the output header keeps 0 for it.
  const int nIF = in.IFs() >= 1 ? in.IFs() : 1;
  // K is tested first so that back() is never called on an empty list; the highest used IF must
  // exist in the file, as vis is indexed with it.
  if (K < 1 || used.back() >= nIF || !ChansliceCheck(N, S, items).IsEmpty()) return 0;
  AUVXHeader header(in);
  AUVXFqTbl freqs(in);
  header.IFs = in.IFs() >= 1 ? K : 0;
  header.channels = S;
  if (!out.Write(header)) return 0;

  int last = -1;
  zid::StartPercent(bar);
  zid::SendPercent(bar, 0, last);
  AUVXVisibility vis(in), cut(header.IFs, S, in.stokes());
  const int count = in.count();
  for (int r = 0; r < count; ++r) {
    if (zid::FlagSet(stop)) return 0;
    zid::SendPercent(bar, zid::Percent(r + 1, count), last);
    AUVXGroup g;
    // The group is loaded before the visibilities, and both are stored in that same order below.
    if (!in.SeekUVGroup(r) || !g.load(in) || !vis.load(in)) return 0;
    for (int j = 0; j < K; ++j) {
      const int i = used[j], b = items(i).start;
      // Start 5 makes k = 0 read channel index 4; source IF i lands in output IF j.
      for (int k = 0; k < S; ++k)
        for (int s = 0; s < in.stokes(); ++s) cut(k, j, s) = vis(b - 1 + k, i, s);
    }
    if (!out.SeekUVGroup(r) || !g.store(out) || !cut.store(out)) return 0;
  }

  AUVXTableHeader dir(in);
  for (int k = 0; k < dir.count(); ++k) {
    if (zid::FlagSet(stop)) return 0;
    AUVXTable t;
    if (!in.Seek(dir(k).offset()) || !t.Load(*in.GetFile())) return 0;
    // The table code holds its first letter in the low byte, so this is "FQ".
    if (t.code() == ('F' | ('Q' << 8))) {
      std::unique_ptr<AUVXTable> fq(ChansliceFqTable(t, freqs, items, S));
      if (!fq) return 0;
      out.AddTable(*fq);
    } else {
      ChansliceKeywords(t, K, S);
      out.AddTable(t);
    }
    if (out.Failed()) return 0;
  }
  return !out.Failed();
}

bool ChansliceSameFile(const CString& a, const CString& b) {
  std::error_code ec;
  // equivalent compares the files themselves, so links to one file are caught, but it fails when
  // the output does not exist yet; then the resolved paths are compared.
  if (std::filesystem::equivalent(a.GetString(), b.GetString(), ec)) return true;
  return std::filesystem::weakly_canonical(a.GetString(), ec) == std::filesystem::weakly_canonical(b.GetString(), ec);
}

int RunChanslice(const CString& input, const CString& output, const AArray<ChansliceItem>& items, int S,
                 CProgressCtrl* bar, CString& message, int* stop) {
  message.Empty();
  AUVXFile in;
  if (!in.Open(input.GetString(), 0)) {
    message = "Can`t open input file: " + input;
    return 0;
  }
  message = ChansliceCheck(in.channels(), S, items);
  if (!message.IsEmpty()) return 0;
  if (ChansliceSameFile(input, output)) {
    message = "Output file is the input file.";
    return 0;
  }
  // Created before the scratch file is opened, so that a write error from there on can be reported
  // with its reason.
  const AWriteWatch writes;
  CString scratch;
  AFile* file = new AFile;
  if (!OpenScratchFile(output, *file, scratch)) {
    delete file;
    message = WriteFailureText(output, writes.Error() ? writes.Error() : errno);
    return 0;
  }
  int ok = 0;
  {
    // The inner block ends the output object before the scratch file is renamed or removed.
    AUVXFile out;
    if (out.Attach(file, 1, 1)) {
      ok = ChansliceCut(in, out, items, S, bar, stop);
      if (!ok) out.Abandon();
      else ok = out.Close();
    }
  }
  in.Close();
  // An existing output is replaced only here, after the cut and the closing have both succeeded.
  if (ok && plat::renameFile(scratch.GetString(), output.GetString()) != 0) ok = 0;
  if (!ok) {
    plat::removeFile(scratch.GetString());
    // A write error is reported first, even when a stop was asked for. A stop alone leaves the
    // message empty, which is how the dialog tells it from a failure.
    if (writes.Error()) message = WriteFailureText(output, writes.Error());
    else if (!zid::FlagSet(stop)) message = "Can`t read input file: " + input;
  }
  return ok;
}
