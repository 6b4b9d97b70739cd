/*
 * Finds the installed README from the program's folder, opens it, and drops its Help item when it
 * is missing.
 */
#include "windows/SuiteDocs.h"

#include <filesystem>
#include <system_error>

#include <platcore/paths.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>

// The documentation folder relative to the programs' folder, from the install layout (see CMakeLists.txt).
#ifndef SUITE_DOC_FROM_PROGRAMS
#define SUITE_DOC_FROM_PROGRAMS "../../share/doc/vlbisuite"
#endif

CString suitedocs::DocFolderFrom(const CString& programFolder) {
  // The empty last part leaves a closing slash: with the default path, /usr/lib/suite becomes
  // /usr/share/doc/vlbisuite/. Only the text is worked on, not the disk.
  std::filesystem::path p = std::filesystem::path(programFolder.str()) / SUITE_DOC_FROM_PROGRAMS / "";
  return CString(p.lexically_normal().string().c_str());
}

CString suitedocs::ReadmeFrom(const CString& programFolder) {
  const CString path = DocFolderFrom(programFolder) + "README.md";
  // With an error code, a failed lookup gives false instead of throwing.
  std::error_code e;
  return std::filesystem::is_regular_file(path.str(), e) ? path : CString();
}

CString suitedocs::Readme() { return ReadmeFrom(plat::ProgramFolder()); }

void suitedocs::FitHelpItem(HMENU menu, UINT id, const CString& readme) {
  if (menu && readme.IsEmpty()) ::DeleteMenu(menu, id, MF_BYCOMMAND);
}

bool suitedocs::OpenReadme() {
  const CString path = Readme();
  return !path.IsEmpty() && plat::OpenTextFile(path);
}
