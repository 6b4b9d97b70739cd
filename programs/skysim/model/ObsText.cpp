/*
 * Reads and writes single text lines under a length limit. The observation file's lines fail when
 * too long, while lines of plain text files are shortened.
 */
#include "model/ObsText.h"

#include <foundation/AFile.h>

namespace skysim {

int ReadObsLine(ABFile& f, CString& text, int maxChars) {
  std::string s;
  // The extra round is for the line feed: with maxChars 3, "abc" and its line feed pass, but a
  // fourth character fails. On failure text is unchanged.
  for (int n = 0; n <= maxChars; ++n) {
    char c;
    if (!f.Read(&c, 1)) return 0;
    if (c == '\n') {
      text = CString(s);
      return 1;
    }
    s += c;
  }
  return 0;
}

// The text ends at the first line feed or NUL, whichever comes first, and then at the limit.
CString CutObsText(const CString& text, int maxChars) {
  std::string s = text.str();
  size_t lf = s.find_first_of("\n", 0);
  if (lf != std::string::npos) s.resize(lf);
  size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  if (s.size() > (size_t)maxChars) s.resize((size_t)maxChars);
  return CString(s);
}

int WriteObsLine(ABFile& f, const CString& text, int maxChars) {
  std::string s = CutObsText(text, maxChars).str();
  s += '\n';
  return f.Write(s.data(), (int)s.size());
}

// The result tells an empty line, which is true, from the end of the file. With maxChars 3,
// "abc\r\n" gives "abc", and so does "abcde\r\n".
bool ReadTextLine(ABFile& f, std::string& line, size_t maxChars) {
  line.clear();
  bool any = false;
  char c;
  while (f.Read(&c, 1)) {
    any = true;
    if (c == '\n') break;
    if (line.size() < maxChars + 1) line += c;  // one more, for a CR before the LF
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > maxChars) line.resize(maxChars);
  return any;
}

}  // namespace skysim
