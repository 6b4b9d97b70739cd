// Text lines of skysim's binary and text files: bounded reads and cut writes.
#pragma once
#include <string>

#include <platcore/CString.h>

class ABFile;

namespace skysim {

// A line of the ".obs" file: at most maxChars characters and then its line feed. 0 when the file ends
// first or the line feed is not within maxChars + 1 bytes (the line would not read back whole).
int ReadObsLine(ABFile& f, CString& text, int maxChars);
// The text cut to maxChars characters (and before any line feed), then a line feed.
int WriteObsLine(ABFile& f, const CString& text, int maxChars);
// The text as it reads back after WriteObsLine.
CString CutObsText(const CString& text, int maxChars);

// A line of a text file up to its line feed, without the line end (a CR before the LF goes too). A line
// longer than maxChars keeps its first maxChars characters; the rest of it is skipped. false at the end
// of the file with nothing read.
bool ReadTextLine(ABFile& f, std::string& line, size_t maxChars);

}  // namespace skysim
