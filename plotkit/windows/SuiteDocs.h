// The suite's documentation as installed: the README in the prefix's share/doc folder, found from the folder of
// the running program (the programs are installed in a folder of the prefix's library folder). Shared by the
// programs whose Help menu has the "on the Web" item.
#pragma once
#include <platcore/CString.h>
#include <platcore/handles.h>

namespace suitedocs {
// The documentation folder for programs installed in the given folder (ends with "/"), made plain (no "..").
CString DocFolderFrom(const CString& programFolder);
// The README installed for programs in that folder, or an empty text when there is none.
CString ReadmeFrom(const CString& programFolder);
CString Readme();  // for the running program
// The Help item that opens the documentation: removed from the menu when there is no README.
void FitHelpItem(HMENU menu, UINT id, const CString& readme = Readme());
bool OpenReadme();  // opens the README in the desktop's viewer; false when there is none
}  // namespace suitedocs
