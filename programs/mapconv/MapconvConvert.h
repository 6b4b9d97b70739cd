// mapconv's conversions and file inspections, apart from its dialog: each reads and writes files and speaks
// through a MapconvReport, which the dialog implements over its controls.
#pragma once
#include <string>
#include <vector>

// What the conversions show: a message alone, the log, the progress bar, and the stop request.
class MapconvReport {
public:
  virtual ~MapconvReport() = default;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void AppendLog(const std::string& text) = 0;
  virtual void ClearLog() = 0;
  virtual void SetProgress(int percent) = 0;
  virtual bool Cancelled() { return false; }
  // True for status 0; otherwise appends "FITS ERROR -> " and the library's text to the log.
  bool ReportFitsStatus(int status);
};

namespace mapconv {

enum Mode { kNoInput = -1, kExmToFits = 0, kFitsToExm = 1, kAipsTableToAips = 3, kIdiToAips = 4, kFitsUnknown = 5 };

// The input path up to the last '.' of its file name (the whole path when the name has none).
std::string BasePath(const std::string& path);
// The extension of path equals "exm" ignoring case.
bool IsExmPath(const std::string& path);

// The conversion chosen for an input, as the dialog shows it.
struct ModeChoice {
  int mode = kFitsUnknown;
  std::string label = "NO CONVERTER MODE: IT IS NOT KNOW FITS FILE TYPE";
  std::string output;         // proposed output path; empty when none
  bool convert = false;       // a conversion applies
  std::string message;        // shown alone when not empty
  int fitsStatus = 0;         // a library error met while reading the primary header
};
ModeChoice DetectMode(const std::string& path, int mode);

// The list entries of a FITS file: "MAIN", then XTENSION of images or EXTNAME of tables ("NO_NAME" when
// absent). Returns the library status (0 on success).
int ListFitsUnits(const std::string& path, std::vector<std::string>& names);

// The header view: of an EXM file (false with the message to show when it cannot be read) or of FITS unit
// index + 1 (every card and the END card, each followed by "\r\n"; returns the library status).
bool ExmHeaderText(const std::string& path, std::string& text, std::string& message);
int FitsHeaderText(const std::string& path, int index, std::string& text);

// The three conversions; each returns true when the output was written.
bool ConvertExmToFits(const std::string& in, const std::string& out, MapconvReport& report);
bool ConvertFitsToExm(const std::string& in, const std::string& out, MapconvReport& report);
bool ConvertToAipsUv(const std::string& in, const std::string& out, int mode, MapconvReport& report);

}  // namespace mapconv

// BITPIX of a FITS library data type code: byte 8, short 16, int 32, float -32, long long 64, double -64,
// anything else 0.
int bitpixOfType(int type);
