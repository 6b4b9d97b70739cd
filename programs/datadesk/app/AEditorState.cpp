/*
 * Saves and restores the editor's state as a mix of text lines for paths and 4-byte integers. The
 * file has no field names, so WriteEditorState and ReadEditorState must keep the same order:
 * folder, current file, file list, source, table record, graph record, setup. Paths are checked by
 * opening them as the state is read.
 */
#include "AEditorState.h"

#include <memory>
#include <unistd.h>

#include <platcore/files.h>
#include <platcore/paths.h>

#include "foundation/AFile.h"
#include "foundation/FilePath.h"
#include "time/AETimeSelection.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace {

constexpr const char* kStateName = "DATADESK.ENV";
constexpr int kLongestLine = 1 << 20;  // a damaged file does not make the reader take everything as one path

CString Posix(CString path) {
  path.Replace('\\', '/');
  return path;
}

int OpensAsZID(const CString& path) {
  if (path.IsEmpty()) return 0;
  AUVXFile f;
  return f.Open(path, 0);
}

int WriteLine(AFile& f, const CString& text) {
  CString line = Posix(text) + "\n";
  return f.Write(line.GetString(), line.GetLength());
}

int WriteInt(AFile& f, int v) {
  int32_t x = v;
  return f.Write(&x, 4);
}

int ReadInt(ABFile& f, int& v) {
  int32_t x;
  if (!f.ReadL(&x, 4)) return 0;
  v = x;
  return 1;
}

// The table belongs to the caller and is freed here; a file that does not open or has no "SU"
// table counts as 0 sources.
int SourceCount(const CString& path) {
  AUVXFile f;
  if (!f.Open(path, 0)) return 0;
  std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
  return su ? AUVXSources(*su).count() : 0;
}

}  // namespace

AEditorState::AEditorState() : lastFolder("../"), editedFiles(new AObjArray<CString>(0, 16, 256)) {}

AEditorState::~AEditorState() {
  DeleteTimeRecords();
  delete editedFiles;
}

// The pointers are cleared so that the destructor can run this again after an earlier call.
void AEditorState::DeleteTimeRecords() {
  delete graphRecord;
  delete tableRecord;
  graphRecord = tableRecord = nullptr;
}

int AEditorState::FindEdited(const CString& path, int& index) const {
  for (int k = 0; k < editedFiles->count(); ++k)
    if ((*editedFiles)(k) == path) {
      index = k;
      return 1;
    }
  return 0;
}

namespace {
CString& StateFolderOverride() {
  static CString folder;
  return folder;
}
}  // namespace

void SetStateFileFolder(const CString& folder) { StateFolderOverride() = folder; }

CString StateFilePath() {
  // The name is appended directly, so the folder must end with a separator.
  if (!StateFolderOverride().IsEmpty()) return StateFolderOverride() + kStateName;
  CString beside = plat::ProgramFolder() + kStateName;
  // An existing file is judged by its own permission, a missing one by the folder's. A read-only
  // state file beside the program therefore leads to the configuration folder even if the
  // program's folder is writable.
  if (access(beside, F_OK) == 0 ? access(beside, W_OK) == 0 : access(plat::ProgramFolder(), W_OK) == 0)
    return beside;
  return plat::ConfigFolder() + kStateName;
}

int WriteEditorState(const CString& path, const AEditorState& s) {
  plat::MakeFolders(getfPath(path));
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return 0;
  int ok = WriteLine(f, s.lastFolder) && WriteLine(f, s.currentFile) && WriteInt(f, s.editedFiles->count());
  for (int k = 0; ok && k < s.editedFiles->count(); ++k) ok = WriteLine(f, (*s.editedFiles)(k));
  ok = ok && WriteInt(f, s.sourceIndex);
  for (const AETimeSelection* r : {s.tableRecord, s.graphRecord}) {
    ok = ok && WriteInt(f, r ? 1 : 0);
    if (ok && r) ok = r->Store(f);
  }
  ok = ok && WriteInt(f, s.setupIndex);
  // Close comes first in the expression so that it runs after a failed write too, and its own
  // failure also keeps the old state file in place.
  ok = f.Close() && ok;
  if (ok && plat::renameFile(scratch, path) != 0) ok = 0;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

int ReadStateLine(ABFile& f, CString& line) {
  std::string s;
  char c;
  for (;;) {
    // A last line without a terminator counts as a failure, not as a shorter path.
    if (!f.ReadL(&c, 1)) return 0;
    if (c == '\n' || c == '\0') break;
    if ((int)s.size() >= kLongestLine) return 0;
    s += c;
  }
  line = CString(s.c_str());
  return 1;
}

int ReadEditorState(const CString& path, AEditorState& s) {
  AFile f;
  if (!f.Open(path, 0x8000)) return 0;
  return ReadEditorState(f, s);
}

int ReadEditorState(ABFile& f, AEditorState& s) {
  CString line;
  if (!ReadStateLine(f, line)) return 0;
  s.lastFolder = Posix(line);
  if (!ReadStateLine(f, line)) return 0;
  line = Posix(line);
  // An empty or unopenable current file ends the reading here: only the folder has been restored,
  // and the other fields keep their values.
  if (!OpensAsZID(line)) return 0;
  s.currentFile = line;
  int n = 0;
  if (!ReadInt(f, n)) return 0;
  // A negative count reads no lines; one that is too large ends in failure when the data runs out.
  for (int k = 0; k < n; ++k) {
    if (!ReadStateLine(f, line)) return 0;
    line = Posix(line);
    int at;
    if (OpensAsZID(line) && !s.FindEdited(line, at)) s.editedFiles->Add(line);
  }
  if (!ReadInt(f, s.sourceIndex)) return 0;
  if (s.sourceIndex < 0 || s.sourceIndex >= SourceCount(s.currentFile)) s.sourceIndex = 0;
  for (AETimeSelection** r : {&s.tableRecord, &s.graphRecord}) {
    int present = 0;
    if (!ReadInt(f, present)) return 0;
    if (present) {
      // Loaded into a new record first, so a failed load frees it and leaves the state's pointer
      // as it was.
      auto rec = std::make_unique<AETimeSelection>();
      if (!rec->Load(f)) return 0;
      delete *r;
      *r = rec.release();
    }
  }
  return ReadInt(f, s.setupIndex);
}
