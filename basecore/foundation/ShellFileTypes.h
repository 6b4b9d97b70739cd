// Registration of a file type with the desktop, so that its files open with the running program.
#pragma once
#include <platcore/CString.h>

// Writes the type (key and description typeName), its icon (when iconFlag is non-zero: iconFile, or the
// program itself when iconFile is empty, and iconIndex), its open command (the quoted program path and "%1")
// and the binding of ext (".zid") to the type under HKEY_CLASSES_ROOT of the registry store. An extension that
// already belongs to another type keeps it. The same type is also written as a freedesktop MIME type and desktop
// entry in the user's data folder. A refused write ends the registration at that step; nothing is reported.
void ARegisterShellFileTypes(int iconFlag, const CString& ext, const CString& typeName, const CString& iconFile,
                             int iconIndex);

// The desktop side on its own: the MIME type "application/x-vlbisuite-<name>" in
// <data>/mime/packages/vlbisuite-<name>.xml (with a glob for ext when bindExt is set), the desktop entry
// <data>/applications/vlbisuite-<name>.desktop that opens files with program, and the default association in
// <data>/applications/mimeapps.list. <data> is $XDG_DATA_HOME, else ~/.local/share. 1 when all was written.
int ARegisterDesktopFileType(const CString& ext, const CString& typeName, const CString& program,
                             const CString& iconFile, bool bindExt);

// A desktop entry <data>/applications/<fileName> for program (Exec "program" %f, the icon when it is a PNG, SVG or
// XPM picture) that opens files of the MIME type; it is added to the type's associations in mimeapps.list, and
// becomes the type's default application when makeDefault is set. 1 when all was written.
int ARegisterDesktopApplication(const CString& fileName, const CString& name, const CString& genericName,
                                const CString& comment, const CString& program, const CString& iconFile,
                                const CString& mimeType, bool makeDefault);

// The base name used for a type's desktop files ("vlbisuite-" and the type name in lower case, other characters
// than letters, digits, "-" and "." as "-").
CString ADesktopTypeName(const CString& typeName);
