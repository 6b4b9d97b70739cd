/*
 * Runs a caller's function over the records of a ZID file, either rewriting them where they stand
 * or copying them to another file. AMRunRecordPass chooses by asking whether both paths name one
 * file; both ways poll the link for a stop and report progress.
 */
#include "fill/AMRecordPass.h"

#include <filesystem>
#include <system_error>

#include <zid/AUVXFile.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXMinMax.h>
#include <zid/AUVXVisibility.h>
#include <zid/ZIDTransform.h>

#include "uv/AMWorkLink.h"

bool AMSameFile(const CString& a, const CString& b) {
  // Equal spellings count as the same file even when it does not exist; the test below needs
  // existing files.
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a.GetString(), b.GetString(), ec) && !ec;
}

bool AMOpenFillInput(AUVXFile& file, const CString& input, const CString& output, const AMWorkLink& link) {
  AMWatchWrites();
  if (file.Open(input, 0)) return true;
  if (!AMSameFile(input, output) || !AMTellWriteFailure(link, input))
    link.Message("Can`t open Input ZID-File. Please select valid file.");
  return false;
}

AMFillCopyZID::AMFillCopyZID(AUVXFile* in, AUVXFile* out, const AMWorkLink& link, AMRecordFn fn)
    : AWork2ZID(in, out, nullptr, nullptr), link_(link), fn_(std::move(fn)), count_(in ? in->count() : 0) {}

int AMFillCopyZID::IsCancel() { return link_.Stopped() ? 1 : 0; }

int AMFillCopyZID::Working(AUVXGroup& group, AUVXVisibility& vis, int) {
  fn_(group, vis);
  AMWorkProgress(link_, count_).SetPos(++record_);
  return 1;
}

namespace {

int inPlace(const CString& path, const AMWorkLink& link, const AMRecordFn& fn) {
  AUVXFile f;
  if (!f.Open(path, 0)) return 0;
  AUVXMinMax fresh;
  fresh.init();
  AUVXVisibility vis(f);
  AUVXGroup g;
  AMWorkProgress progress(link, f.count());
  int ok = 1;
  for (int i = 0; i < f.count(); ++i) {
    progress.SetPos(i + 1);
    if (link.Stopped() || !f.SeekUVGroup(i) || !g.load(f) || !vis.load(f)) {
      ok = 0;
      break;
    }
    fn(g, vis);
    // Loading has moved the file position on, so it must return to this record's values before
    // they are stored.
    if (!f.SeekUVVis(i) || !vis.store(f)) {
      ok = 0;
      break;
    }
    vis.check(fresh);
  }
  AUVXHeader h(f);
  // Every record was seen, so the fresh ranges replace the old ones and may also become narrower.
  if (ok) {
    h.mnmx.re() = fresh.re();
    h.mnmx.im() = fresh.im();
    h.mnmx.weight() = fresh.weight();
  } else {
    // The records not reached keep their values, so the old ranges stay and only widen.
    for (int k = 4; k < 7; ++k) {
      TMnMx& r = k == 4 ? h.mnmx.re() : k == 5 ? h.mnmx.im() : h.mnmx.weight();
      const TMnMx& n = fresh[k];
      if (n.min < r.min) r.min = n.min;
      if (n.max > r.max) r.max = n.max;
    }
  }
  // The header is stored after a stop too, since records already rewritten may lie outside its old
  // ranges.
  if (!h.store(f)) ok = 0;
  if (!f.Close()) ok = 0;
  return ok;
}

}  // namespace

int AMRunRecordPass(const CString& input, const CString& output, const AMWorkLink& link, const AMRecordFn& fn,
                    const AMCopyPass& copy) {
  AMWatchWrites();
  // A copy asks for a stop once more at its end, so a late stop still counts as a failure.
  const int ok = AMSameFile(input, output)
                     ? inPlace(input, link, fn)
                     : zid::RewriteThrough(input, output, 0, 0, nullptr,
                                           [&](AUVXFile& in, AUVXFile& out) { return copy(in, out) && !link.Stopped(); });
  if (!ok) AMTellWriteFailure(link, output);
  return ok;
}
