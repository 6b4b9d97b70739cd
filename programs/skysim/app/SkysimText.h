// Texts of skysim's windows: strings of the table, window titles, names cut to their fields.
#pragma once
#include <platcore/CString.h>

namespace skysim {

// The string of the id ("" when there is none).
CString Text(unsigned id);
// path + " (" + the task's name + ") - Skysim"; "Untitled (" ... for an empty path.
CString TaskTitle(const CString& path, unsigned taskStringId);
// The text cut to maxChars characters.
CString CutText(const CString& text, int maxChars);
// Blanks trimmed at both ends, inner blanks "_", then cut to maxChars characters.
CString FieldName(const CString& text, int maxChars);
// A name that becomes part of a file name: separators, ".." and control characters become "_".
CString FileSafe(const CString& name);

}  // namespace skysim
