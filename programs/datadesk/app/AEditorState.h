// What the editor remembers between runs, and its state file "DATADESK.ENV": the folder of the last FITS import,
// the current file, the files edited so far, the current source and frequency setup and the two time-editing
// records.
#pragma once
#include <platcore/CString.h>

#include "foundation/AArray.h"

class ABFile;
struct AETimeSelection;

struct AEditorState {
  AEditorState();
  ~AEditorState();
  AEditorState(const AEditorState&) = delete;
  AEditorState& operator=(const AEditorState&) = delete;

  AETimeSelection* graphRecord = nullptr;  // owned; parameters of "As graph..."
  AETimeSelection* tableRecord = nullptr;  // owned; parameters of "As table..."
  int sourceIndex = 0;
  CString currentFile;               // "" when none
  CString lastFolder;                // folder of the last FITS import
  AObjArray<CString>* editedFiles;   // owned; in order of first opening
  int setupIndex = 0;

  void DeleteTimeRecords();
  // 1 when the path is in the edited-files list (exact text), with its index.
  int FindEdited(const CString& path, int& index) const;
};

// "DATADESK.ENV" beside the program, or in the user's configuration folder when the program's folder is not
// writable.
CString StateFilePath();
// Another folder for the state file (tests); empty restores the program's.
void SetStateFileFolder(const CString& folder);

// Writes the whole state through a scratch file that replaces the old state file only when complete; 0 when a
// write failed (the old file then stays).
int WriteEditorState(const CString& path, const AEditorState& s);
// Reads into a fresh state; 1 when the whole file was read, 0 when it stopped early (what was read stays).
// Paths are read whole with either separator; listed files that no longer open as ZID are dropped; a source
// index outside the current file's source table reads as 0.
int ReadEditorState(const CString& path, AEditorState& s);
// The same from an open file, from where it stands.
int ReadEditorState(ABFile& f, AEditorState& s);

// A text line of the state file: bytes up to a line feed or a zero byte (not kept); 0 when the file ends first.
int ReadStateLine(ABFile& f, CString& line);
