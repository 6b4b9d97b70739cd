// skyimport's conversion apart from its dialog: one FITS image into an EXM map through the suite's map
// classes, and the path rules of its two boxes.
#pragma once
#include <string>

// What the conversion shows: the message box of the dialog, a system message box, the progress bar.
class SkyimportReport {
public:
  virtual ~SkyimportReport() = default;
  virtual void AppendMessage(const std::string& text) = 0;
  virtual void SystemBox(const std::string& text) = 0;
  virtual void SetProgress(int percent) = 0;
  // Appends "FITS ERROR:\r\n", the library's text and "\r\n".
  void ReportFitsError(int status);
};

namespace skyimport {

// The path with the extension of its file name (from the last '.' of the name) replaced by ext; a name
// without '.' gets "." + ext. Folders with dots are left alone.
std::string WithExtension(const std::string& path, const std::string& ext);
// The file name (after the last separator) has a '.'.
bool HasExtension(const std::string& path);

// The conversion of the Convert button: empties the message text first (through clear), checks both paths,
// converts, and leaves the progress bar at 0. True when the map was written.
bool Convert(const std::string& in, const std::string& out, SkyimportReport& report);

}  // namespace skyimport
