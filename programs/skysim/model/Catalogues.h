// The catalogues beside the program: "Telescopes.dat" (read and written) and "Sources.dat" (read), and
// the checks of an entered telescope.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "model/AMTlscArray.h"

class ABFile;

namespace skysim {

constexpr int kCatalogueLineChars = 127;
constexpr int kIdNameChars = 4;
constexpr int kTlscNameChars = 127;
constexpr int kSourceWordChars = 63;

// Appends the telescope lines of the file in file order; comments (';'), empty lines and lines that do
// not give all twelve fields are skipped. The number of entries read.
int ReadTelescopes(ABFile& f, AMTlscInfoArray& list);
// The catalogue's line of the entry at 0-based position i, without its line end.
CString TelescopeLine(const AMTlscInfoItem& t, int i);
// The whole catalogue, CR LF line ends, through a scratch file that replaces path only when complete; 0
// when it cannot be written (path keeps its old contents).
int WriteTelescopes(const CString& path, const AMTlscInfoArray& list);
// The path of a catalogue beside the program ("Telescopes.dat", "Sources.dat").
CString CataloguePath(const char* name);

// Appends the source lines of the file; lines without four words or with a position that does not
// convert are skipped. The number of entries read.
int ReadSources(ABFile& f, AObjArray<AMSourceInfoItem>& list);

// The checks of the telescope dialog's OK. Blanks of the names are trimmed and inner blanks become '_'
// (the item is changed). 1 when the entry is acceptable; else 0 with the message and the control to focus.
int CheckTlscEntry(AMTlscInfoItem& t, CString& message, int& focusId);

}  // namespace skysim
