// The suite's file and folder dialogs, shown through the layer's dialog hooks.
#pragma once
#include <platcore/CString.h>
#include <platcore/wintypes.h>

class CWnd;

// Open (open true) or save dialog. filter: "description|pattern" pairs such as "ZID files (*.ZID)|*.zid";
// "All files (*.*)|*.*" is always offered after them. path: the initial file name in, the chosen path out
// (unchanged on cancel). A title of one character or none keeps the default title. flags: OFN_* values.
bool fnFileDialog1(CString& path, const CString& filter, const CString& title, bool open, const CString& defExt,
                   DWORD flags);

// Folder browser over parent (may be null), showing startFolder when it is not empty. True with the chosen
// folder in path; cancel leaves path as it was.
bool BrowseForFolder(CWnd* parent, CString& path, const CString& startFolder, const CString& title);
