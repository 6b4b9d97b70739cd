// A project's ".sfp" parameter file: the magic, the run counter, a directory of eight sections and the
// sections' records at fixed places. Each user opens it anew, seeks to the record it needs and reads or
// rewrites that record in place.
#pragma once
#include <foundation/AFile.h>
#include <platcore/CString.h>

#include "project/ZorFFIterCounter.h"
#include "project/ZorFFParLayout.h"

class ZorFFProject;
class ZorFFUVXTimes;

class ZorFFParFile : public AFile {
public:
  ZorFFParFile();

  // create 1: created or truncated, with the magic, the counter {0, 10, 0} and every entry {112, 0, 0}.
  // create 0: an existing file for reading and writing whose magic and directory are read. 0 when the file
  // cannot be opened or is not a parameter file.
  int Open(const char* path, int create);
  // The magic and the directory of the file as it is; 0 when the magic is wrong or an entry lies outside
  // the file's possible layout.
  int ReadDirectory();
  // The new file's header (the project) and the directory of its sections, from the project's counts.
  int WriteLayout(ZorFFProject& project);
  int ReadHeader(ZorFFProject& project);
  int ReadCounter(ZorFFIterCounter& counter);
  int WriteCounter(const ZorFFIterCounter& counter);
  int SeekSection(int s);
  // Record k of section s; 0 for a section or record the directory does not hold.
  int SeekRecord(int s, int k);
  // The times of section 6; an empty list when none were written. 0 when they cannot be read.
  int ReadTimes(ZorFFUVXTimes& times);
  // Section 6 and its size in the directory.
  int WriteTimes(const ZorFFUVXTimes& times);

  const ZorFFDirEntry& Entry(int s) const { return dir_[s]; }

private:
  int WriteDirectory();
  ZorFFDirEntry dir_[sfp::kSections];
};

// Writes the parameter file of a new project, from the input file and the selections of the project: the
// layout, a make-map record per selected source, a default CLEAN and initial-model record per work item, the
// time intervals of every selected source and marked FQ ID and the default self-calibration switches. The
// file is written beside the path and replaces it only when complete; 0 (with a message box) otherwise, the
// old file staying as it was. counter gets the counter read back.
int CreateNewParFile(const CString& path, ZorFFProject& project, ZorFFIterCounter& counter);
