// The files the user opened, the current file and source with the tables taken from them, their keys
// in the profile and the watch of the current file. The main frame shows what this holds.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <platcore/CString.h>
#include <zid/ABaseLine.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXStokes.h>

namespace corrscope {

// The five kinds of the map search kept in the profile.
struct FRKinds {
  int xType = 0, yType = 0, visAs = 2, gridAs = 1, mapType = 0;
};

struct FileStamp {
  int64_t mtime = -1, size = -1;
  bool operator==(const FileStamp& o) const { return mtime == o.mtime && size == o.size; }
};

// Last-write time (ns) and size; false when the file cannot be looked at.
bool ReadFileStamp(const CString& path, FileStamp& stamp);

class CorrscopeWorkspace {
public:
  // "CORRSCOPE_" and the user's name.
  static CString SectionPrefix();

  // Opens the file for reading, appends it when new (exact comparison) and makes it current with its
  // first source. 0 (nothing changed) when it does not open; the message is in `error`.
  int OpenZidFile(const CString& path);
  // -1 reloads the sources and takes the first; else that index. 0 when there is no such source.
  int SelectSource(int index);

  // The profile keys under the prefix in the INI file. A start file (the one the program was started with) is
  // opened in place of the profile's current file; 0 when it does not open (the message is in `error`, and the
  // profile's current file is opened instead).
  int Load(const CString& ini, const CString& prefix, const CString& startFile = CString());
  void Save(const CString& ini, const CString& prefix) const;

  // The file watch: the first call only clears the first-activation flag; later ones return 1 when the
  // current file's stamp changed (the new stamp is kept, so the same change is reported once).
  int CheckCurrentFileChanged();

  // The opened files, oldest first; the combo shows them newest first.
  const std::vector<CString>& Files() const { return files_; }
  std::vector<CString> ComboFiles() const { return {files_.rbegin(), files_.rend()}; }
  int ComboIndex() const;
  const CString& CurrentFile() const { return current_; }
  int CurrentSource() const { return source_; }
  const AUVXSources& Sources() const { return sources_; }
  const AUVXFqTbl& FqTable() const { return fq_; }
  // The products of the current file's header.
  const AUVXStokes& Stokes() const { return stokes_; }
  const AUVXAntenns& Antennas() const { return antennas_; }
  // The baselines of the current source (from "BL"), flagged ones left out.
  const ABaseLine& Baselines() const { return baselines_; }
  CString Title() const;
  CString error;
  FRKinds kinds;
  int visKind = 0;

private:
  std::vector<CString> files_;
  CString current_;
  int source_ = -1;
  AUVXSources sources_;
  AUVXStokes stokes_;
  AUVXFqTbl fq_;
  AUVXAntenns antennas_;
  ABaseLine baselines_{0, 64};
  FileStamp stamp_;
  bool firstActivation_ = true;
};

}  // namespace corrscope
