/*
 * Looks up string resources and shapes text for titles, fields and file names.
 */
#include "app/SkysimText.h"

#include <string>

#include <platcore/uihooks.h>

namespace skysim {

CString Text(unsigned id) {
  CString s;
  plat::LoadResourceString(id, s);
  return s;
}

CString TaskTitle(const CString& path, unsigned taskStringId) {
  return (path.IsEmpty() ? CString("Untitled") : path) + " (" + Text(taskStringId) + ") - Skysim";
}

CString CutText(const CString& text, int maxChars) {
  return text.GetLength() > maxChars ? text.Left(maxChars) : text;
}

CString FieldName(const CString& text, int maxChars) {
  CString s = text;
  // Trimming comes first, or outer blanks would turn into underscores: " a b " gives "a_b".
  s.Trim();
  s.Replace(' ', '_');
  s.Replace('\t', '_');
  return CutText(s, maxChars);
}

CString FileSafe(const CString& name) {
  std::string s(name.GetString());
  for (char& c : s)
    if (c == '/' || c == '\\' || (unsigned char)c < 32) c = '_';
  // Each replacement removes two dots, so the loop ends. "../m1" first becomes ".._m1", then
  // "___m1".
  for (size_t k; (k = s.find("..")) != std::string::npos;) s.replace(k, 2, "__");
  return CString(s.c_str());
}

}  // namespace skysim
