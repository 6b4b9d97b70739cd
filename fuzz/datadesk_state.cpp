// The editor's state file "DATADESK.ENV" from memory: the folders and paths, the list of edited files, the
// source index and the two time-editing records. Paths are taken relative to the run's own folder, which holds
// a ZID file "cur.zid" for the seeds to name: the target works there, so the corpus and artifact paths given
// to it must be absolute (scripts/fuzz.sh gives them so).
#include <unistd.h>

#include <foundation/AMemFile.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>

#include "app/AEditorState.h"
#include "fuzz_files.h"
#include "fuzz_util.h"
#include "time/AETimeSelection.h"

namespace {

bool enter(const FuzzFolder& folder) {
  AMemFile mem;
  AUVXFile z;
  AUVXHeader h;  // no records: one Stokes product of one channel
  h.stokes.nStokes = 1;
  h.stokes.codes[0] = -1;
  h.channels = 1;
  if (!z.Attach(&mem, 1, 0) || !z.Write(h) || !z.Close()) return false;
  folder.Put("cur.zid", (const uint8_t*)mem.bytes().data(), mem.bytes().size());
  return chdir(folder.Path("").c_str()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  static const bool ready = enter(folder);
  if (!ready) return 0;
  AMemFile f(data, size);
  AEditorState s;
  Sink(ReadEditorState(f, s));
  // Apart: the indexes may be any int, and a sum of them could overflow.
  Sink(s.editedFiles->count());
  Sink(s.sourceIndex);
  Sink(s.setupIndex);
  AMemFile out;
  for (const AETimeSelection* r : {s.tableRecord, s.graphRecord})
    if (r) r->Store(out);
  return 0;
}
